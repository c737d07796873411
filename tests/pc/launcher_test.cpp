// ovirapc as make run starts it, with no terminal and no screen: it runs
// until a signal and then shuts the machine down in order.

#include <gtest/gtest.h>

#include <csignal>

#include "platform/cachedriver/cache_driver.h"
#include "platform/gdi/png.h"
#include "tests/pc/app_machine.h"
#include "tests/pc/child_process.h"

namespace pc_run_test {

namespace {

// Generous, for slow builds; each wait ends as soon as its line comes.
constexpr int kLimitMs = 60'000;
constexpr const char* kRunning = "Ovira PC runs until Ctrl-C or SIGTERM";

class Launcher : public ::testing::TestWithParam<int> {
  protected:
    testing_support::TempDir dir_;
};

TEST_P(Launcher, ASignalShutsTheMachineDownAndTheAccelerationFileKeepsTheReads) {
    const auto folder = dir_.path() / "m";
    write_app_machine(folder);
    ChildProcess child({OVIRAPC_PATH, "--machine", folder.string(), "--stay"},
                       "read D: \\DATA\\MAPS.DAT\n");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_for(kRunning, kLimitMs)) << child.output();
    // The end of input does not end it; the command before it ran.
    ASSERT_TRUE(child.wait_for("read D:\\DATA\\MAPS.DAT: 98304 bytes", kLimitMs)) << child.output();
    child.signal(GetParam());
    // Stopped by the signal, and it says so: 128 + the signal.
    EXPECT_EQ(child.wait_exit(kLimitMs), 128 + GetParam()) << child.output();
    const std::string name = GetParam() == SIGINT ? "SIGINT" : "SIGTERM";
    EXPECT_NE(child.output().find("ovirapc: " + name +
                                  ": shutting the machine down\n"
                                  "The machine is shut down.\n"),
              std::string::npos)
        << child.output();

    // Booted again, the machine finds the file in the acceleration file:
    // the driver wrote everything before the process ended.
    auto machine = testing_support::open_machine(folder);
    ASSERT_NE(machine, nullptr);
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine, programs, out);
    console.execute("read D: \\DATA\\MAPS.DAT");
    EXPECT_NE(out.str().find("98304 bytes"), std::string::npos) << out.str();
    std::lock_guard guard(machine->lock());
    const auto* cache = cachedriver::find_cache(machine->mscdex(), machine->chain());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->counters().misses, 0u);
    EXPECT_GE(cache->counters().hits, 48u);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, Launcher, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == SIGINT ? "Sigint" : "Sigterm";
                         });

TEST(LauncherInput, WithoutStayTheEndOfInputEndsTheMachine) {
    testing_support::TempDir dir;
    write_app_machine(dir.path() / "m");
    ChildProcess child({OVIRAPC_PATH, "--machine", (dir.path() / "m").string()}, "drives\n");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait_exit(kLimitMs), 0) << child.output();
    EXPECT_NE(child.output().find("label TITLE"), std::string::npos) << child.output();
    EXPECT_NE(child.output().find("The machine is shut down.\n"), std::string::npos)
        << child.output();
}

TEST(LauncherInput, QuitOnStandardInputEndsEvenWithStay) {
    testing_support::TempDir dir;
    write_app_machine(dir.path() / "m");
    ChildProcess child({OVIRAPC_PATH, "--machine", (dir.path() / "m").string(), "--stay"},
                       "quit\n");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait_exit(kLimitMs), 0) << child.output();
    EXPECT_NE(child.output().find("The machine is shut down.\n"), std::string::npos)
        << child.output();
}

// make run on a machine with no screen: the default machine made, Windows
// started headless with the background application reading the demo
// disc, the hit rate on the terminal and the desktop in a file.
TEST(LauncherRunDefault, RunsHeadlessShowsTheHitRateAndKeepsAPictureOfTheDesktop) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "machine";
    const auto screen = dir.path() / "screen.png";
    ChildProcess child(
        {OVIRAPC_PATH, "--run-default", folder.string(), "--screen", screen.string()}, "");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_for(kRunning, kLimitMs)) << child.output();
    for (const std::string& line :
         {"Making the default machine in " + folder.string(),
          std::string("no DISPLAY is set; the desktop is kept headless"),
          std::string("Windows started (95), headless"),
          std::string("app: reading D: rate=4 size=8 seed=1 new=15 set=8, 10 files"),
          "The desktop has no window: " + screen.string() + " shows it, written again every 3 s"}) {
        EXPECT_NE(child.output().find(line), std::string::npos) << line << "\n" << child.output();
    }
    EXPECT_TRUE(child.wait_for("  hit rate ", kLimitMs)) << child.output();
    std::string error;
    const auto shot = gdi::read_png(screen, error);
    ASSERT_TRUE(shot) << error;
    // The teal desktop, and the taskbar's grey along the bottom.
    EXPECT_EQ(shot->color_at(400, 540), gdi::Color(0, 128, 128));
    EXPECT_EQ(shot->color_at(400, 590), gdi::Color(192, 192, 192));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_exit(kLimitMs), 128 + SIGTERM) << child.output();
    EXPECT_NE(child.output().find("The machine is shut down.\n"), std::string::npos)
        << child.output();
}

}  // namespace

}  // namespace pc_run_test
