#pragma once
// DOS programs of the machine: a table of entry points by name, and the
// runner that gives each run its own thread, so that a program's
// program-wide (thread_local) state starts fresh every time.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_services.h"

namespace pcsys {

class Machine;

using DosMain = int (*)(int argc, char** argv);
using OutputSink = std::function<void(std::string_view)>;

class ProgramTable {
public:
    void add(std::string name, DosMain entry);
    // Lookup without regard to case; a trailing ".EXE" or ".COM" is allowed.
    [[nodiscard]] DosMain find(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::map<std::string, DosMain> programs_;
};

struct RunResult {
    int exit_code = 0;
    bool faulted = false;
    std::string fault;  // what went wrong, when faulted
};

// Runs `entry` with argv[0] = name and the arguments; its standard output
// goes to `out`. A fault of the program (a memory access outside the
// machine) ends it with exit code 255 and the fault text. It runs in
// `process` (current drive and directories), the DOS prompt's by default.
RunResult run_dos_program(Machine& machine, DosMain entry, std::string_view name,
                          const std::vector<std::string>& args, OutputSink out,
                          dos::Process* process = nullptr);

// What the platform API knows of the program running on this thread.
struct ProgramContext {
    Machine* machine = nullptr;
    dos::Process* process = nullptr;
    OutputSink out;
    std::string name;
};

// The context of the calling thread's program; a thread that runs no
// program gets a context without a machine.
[[nodiscard]] ProgramContext& current_program();

// Thrown by the runtime's exit(); caught by the runner only.
struct ProgramExit {
    int code;
};

}  // namespace pcsys
