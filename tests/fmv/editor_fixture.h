#pragma once
// A machine with the cache's DOS device (C: holding CONFIG.SYS, the
// acceleration file on E:, the CD-ROM drive D:) and a Windows session, in
// which a small program calls the CONFIG.SYS editor for D: as the FMV
// dialog does when it closes. The test answers the editor's message boxes
// as a user would and looks at the files on C: and at the driver after a
// reboot.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cachedriver/cache.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "tests/support/test_machine.h"

namespace fmv_test {

inline constexpr char kDriverLine[] = "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r\n";
inline constexpr int16_t kDriveD = 3;

struct EditorSetup {
    std::string config_sys = kDriverLine;  // nothing: no CONFIG.SYS at all
    bool has_config_sys = true;
    std::map<std::string, std::string> c_files;  // further files in C:'s root
    std::optional<uint64_t> c_free_bytes;
    std::map<std::string, std::string> settings;  // [machine] keys
};

// What the program saw around the editor's run.
struct ProgramView {
    int16_t acceleration_state = -1;
    std::string directory_after;    // the current directory, with its drive
    std::string c_directory_after;  // C:'s own
};

// A message box the editor shows: caption, text and button labels.
struct Box {
    std::string caption;
    std::string text;
    std::vector<std::string> buttons;
};

class EditorTest : public testing_support::MachineTest {
  protected:
    void SetUp() override { boot(EditorSetup{}); }

    // Builds a fresh machine and boots it.
    void boot(const EditorSetup& setup);
    // Starts the program: it makes E:\WORK current (C:\DOS being C:'s own
    // directory) and calls the editor for D:.
    void start_editor(bool fmv_on);
    // The message box showing now, after letting the session run until
    // one shows (or the program ends); nothing when the program ended.
    std::optional<Box> next_box();
    // Clicks the box's button of that label.
    void answer(const std::string& label);
    // Lets the program run to its end; no box may show meanwhile.
    void finish();
    // Starts, answers nothing and expects the program to end by itself.
    void run_without_question(bool fmv_on);

    [[nodiscard]] std::filesystem::path c_drive() const { return folder() / "drives/c"; }
    [[nodiscard]] std::string config_sys() const;
    // The names of the files in C:'s root, sorted, upper case as DOS has them.
    [[nodiscard]] std::vector<std::string> c_root() const;
    // Ends the session as ExitWindows asked and boots the machine again.
    void reboot();
    [[nodiscard]] cachedriver::Cache& cache();

    [[nodiscard]] std::filesystem::path folder() const;
    pcsys::Machine& machine() { return *machine_; }
    session::Session& session() { return *session_; }

    ProgramView view_;
};

}  // namespace fmv_test
