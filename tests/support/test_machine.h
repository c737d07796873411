#pragma once
// Test fixtures: machine folders in a temporary directory, and real ISO
// images made with xorriso (see iso_fixture.h).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/machine.h"
#include "platform/system/programs.h"
#include "tests/support/iso_fixture.h"

namespace testing_support {

// TempDir, write_file, read_file, make_iso and DiscFiles come from
// iso_fixture.h, which needs nothing of the platform.

// Builds a machine folder: C: a fixed drive with `config_sys` as CONFIG.SYS,
// and CD-ROM drives with the given images (empty path: no disc).
struct MachineSpec {
    std::string config_sys;
    std::map<char, std::filesystem::path> cdroms;  // drive letter -> image
    std::map<char, std::string> extra_fixed;       // drive letter -> folder name
    std::map<std::string, std::string> settings;   // [machine] keys
    std::map<char, uint64_t> free_bytes;
    // More keys of a drive's section, e.g. {'C', {{"fail_write", "2"}}}.
    std::map<char, std::map<std::string, std::string>> drive_keys;
};
void write_machine(const std::filesystem::path& folder, const MachineSpec& spec);

// Opens the machine folder on the virtual clock; fails the test on error.
std::unique_ptr<pcsys::Machine> open_machine(const std::filesystem::path& folder);

// Runs a DOS program of the given entry, returning its output.
struct DosRun {
    int exit_code = 0;
    std::string output;
};
DosRun run_dos(pcsys::Machine& machine, pcsys::DosMain entry, const std::string& name,
               const std::vector<std::string>& args);

}  // namespace testing_support
