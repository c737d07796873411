// What make run keeps up to date: the hit-rate line and the picture of a
// headless desktop, both on the machine's clock (here the virtual one).

#include "pc/live_view.h"

#include <gtest/gtest.h>

#include "platform/gdi/png.h"
#include "platform/win16/windows.h"
#include "tests/pc/app_machine.h"

namespace pc_run_test {

namespace {

// 1234 of 1801 reads is 68.5 percent and shows as 68; 999 of 1000 shows as 99, so 100 means no
// miss at all. No reads must not divide by zero, and the last case adds up to 8000000000, more
// than 32 bits hold.
TEST(HitRateLine, SaysTheFiguresAndTheRateRoundedDown) {
    const struct {
        uint32_t hits;
        uint32_t misses;
        const char* line;
    } cases[] = {
        {0, 0, "hits 0  misses 0  hit rate 0%"},
        {1234, 567, "hits 1234  misses 567  hit rate 68%"},
        {2, 1, "hits 2  misses 1  hit rate 66%"},
        {0, 9, "hits 0  misses 9  hit rate 0%"},
        {7, 0, "hits 7  misses 0  hit rate 100%"},
        {999, 1, "hits 999  misses 1  hit rate 99%"},
        {4000000000u, 4000000000u, "hits 4000000000  misses 4000000000  hit rate 50%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc::hit_rate_line({c.hits, c.misses}), c.line);
    }
}

// The steps share one report, so each depends on those before it. The period counts from the last
// printed line: after the one at 200, 3199 is 2999 ms later and too soon, while 3200 is exactly
// 3000 and prints. Zeros print nothing at first, but do once other figures have been shown.
TEST(HitRateLine, IsPrintedWhenTheFiguresChangeAtMostOnceAPeriod) {
    pc::HitRateReport report(3000);
    const struct {
        uint32_t now_ms;
        std::optional<pc::CacheFigures> figures;
        std::optional<std::string> printed;
    } steps[] = {
        {0, std::nullopt, std::nullopt},              // no driver
        {100, pc::CacheFigures{0, 0}, std::nullopt},  // nothing read yet
        {200, pc::CacheFigures{3, 1}, "hits 3  misses 1  hit rate 75%"},
        {1000, pc::CacheFigures{5, 1}, std::nullopt},  // too soon
        {3199, pc::CacheFigures{6, 1}, std::nullopt},
        {3200, pc::CacheFigures{6, 1}, "hits 6  misses 1  hit rate 85%"},
        {9000, pc::CacheFigures{6, 1}, std::nullopt},                     // unchanged
        {9100, pc::CacheFigures{0, 0}, "hits 0  misses 0  hit rate 0%"},  // a reset
    };
    for (const auto& step : steps) {
        EXPECT_EQ(report.poll(step.now_ms, step.figures), step.printed) << step.now_ms;
    }
}

// An AppMachine with a LiveView on its console. The view is ticked after each console command, so
// a test moves it by running commands, and the lines it prints are collected in printed_ apart
// from the console's output.
class LiveViewTest : public AppMachine {
  protected:
    void SetUp() override {
        // The base comes first, since the lines below already use console_.
        AppMachine::SetUp();
        // The pictures and window lists here are of the panel alone.
        console_->set_start_shell(false);
        // Set before any test runs win, so that the session knows the program when run panel asks
        // for it.
        console_->set_windows_setup(
            [](session::Session& session) { session.register_program("panel", panel_main); });
        live_ = std::make_unique<pc::LiveView>(
            *console_, [this](const std::string& line) { printed_.push_back(line); });
        console_->set_after_command([this] { live_->tick(); });
    }
    void TearDown() override {
        // The hook uses live_, so it goes before the view does, and the view refers to the
        // console, so it goes before the base takes the machine down.
        console_->set_after_command(nullptr);
        live_.reset();
        AppMachine::TearDown();
    }

    static int panel_main(HINSTANCE instance, HINSTANCE previous, char*, int16_t show) {
        // Under Win16 the instances of a program share its window classes, so only the first,
        // which has no previous instance, registers the class.
        if (previous == 0) {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.hInstance = instance;
            // A system colour serves as a class brush when given as its index plus one. This one
            // paints the client area white, which the picture test looks for.
            wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
            wc.lpszClassName = "Panel";
            RegisterClass(&wc);
        }
        // The window covers x 100 to 399 and y 100 to 299, so the point (200, 200) lies in its
        // client area and (5, 5) stays bare desktop.
        HWND window = CreateWindow("Panel", "Panel", WS_OVERLAPPED | WS_CAPTION, 100, 100, 300, 200,
                                   0, 0, instance, nullptr);
        ShowWindow(window, show);
        UpdateWindow(window);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            DispatchMessage(&msg);
        }
        return 0;
    }

    std::unique_ptr<pc::LiveView> live_;
    std::vector<std::string> printed_;
};

TEST_F(LiveViewTest, TheHitRateFollowsTheDriversFiguresAsTheApplicationReads) {
    live_->report_hit_rate(3000);
    // Builds the expected line from the driver's figures at the moment of the call, so it must be
    // compared before another command lets the application read on.
    const auto now_line = [this] { return pc::hit_rate_line({figures().hits, figures().misses}); };
    run("win");
    EXPECT_TRUE(printed_.empty());  // nothing read yet
    run("app D:");
    // Listing the disc read its directories.
    ASSERT_EQ(printed_.size(), 1u);
    EXPECT_EQ(printed_[0], now_line());
    run("clock advance 2999");
    EXPECT_EQ(printed_.size(), 1u);  // within the period
    // 2999 and 1 make the full 3000 ms since the first line.
    run("clock advance 1");
    ASSERT_EQ(printed_.size(), 2u);
    EXPECT_EQ(printed_[1], now_line());
    run("clock advance 2000");
    run("app stop");
    // Only 2000 ms have passed since the second line, so the reads made meanwhile are held back.
    // They come out as the third line below, although the application has stopped by then.
    EXPECT_EQ(printed_.size(), 2u);
    run("clock advance 5000");
    ASSERT_EQ(printed_.size(), 3u);
    EXPECT_EQ(printed_[2], now_line());
    // Nothing changes once the application stopped: no more lines.
    run("clock advance 5000");
    EXPECT_EQ(printed_.size(), 3u);
}

TEST_F(LiveViewTest, AHeadlessDesktopIsWrittenAgainEveryPeriod) {
    const auto file = dir_.path() / "shots" / "screen.png";
    std::filesystem::create_directories(file.parent_path());
    live_->keep_screen_file(file, 3000);
    run("drives");
    EXPECT_FALSE(std::filesystem::exists(file));  // no Windows yet
    run("win");
    std::string error;
    auto shot = gdi::read_png(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 800);
    EXPECT_EQ(shot->color_at(5, 5), gdi::Color(0, 128, 128));
    // The same point is looked at again once the panel covers it, so it has to be desktop colour
    // here for the change to mean anything.
    EXPECT_EQ(shot->color_at(200, 200), gdi::Color(0, 128, 128));

    run("run panel");
    run("wait-window Panel 1000");
    run("clock advance 1000");
    // Not a period yet: the picture is still the bare desktop.
    shot = gdi::read_png(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->color_at(200, 200), gdi::Color(0, 128, 128));

    // With the 1000 ms above this makes 3000 since the first picture, so the next one is due.
    run("clock advance 2000");
    shot = gdi::read_png(file, error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->color_at(200, 200), gdi::Color(255, 255, 255));  // the panel's client
    EXPECT_EQ(shot->color_at(5, 5), gdi::Color(0, 128, 128));
    // Written through a file beside it, which is gone again.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    // Only the picture was asked for, so neither a hit-rate line nor a write error may appear.
    EXPECT_TRUE(printed_.empty());
}

// The folder is left out on purpose. A failed write is reported the first time, later periods stay
// silent but keep trying, and so the picture appears once the folder exists.
TEST_F(LiveViewTest, AFileThatCannotBeWrittenIsSaidOnceAndTheMachineGoesOn) {
    const auto file = dir_.path() / "missing" / "screen.png";
    live_->keep_screen_file(file, 3000);
    run("win");
    ASSERT_EQ(printed_.size(), 1u);
    // The message names the .tmp file beside the picture, because that is what is written first.
    EXPECT_EQ(printed_[0].rfind("screen: cannot write " + file.string() + ".tmp", 0), 0u)
        << printed_[0];
    run("clock advance 3000");
    run("clock advance 3000");
    EXPECT_EQ(printed_.size(), 1u);
    // Once the folder is there, the next period writes the picture.
    std::filesystem::create_directories(file.parent_path());
    run("clock advance 3000");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The shell is off and no program was started, so an empty list is the right answer and shows
    // that the console still works.
    EXPECT_EQ(run("windows"), "");
}

}  // namespace

}  // namespace pc_run_test
