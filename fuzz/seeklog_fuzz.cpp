// A Seeklog and a seeklog.dir, as Ovipre and Ovimon read them: the input is
// the file.

#include "fuzz/fuzz_input.h"
#include "seeklog/seeklog_dir.h"
#include "seeklog/seeklog_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    (void)seeklog::read_sector_list(bytes);
    (void)seeklog::seeklog_title(bytes);
    (void)seeklog::seeklog_entry_count(static_cast<uint32_t>(size));
    (void)seeklog::parse_seeklog_dir(bytes);
    return 0;
}
