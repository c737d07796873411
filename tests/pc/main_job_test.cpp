// make run's job after the boot, on the virtual clock: Windows, Ovimon in
// the product's folder, and the background application on D:.

#include "pc/main_job.h"

#include <gtest/gtest.h>

#include "tests/pc/app_machine.h"

namespace pc_run_test {

namespace {

using MainJob = AppMachine;

TEST_F(MainJob, StartsOvimonInTheProductFolderAndTheApplicationOnD) {
    // Drops what the setup printed, so that said holds the job's own output.
    out_.str("");
    pc::start_main_job(*console_);
    const std::string said = out_.str();
    EXPECT_NE(said.find("Windows started (95), headless\n"), std::string::npos) << said;
    EXPECT_NE(said.find("app: reading D: rate=4 size=8 seed=1 new=15 set=8, 3 files\n"),
              std::string::npos)
        << said;
    // The job leaves the console itself in the product's folder too.
    EXPECT_EQ(console_->prompt(), "C:\\OVIRA95>");
    pc::WindowsSide* side = console_->windows();
    ASSERT_NE(side, nullptr);
    // In a build without Ovimon the job must say so and still start the rest; the checks below
    // have nothing to look at then.
    if (!side->session().has_program("ovimon")) {
        EXPECT_NE(said.find("Ovimon is not in this build yet"), std::string::npos) << said;
        return;
    }
    EXPECT_NE(said.find("Ovimon started in C:\\OVIRA95\n"), std::string::npos) << said;
    EXPECT_EQ(run("wait-window ovimon 5000"), "");
    // Ovimon's current directory, where it makes its Seeklogs.
    session::BatonGuard guard(side->session().baton());
    // The guard above holds the session's baton until the test returns, so the task list is read
    // under it. Console commands come before it, as the wait for the window does.
    bool found = false;
    for (const auto& task : side->session().tasks()) {
        if (task->program == "ovimon" && !task->finished) {
            found = true;
            // Drives count from 0 for A:, so 2 is C:, and the same number picks that drive's
            // directory, kept without a leading backslash.
            EXPECT_EQ(task->process.current_drive, 2);
            EXPECT_EQ(task->process.directory[2], "OVIRA95");
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(MainJob, OvimonsChartShowsTheApplicationsHitsAndMisses) {
    pc::start_main_job(*console_);
    pc::WindowsSide* side = console_->windows();
    ASSERT_NE(side, nullptr);
    if (!side->session().has_program("ovimon")) {
        GTEST_SKIP() << "Ovimon is not in this build";
    }
    // Thirty seconds on the virtual clock, enough for the application to read and the chart to
    // draw both colours.
    run("clock advance 30000");
    const auto monitor = side->automation().find_window("ovimon");
    ASSERT_TRUE(monitor);
    const gdi::Surface shot = side->automation().frame();
    int green = 0;
    int red = 0;
    // The right and bottom edges of a rectangle are not part of it, hence the strict comparisons.
    for (int y = monitor->client.top; y < monitor->client.bottom; ++y) {
        for (int x = monitor->client.left; x < monitor->client.right; ++x) {
            // Only strong colours count: pure green (0, 255, 0) adds to green, while white, black
            // and the grey (192, 192, 192) add to neither.
            const gdi::Color c = shot.color_at(x, y);
            green += c.g > 200 && c.r < 100 && c.b < 100 ? 1 : 0;
            red += c.r > 200 && c.g < 100 && c.b < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(red, 0);
    EXPECT_GT(green, red);  // mostly hits
}

}  // namespace

}  // namespace pc_run_test
