// CONFIG.SYS as the boot reads it: its DEVICE= lines, and for each the
// driver's file name and options as the cache driver reads them.

#include "fuzz/fuzz_input.h"
#include "platform/cachedriver/options.h"
#include "platform/system/config_sys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto& line : pcsys::device_lines(fuzz::text_of(data, size))) {
        (void)cachedriver::flavour_of(line.file_name);
        std::string error;
        (void)cachedriver::parse_options(line.options, error);
    }
    // The whole input as one line of options, too.
    std::string error;
    (void)cachedriver::parse_options(fuzz::text_of(data, size), error);
    return 0;
}
