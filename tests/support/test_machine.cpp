#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace testing_support {

void write_machine(const std::filesystem::path& folder, const MachineSpec& spec) {
    std::ostringstream ini;
    ini << "[machine]\n";
    for (const auto& [key, value] : spec.settings) {
        ini << key << " = " << value << "\n";
    }
    ini << "\n[C:]\ntype = fixed\npath = drives/c\n";
    if (spec.free_bytes.count('C')) {
        ini << "free_bytes = " << spec.free_bytes.at('C') << "\n";
    }
    const auto keys_of = [&](char letter) {
        if (const auto keys = spec.drive_keys.find(letter); keys != spec.drive_keys.end()) {
            for (const auto& [key, value] : keys->second) {
                ini << key << " = " << value << "\n";
            }
        }
    };
    keys_of('C');
    std::filesystem::create_directories(folder / "drives/c");
    write_file(folder / "drives/c/CONFIG.SYS", spec.config_sys);
    for (const auto& [letter, name] : spec.extra_fixed) {
        ini << "\n[" << letter << ":]\ntype = fixed\npath = drives/" << name << "\n";
        if (spec.free_bytes.count(letter)) {
            ini << "free_bytes = " << spec.free_bytes.at(letter) << "\n";
        }
        keys_of(letter);
        std::filesystem::create_directories(folder / "drives" / name);
    }
    for (const auto& [letter, image] : spec.cdroms) {
        ini << "\n[" << letter << ":]\ntype = cdrom\n";
        if (!image.empty()) {
            ini << "disc = " << std::filesystem::absolute(image).string() << "\n";
        }
    }
    write_file(folder / "machine.ini", ini.str());
}

std::unique_ptr<pcsys::Machine> open_machine(const std::filesystem::path& folder) {
    std::string error;
    pcsys::MachineOptions options;
    options.virtual_clock = true;
    auto machine = pcsys::Machine::open(folder, options, error);
    EXPECT_NE(machine, nullptr) << error;
    return machine;
}

DosRun run_dos(pcsys::Machine& machine, pcsys::DosMain entry, const std::string& name,
               const std::vector<std::string>& args) {
    DosRun run;
    const auto result = pcsys::run_dos_program(machine, entry, name, args,
                                               [&](std::string_view text) { run.output += text; });
    run.exit_code = result.exit_code;
    return run;
}

}  // namespace testing_support
