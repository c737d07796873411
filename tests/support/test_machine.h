#pragma once
// Test fixtures: machine folders in a temporary directory, and real ISO
// images made with xorriso (see iso_fixture.h); the one builder every
// fixture boots its machine and session with (MachineBuilder, MachineTest).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/resource_table.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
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

// A Windows program the session can start by name, with the resources its
// module carries (none when null; the table outlives the session).
struct TestProgram {
    std::string name;
    WINMAIN entry = nullptr;
    const ovira::resources::ResourceTable* resources = nullptr;
};

// One way to build a machine for a test, every part optional: CONFIG.SYS
// and its driver line, discs, drives and [machine] settings, files and an
// acceleration file on a drive, then the programs of its Windows session.
// write() makes the folder and boot() opens the machine; MachineTest boots
// it with its session for a fixture.
class MachineBuilder {
  public:
    MachineBuilder& config_sys(std::string text);
    // A line added to CONFIG.SYS ("DEVICE=..."); CR LF is added.
    MachineBuilder& driver_line(const std::string& line);
    // C: without a CONFIG.SYS at all.
    MachineBuilder& without_config_sys();
    // A CD-ROM drive with the image (an empty path: a drive without a disc).
    MachineBuilder& disc(char drive, std::filesystem::path image = {});
    MachineBuilder& fixed_drive(char drive, std::string folder);
    MachineBuilder& setting(std::string key, std::string value);
    MachineBuilder& free_bytes(char drive, uint64_t bytes);
    MachineBuilder& drive_key(char drive, std::string key, std::string value);
    // Text added to machine.ini after the drives (a section may come again).
    MachineBuilder& ini_text(std::string text);
    // A file on a fixed drive by its path there ("WINDOWS/OVIRA95.INI").
    MachineBuilder& file(std::string path, std::string bytes, char drive = 'C');
    // A folder on a fixed drive ("DOS"), made with its parents.
    MachineBuilder& directory(std::string path, char drive = 'C');
    // An acceleration file of `slots` slots on a fixed drive.
    MachineBuilder& acceleration_file(std::string path, uint32_t slots, char drive = 'C');
    MachineBuilder& program(std::string name, WINMAIN entry,
                            const ovira::resources::ResourceTable* resources = nullptr);

    // Writes the machine folder; fails the test when a part cannot be made.
    void write(const std::filesystem::path& folder) const;
    // Writes the folder and opens the machine on the virtual clock (null,
    // and a test failure, when it does not open).
    [[nodiscard]] std::unique_ptr<pcsys::Machine> boot(const std::filesystem::path& folder) const;

    [[nodiscard]] MachineSpec& spec() { return spec_; }
    [[nodiscard]] const std::vector<TestProgram>& programs() const { return programs_; }

  private:
    struct DriveFile {
        char drive = 'C';
        std::string path;
        std::string bytes;
    };
    struct AccelerationFile {
        char drive = 'C';
        std::string path;
        uint32_t slots = 0;
    };
    MachineSpec spec_;
    bool config_sys_file_ = true;
    std::string ini_text_;
    std::vector<std::pair<char, std::string>> directories_;
    std::vector<DriveFile> files_;
    std::vector<AccelerationFile> acceleration_files_;
    std::vector<TestProgram> programs_;
};

// The host folder of a fixed drive of a machine folder written by
// write_machine: C: is drives/c, the others as their MachineSpec names them.
std::filesystem::path drive_folder(const std::filesystem::path& folder, const MachineSpec& spec,
                                   char drive);

// A session on `machine` that can start the builder's programs.
std::unique_ptr<session::Session> make_session(pcsys::Machine& machine,
                                               const std::vector<TestProgram>& programs);

// Starts a command line from the machine's shell, holding the baton: the
// instance handle, or an error code below 32.
UINT start_program(session::Session& session, pcsys::Machine& machine,
                   const std::string& command_line, int16_t show = SW_SHOWNORMAL);

// Runs `body` as a task of a program of its own, `name` (registered on
// first use), beside the tasks that run, until it has ended (on the virtual
// clock, at most `limit_ms`); false when it did not end.
bool run_task(session::Session& session, pcsys::Machine& machine, const std::function<void()>& body,
              const std::string& name = "probe", uint32_t limit_ms = 10'000);

// The same, run until no task runs any more; each fault of a task fails the
// test.
void run_in_task(session::Session& session, pcsys::Machine& machine,
                 const std::function<void()>& body, const std::string& name = "testtask",
                 uint32_t limit_ms = 600'000);

// A fixture's machine and session, booted from a builder: each boot() is a
// new machine folder (m1, m2, ...) of the test's temporary directory, and
// ends the machine before it. The session and its automation are made when
// `with_session` (the default).
class MachineTest : public ::testing::Test {
  protected:
    void TearDown() override { shut_down(); }

    void boot(const MachineBuilder& builder, bool with_session = true);
    // The session and its automation, on a machine booted without them.
    void open_session(const MachineBuilder& builder);
    // Ends the session (its tasks first), then the machine.
    void shut_down();
    // Ends the session only, for what must go between it and the machine.
    void end_session();
    // Starts a command line and lets the session settle; fails the test
    // when it does not start.
    void start(const std::string& command_line, int16_t show = SW_SHOWNORMAL);
    void settle() { session_->settle(); }
    // Posts a message, holding the baton, and lets the session settle.
    void post(HWND window, UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    void run_for(uint32_t ms) { session_->run(ms); }
    // Runs `fn` holding the baton, as a task would.
    template <typename Fn>
    auto with_baton(Fn&& fn) {
        session::BatonGuard guard(session_->baton());
        return fn();
    }

    TempDir dir_;
    std::filesystem::path folder_;  // the machine's folder
    int machines_ = 0;
    std::unique_ptr<pcsys::Machine> machine_;
    std::unique_ptr<session::Session> session_;
    std::unique_ptr<session::Automation> automation_;
};

}  // namespace testing_support
