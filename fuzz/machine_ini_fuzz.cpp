// machine.ini as the machine reads it: the input is the file.

#include "fuzz/fuzz_input.h"
#include "platform/system/machine_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& folder = fuzz::scratch_folder();
    fuzz::write_file(folder / pcsys::kConfigFile, fuzz::text_of(data, size));
    std::string error;
    if (const auto config = pcsys::load_machine_config(folder, error)) {
        (void)config->setting("windows", "95");
        (void)config->setting("memory_mb", "16");
    }
    return 0;
}
