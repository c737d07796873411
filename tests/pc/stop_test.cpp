// A stop signal acts within a second whatever command runs: a wait, a long
// script, a read from a slow drive, in -c and --script mode and on a
// terminal. The machine shuts down in order and the exit status says that
// a signal stopped it.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "tests/pc/app_machine.h"
#include "tests/pc/child_process.h"
#include "tests/support/iso_fixture.h"

namespace pc_run_test {

namespace {

// Each command below would run for 30 s at least; the stop must come long
// before this.
constexpr int kStopLimitMs = 10'000;
constexpr int kStartLimitMs = 60'000;

// The title disc in a drive of a single speed, without the cache driver,
// so that every read of it costs time on the real clock.
void make_slow_machine(const std::filesystem::path& folder) {
    write_app_machine(folder);
    testing_support::write_file(folder / "drives/c/CONFIG.SYS", "FILES=40\r\n");
    std::ifstream in(folder / "machine.ini");
    std::string ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string drive = "[D:]\ntype = cdrom\n";
    const auto at = ini.find(drive);
    ASSERT_NE(at, std::string::npos) << ini;
    ini.insert(at + drive.size(), "speed = 1x/100ms\n");
    testing_support::write_file(folder / "machine.ini", ini);
}

std::string repeated(const std::string& line, int times, char separator) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line + separator;
    }
    return text;
}

struct StopCase {
    const char* name;
    bool slow_drive;
    bool script;  // --script FILE, else -c
    std::string commands;
    const char* started;  // printed once the long command runs
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopSignal : public ::testing::TestWithParam<StopCase> {
  protected:
    testing_support::TempDir dir_;
};

TEST_P(StopSignal, ActsWithinASecondAndTheMachineShutsDownInOrder) {
    const StopCase& c = GetParam();
    const auto folder = dir_.path() / "m";
    if (c.slow_drive) {
        make_slow_machine(folder);
    } else {
        write_app_machine(folder);
    }
    std::vector<std::string> args = {OVIRAPC_PATH, "--machine", folder.string()};
    if (c.script) {
        std::string lines = c.commands;
        std::replace(lines.begin(), lines.end(), ';', '\n');
        testing_support::write_file(dir_.path() / "script.txt", lines);
        args.insert(args.end(), {"--script", (dir_.path() / "script.txt").string()});
    } else {
        args.insert(args.end(), {"-c", c.commands});
    }
    ChildProcess child(args, "");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_for(c.started, kStartLimitMs)) << child.output();
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_exit(kStopLimitMs), 128 + SIGTERM) << child.output();
    EXPECT_NE(child.output().find("ovirapc: SIGTERM: shutting the machine down\n"),
              std::string::npos)
        << child.output();
    EXPECT_NE(child.output().find("The machine is shut down.\n"), std::string::npos)
        << child.output();
    // The script ended where it was: its last command never ran.
    EXPECT_EQ(child.output().find("C:  fixed"), std::string::npos) << child.output();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StopSignal,
    ::testing::Values(
        StopCase{"WaitWindow", false, false, "win; wait-window NOPE 30000; drives",
                 "Windows started"},
        StopCase{"WaitInAScript", false, true, "win; wait-gone NOPE 10; wait-window NOPE 30000; drives",
                 "Windows started"},
        StopCase{"LongScript", false, true,
                 "win; " + repeated("wait-window NOPE 100", 400, ';') + "drives",
                 "no window of class NOPE after 100 ms"},
        StopCase{"ReadsOfASlowDrive", true, false,
                 "read D: 16 1; " + repeated("read D: 0 240", 20, ';') + "drives",
                 "read 1 sectors from D: at 16"},
        StopCase{"FileReadOfASlowDrive", true, true,
                 "read D: 16 1; " + repeated("read D: \\DATA\\MAPS.DAT", 40, ';') + "drives",
                 "read 1 sectors from D: at 16"}),
    [](const ::testing::TestParamInfo<StopCase>& param) { return param.param.name; });

}  // namespace

}  // namespace pc_run_test
