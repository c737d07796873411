// make run's job across a reboot that Windows asked for: the FMV mode
// switched on a drive of the DOS device restarts the machine, and Windows,
// Ovimon and the background application come back as at the start.

#include <gtest/gtest.h>

#include "tests/pc/app_machine.h"
#include "tests/pc/child_process.h"

namespace pc_run_test {

namespace {

constexpr int kLimitMs = 60'000;

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(MakeRunReboot, WindowsOvimonAndTheApplicationComeBackAfterTheReboot) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "m";
    write_app_machine(folder);
    // The DOS device's driver, so that the mode waits for the next start.
    testing_support::write_file(folder / "drives/c/CONFIG.SYS",
                                "FILES=40\r\nDEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r\n");
    std::filesystem::rename(folder / "drives/c/CVIRA10.KWZ", folder / "drives/c/CVIRA10.QVX");

    ChildProcess child({OVIRAPC_PATH, "--run-default", folder.string(), "--virtual-clock", "-c",
                        "wait-window ovimon 5000; menu ovimon &Advanced/&Full Motion Video...; "
                        "press On; press OK; press Yes; wait-window ovimon 5000; windows"},
                       "");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait_exit(kLimitMs), 0) << child.output();
    const std::string& said = child.output();
    EXPECT_NE(said.find("The Windows session has ended.\nVIRA10.386: D: E: accelerated"),
              std::string::npos)
        << said;
    EXPECT_EQ(count(said, "Windows started (95)"), 2u) << said;
    EXPECT_EQ(count(said, "Ovimon started in C:\\OVIRA95\n"), 2u) << said;
    EXPECT_EQ(count(said, "app: reading D:"), 2u) << said;
    EXPECT_NE(said.find("\"Ovira Statistics\""), std::string::npos) << said;
    EXPECT_EQ(testing_support::read_file(folder / "drives/c/CONFIG.SYS"),
              "FILES=40\r\nDEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n");
}

// The console's reboot ends the session as ExitWindows does; the job starts
// it again.
TEST(MakeRunReboot, TheConsolesRebootEndsTheSessionAndTheJobComesBack) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "m";
    write_app_machine(folder);
    ChildProcess child({OVIRAPC_PATH, "--run-default", folder.string(), "--virtual-clock", "-c",
                        "wait-window ovimon 5000; reboot; wait-window ovimon 5000; win"},
                       "");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait_exit(kLimitMs), 0) << child.output();
    const std::string& said = child.output();
    EXPECT_NE(said.find("The Windows session has ended.\n"), std::string::npos) << said;
    EXPECT_EQ(count(said, "Windows started (95)"), 2u) << said;
    EXPECT_EQ(count(said, "Ovimon started in C:\\OVIRA95\n"), 2u) << said;
    EXPECT_EQ(count(said, "app: reading D:"), 2u) << said;
    EXPECT_NE(said.find("error: Windows is running already"), std::string::npos)
        << "a session runs again: " << said;
}

}  // namespace

}  // namespace pc_run_test
