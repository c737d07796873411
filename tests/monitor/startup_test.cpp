// Ovimon's start: the checks that refuse to run, the drive it monitors,
// the window it makes and the modes of its command line.

#include "platform/win16/menu_automation.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/case_names.h"

namespace monitor_test {
namespace {

struct Refusal {
    const char* name;
    MonitorSetup setup;
    bool stand_in = false;  // a Windows driver that accelerates nothing
    const char* text;
    const char* caption;
};

MonitorSetup windows31() {
    MonitorSetup s;
    s.settings["windows"] = "3.1";
    return s;
}
MonitorSetup no_driver() {
    MonitorSetup s;
    s.config_sys = "FILES=40\r\n";
    return s;
}
MonitorSetup cdroms_at_a_and_b() {
    MonitorSetup s;
    s.discs = {{'A', 1}, {'B', 2}};
    return s;
}
MonitorSetup nothing_accelerated() {
    MonitorSetup s;
    s.config_sys = "FILES=40\r\n";
    return s;
}

class RefusalTest : public MonitorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ShowsItsBoxAndTheProgramEnds) {
    const Refusal& r = GetParam();
    boot(r.setup);
    StandInDriver driver;
    if (r.stand_in) {
        driver.accelerate(0);
        install(driver);
    }
    start();
    const auto box = message_box();
    ASSERT_TRUE(box) << "no message box";
    EXPECT_EQ(box->caption, r.caption);
    EXPECT_EQ(box->text, r.text);
    // The window is still being made: it never shows.
    const auto window = main_window();
    EXPECT_TRUE(!window || !window->visible);
    ASSERT_TRUE(press_box_button("OK"));
    settle();
    EXPECT_TRUE(ended());
    EXPECT_FALSE(main_window());
    EXPECT_FALSE(message_box());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RefusalTest,
    ::testing::Values(Refusal{"windows31", windows31(), false, "We require Windows 95",
                              "Wrong Version!"},
                      Refusal{"no_driver", no_driver(), false, "Ovira is not running!", "Error"},
                      Refusal{"cdroms_at_a_and_b", cdroms_at_a_and_b(), false,
                              "We could not find any CD-ROM drives!", "Error"},
                      Refusal{"nothing_accelerated", nothing_accelerated(), true,
                              "Ovira is not properly installed.  Please run Ovira Setup", "Error"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(MonitorTest, WindowsVersionIsCheckedBeforeTheDriver) {
    MonitorSetup setup = no_driver();
    setup.settings["windows"] = "3.1";
    boot(setup);
    start();
    const auto box = message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Wrong Version!");
}

// D: is served by the DOS device, E: by the Windows driver: E: is charted,
// whose driver answers 7 hits of 9.
TEST_F(MonitorTest, WindowsDriverDriveIsMonitoredBeforeALowerDosDeviceDrive) {
    MonitorSetup setup;
    setup.config_sys = kVira10Line;
    setup.discs = {{'D', 1}, {'E', 2}};
    setup.file_name = "cvira10.QVX";
    boot(setup);
    StandInDriver driver;
    driver.accelerate(1u << 4);
    driver.answer_statistics(7, 2);
    install(driver);
    misses(3, 'D');  // the DOS device's counts: 0 of 3
    start();
    ASSERT_TRUE(main_window());
    EXPECT_GT(driver.calls[6], 0) << "the statistics come from the Windows driver";
    const RECT r = percentage_rect();
    EXPECT_EQ(client(r), legend_text("Hits: 77%", r.right - r.left, r.bottom - r.top));
}

TEST_F(MonitorTest, DosDeviceDriveIsMonitoredWithoutAWindowsDriver) {
    MonitorSetup setup;
    setup.config_sys = kVira10Line;
    setup.discs = {{'D', 1}, {'E', 2}};
    setup.file_name = "cvira10.QVX";
    boot(setup);
    misses(1, 'D');
    hits(1, 'D');
    start();
    ASSERT_TRUE(main_window());
    // Two of the three hits are Ovimon's own: looking for a disc that came
    // (the automatic Seeklogs), it reads D:'s sector 16, and on the DOS
    // device's path the signature of the disc's tag is read from it too.
    const RECT r = percentage_rect();
    EXPECT_EQ(client(r), legend_text("Hits: 75%", r.right - r.left, r.bottom - r.top));
}

// The counts at start are 7 hits of 9; the percentage shows before the
// timer's first tick, so the first sample came at creation.
TEST_F(MonitorTest, FirstSampleIsTakenBeforeTheWindowShows) {
    // The seventh hit is the first tick's: looking for a disc that came
    // (the automatic Seeklogs), it reads D:'s sector 16.
    misses(2);
    hits(6);
    {
        session::BatonGuard guard(session_->baton());
        ASSERT_GE(session_->start("ovimon", SW_SHOWNORMAL, machine_->shell()), 32u);
    }
    settle();
    const auto window = main_window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->visible);
    const RECT r = percentage_rect();
    EXPECT_EQ(client(r), legend_text("Hits: 77%", r.right - r.left, r.bottom - r.top));
}

TEST_F(MonitorTest, ClientAreaFitsTheLegendAndA60PixelChart) {
    start();
    const auto window = main_window();
    ASSERT_TRUE(window);
    const Layout l = layout();
    EXPECT_EQ(window->title, "Ovira Statistics");
    EXPECT_EQ(window->client.right - window->client.left, l.minimum_client_width);
    EXPECT_EQ(window->client.bottom - window->client.top,
              l.line_height + 60 + 2 * l.vertical_margin);
    // Centred on the desktop, the window stack being empty at creation.
    EXPECT_NEAR((window->rect.left + window->rect.right) / 2.0, 400, 1);
    EXPECT_NEAR((window->rect.top + window->rect.bottom) / 2.0, 300, 1);
}

TEST_F(MonitorTest, SizingStopsAtTheMinimumTrackingSize) {
    start();
    const auto window = main_window();
    ASSERT_TRUE(window);
    const Layout l = layout();
    RECT small{};
    RECT large{};
    probe([&] {
        MoveWindow(window->handle, 20, 20, 10, 10, TRUE);
        GetWindowRect(window->handle, &small);
        MoveWindow(window->handle, 20, 20, 500, 300, TRUE);
        GetWindowRect(window->handle, &large);
    });
    EXPECT_EQ(small.right - small.left, l.minimum_client_width);
    EXPECT_EQ(small.bottom - small.top, 2 * l.vertical_margin + l.line_height + 80);
    EXPECT_EQ(large.right - large.left, 500);
    EXPECT_EQ(large.bottom - large.top, 300);
}

struct Mode {
    const char* tail;
    bool certify;
};

class CommandLineTest : public MonitorTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(CommandLineTest, OnlyCertifyAloneInAnyCaseIsTheCertifyMode) {
    start(GetParam().tail);
    run_for(10 * kTickMs);
    if (GetParam().certify) {
        // The mode certifies, hidden: without the product CD it asks for it.
        const auto box = message_box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "Insert Ovira CD-ROM");
        ASSERT_TRUE(main_window());
        EXPECT_FALSE(main_window()->visible);
        ASSERT_TRUE(press_box_button("Cancel"));
        EXPECT_TRUE(ended());
        EXPECT_FALSE(main_window());
    } else {
        EXPECT_FALSE(ended());
        const auto window = main_window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->visible);
    }
}

INSTANTIATE_TEST_SUITE_P(Tails, CommandLineTest,
                         ::testing::Values(Mode{"CERTIFY", true}, Mode{"certify", true},
                                           Mode{"CeRtIfY", true}, Mode{"CERTIFY x", false},
                                           Mode{"/CERTIFY", false}, Mode{"CERTIFY.", false},
                                           Mode{"", false}, Mode{"anything", false}),
                         ovira::test::named([](const Mode& mode) {
                             std::string tail;
                             for (const char c : std::string_view(mode.tail)) {
                                 tail += c == '/' ? "Slash" : c == '.' ? "Dot" : std::string(1, c);
                             }
                             return tail;
                         }));

TEST_F(MonitorTest, ExitEndsTheProgram) {
    start();
    ASSERT_TRUE(main_window());
    ASSERT_TRUE(win16::menus::choose_menu_item(*automation_, *session_, "ovimon", "&Exit"));
    settle();
    EXPECT_FALSE(main_window());
    EXPECT_TRUE(ended());
}

}  // namespace
}  // namespace monitor_test
