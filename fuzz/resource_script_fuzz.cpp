// The resource compiler on a script: the input is the .rc file, compiled
// as the build compiles the programs' scripts (its errors are "file:line:"
// messages, never a crash).

#include "fuzz/fuzz_input.h"
#include "tools/rc/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto script = fuzz::scratch_folder() / "fuzz.rc";
    fuzz::write_file(script, fuzz::text_of(data, size));
    ovira::rc::CompileOptions options;
    options.script = script;
    (void)ovira::rc::compile_script(options);
    return 0;
}
