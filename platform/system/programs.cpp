#include "platform/system/programs.h"

#include <thread>

#include "platform/base/text.h"
#include "platform/machine/memory.h"
#include "platform/system/machine.h"

namespace pcsys {

namespace {
thread_local ProgramContext context;

std::string base_name(std::string_view name) {
    std::string lower = base::lower(name);
    for (const char* suffix : {".exe", ".com"}) {
        if (lower.size() > 4 && lower.ends_with(suffix)) {
            lower.resize(lower.size() - 4);
        }
    }
    return lower;
}
}  // namespace

void ProgramTable::add(std::string name, DosMain entry) {
    programs_[base_name(name)] = entry;
}

DosMain ProgramTable::find(std::string_view name) const {
    const auto it = programs_.find(base_name(name));
    return it == programs_.end() ? nullptr : it->second;
}

std::vector<std::string> ProgramTable::names() const {
    std::vector<std::string> names;
    for (const auto& entry : programs_) {
        names.push_back(entry.first);
    }
    return names;
}

ProgramContext& current_program() {
    return context;
}

RunResult run_dos_program(Machine& machine, DosMain entry, std::string_view name,
                          const std::vector<std::string>& args, OutputSink out,
                          dos::Process* process) {
    RunResult result;
    std::thread runner([&] {
        context.machine = &machine;
        context.process = process != nullptr ? process : &machine.shell();
        context.out = out;
        context.name = std::string(name);
        std::vector<std::string> words;
        words.push_back(base::upper(name));
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        try {
            result.exit_code = entry(static_cast<int>(words.size()), argv.data());
        } catch (const ProgramExit& exit) {
            result.exit_code = exit.code;
        } catch (const machine::MemoryFault& fault) {
            result.exit_code = 255;
            result.faulted = true;
            result.fault = fault.what();
        }
        context = ProgramContext{};
    });
    runner.join();
    return result;
}

}  // namespace pcsys
