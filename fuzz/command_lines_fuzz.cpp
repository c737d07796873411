// Ovirec's and Ovipre's command lines, as WinExec hands them over: the
// input is the command tail.

#include <string>

#include "fuzz/fuzz_input.h"
#include "loader/command_line.h"
#include "maker/maker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(fuzz::text_of(data, size));  // a C string: up to a NUL
    ovirec::CommandLine fields{};
    if (ovirec::ReadCommandLine(line.c_str(), &fields) >= 1) {
        (void)ovirec::IsAutomaticMode(fields.mode);
    }
    ovipre::LoaderCommand command{};
    if (ovipre::ScanCommandLine(line.c_str(), &command) >= 1) {
        (void)ovipre::IsAutomaticMode(command.mode);
    }
    (void)ovipre::LoadCount(command.limit, static_cast<int32_t>(size));
    return 0;
}
