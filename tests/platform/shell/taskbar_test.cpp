// The taskbar: where it sits, a button for each captioned window that
// follows the window as it comes, is activated, minimised, restored and
// closed, the clock, and the work area it keeps for itself.

#include <cstring>
#include <string>

#include "platform/gdi/png.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/windows.h"
#include "tests/platform/shell/shell_fixture.h"
#include "tests/support/test_program.h"

namespace shell_test {

namespace {

// A test program: a captioned window titled by its command line's first
// word; "max" shows it maximised, "tall" asks for a default place with a
// height that would reach under the taskbar.
LRESULT pad_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int pad_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show) {
    if (previous == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = pad_proc;
        wc.hInstance = instance;
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Pad";
        RegisterClass(&wc);
    }
    const std::string line = command_line;
    const std::string title = line.substr(0, line.find(' '));
    const bool tall = line.find("tall") != std::string::npos;
    const bool wide = line.find("wide") != std::string::npos;
    const HWND window = CreateWindow(
        "Pad", title.c_str(),
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME,
        CW_USEDEFAULT, CW_USEDEFAULT,
        tall   ? 300
        : wide ? 700
               : CW_USEDEFAULT,
        tall   ? 560
        : wide ? 200
               : 0,
        0, 0, instance, nullptr);
    ShowWindow(window, line.find("max") != std::string::npos ? SW_MAXIMIZE : show);
    UpdateWindow(window);
    testing_support::message_loop();
    return 0;
}

class Taskbar : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        session::BatonGuard guard(session().baton());
        session().register_program("pad", pad_main);
    }
    void start_pad(const std::string& args) {
        ok("run pad " + args);
        session().settle();
    }
    [[nodiscard]] gdi::Surface screen() { return automation().frame(); }
};

TEST_F(Taskbar, SitsAlwaysOnTopAlongTheBottomWithTheStartButtonAndTheClock) {
    start_pad("First max");
    const auto list = automation().list_windows();
    ASSERT_FALSE(list.empty());
    // Topmost: above a maximised window that was activated after it.
    EXPECT_EQ(list.front().class_name, shell::kTrayClass);
    EXPECT_EQ(list.front().rect.top, 572);
    EXPECT_EQ(list.front().rect.bottom, 600);
    EXPECT_EQ(list.front().rect.left, 0);
    EXPECT_EQ(list.front().rect.right, 800);
    const auto view = taskbar();
    EXPECT_EQ(view.start.top, 576);
    EXPECT_EQ(view.start.bottom, 598);
    ASSERT_EQ(view.clock.size(), 5u);
    EXPECT_EQ(view.clock[2], ':');
    // Windows 95's face: grey strip, a white line along its top, the
    // Start button's white top-left edge.
    const gdi::Surface shot = screen();
    EXPECT_EQ(shot.color_at(400, 573), gdi::Color(255, 255, 255));
    EXPECT_EQ(shot.color_at(400, 590), gdi::Color(192, 192, 192));
    EXPECT_EQ(shot.color_at(view.start.left, view.start.top), gdi::Color(255, 255, 255));
    EXPECT_EQ(shot.color_at(view.start.right - 1, view.start.bottom - 1), gdi::Color(0, 0, 0));
}

TEST_F(Taskbar, ButtonsFollowTheWindowsFromFirstToLast) {
    EXPECT_TRUE(taskbar().buttons.empty());
    start_pad("First");
    start_pad("Second");
    auto view = taskbar();
    ASSERT_EQ(view.buttons.size(), 2u);
    EXPECT_EQ(view.buttons[0].title, "First");
    EXPECT_EQ(view.buttons[1].title, "Second");
    EXPECT_FALSE(view.buttons[0].active);
    EXPECT_TRUE(view.buttons[1].active);
    EXPECT_LT(view.buttons[0].rect.right, view.buttons[1].rect.left);
    EXPECT_GT(view.buttons[0].rect.left, view.start.right);

    // A click on the other button brings its window up and active.
    click_button("First");
    EXPECT_EQ(active_title(), "First");
    EXPECT_EQ(automation().list_windows()[1].title, "First");  // under the taskbar only
    EXPECT_TRUE(button("First")->active);
    EXPECT_FALSE(button("Second")->active);

    // A click on the active one minimises it: off the screen, its button up.
    click_button("First");
    EXPECT_TRUE(window("Pad").has_value());
    EXPECT_TRUE(button("First")->minimized);
    EXPECT_FALSE(button("First")->active);
    for (const auto& w : automation().list_windows()) {
        if (w.title == "First") {
            EXPECT_TRUE(w.minimized);
            EXPECT_LT(w.rect.right, 0);  // no icon on the desktop
        }
    }
    // A click on a minimised one restores it where it was, active.
    click_button("First");
    EXPECT_FALSE(button("First")->minimized);
    EXPECT_TRUE(button("First")->active);
    EXPECT_EQ(active_title(), "First");

    // Closing a window takes its button away; the others move up.
    {
        session::BatonGuard guard(session().baton());
        session().post(session().window_manager().active(), WM_CLOSE, 0, 0);
    }
    session().settle();
    view = taskbar();
    ASSERT_EQ(view.buttons.size(), 1u);
    EXPECT_EQ(view.buttons[0].title, "Second");
    EXPECT_EQ(view.buttons[0].rect.left, 60);
}

TEST_F(Taskbar, AClosedWindowHandsTheActivationOnToTheNextWindowNotTheTaskbar) {
    start_pad("First");
    start_pad("Second");
    ASSERT_EQ(active_title(), "Second");
    {
        session::BatonGuard guard(session().baton());
        session().post(session().window_manager().active(), WM_CLOSE, 0, 0);
    }
    session().settle();
    EXPECT_EQ(active_title(), "First");
    EXPECT_TRUE(button("First")->active);
}

TEST_F(Taskbar, ATitleChangeShowsOnTheButton) {
    start_pad("First");
    const auto w = window("Pad");
    ASSERT_TRUE(w);
    {
        session::BatonGuard guard(session().baton());
        session().send(w->handle, WM_SETTEXT, 0, PtrToLParam("Renamed"));
    }
    session().settle();
    ASSERT_EQ(taskbar().buttons.size(), 1u);
    EXPECT_EQ(taskbar().buttons[0].title, "Renamed");
}

TEST_F(Taskbar, DialogsAndWindowsWithoutCaptionsGetNoButton) {
    start_pad("First");
    ok("start Run...");
    ok("wait-window 32770");
    ASSERT_EQ(taskbar().buttons.size(), 1u);
    ok("key ESCAPE");
    ok("wait-gone 32770");
    EXPECT_EQ(taskbar().buttons.size(), 1u);
}

TEST_F(Taskbar, ManyButtonsShareTheRoomBesideTheClock) {
    for (int i = 0; i < 8; ++i) {
        start_pad("Pad" + std::to_string(i));
    }
    const auto view = taskbar();
    ASSERT_EQ(view.buttons.size(), 8u);
    const int width = view.buttons[0].rect.right - view.buttons[0].rect.left;
    EXPECT_LT(width, 160);
    EXPECT_GT(width, 40);
    for (const auto& b : view.buttons) {
        EXPECT_EQ(b.rect.right - b.rect.left, width);
    }
    EXPECT_LT(view.buttons.back().rect.right, 800 - 50);
}

TEST_F(Taskbar, AMaximisedWindowStopsAboveTheTaskbar) {
    start_pad("Big max");
    const auto w = window("Pad");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->visible);
    // Its frame just off the work area, its client area ending at the taskbar.
    EXPECT_EQ(w->rect.top, -4);
    EXPECT_EQ(w->rect.bottom, 572 + 4);
    EXPECT_EQ(w->client.bottom, 572);
    EXPECT_EQ(w->rect.right, 804);
    // The taskbar stays over the frame's bottom edge.
    EXPECT_EQ(automation().list_windows().front().class_name, shell::kTrayClass);
}

TEST_F(Taskbar, DefaultPlacesKeepClearOfTheTaskbar) {
    start_pad("Tall tall");
    const auto w = window("Pad");
    ASSERT_TRUE(w);
    EXPECT_LE(w->rect.bottom, 572);
    EXPECT_GE(w->rect.top, 0);
    // However far the cascade has gone, a wide window stays on the screen.
    for (int i = 0; i < 8; ++i) {
        start_pad("Wide" + std::to_string(i) + " wide");
    }
    for (const auto& info : automation().list_windows()) {
        EXPECT_LE(info.rect.right, 800) << info.title;
    }
    start_pad("Plain");
    for (const auto& info : automation().list_windows()) {
        if (info.title == "Plain") {
            EXPECT_LE(info.rect.bottom, 572);
        }
    }
}

TEST_F(Taskbar, TheClockShowsTheMachinesTimeByTheMinute) {
    const std::string before = taskbar().clock;
    const int minutes = std::stoi(before.substr(0, 2)) * 60 + std::stoi(before.substr(3, 2));
    const uint32_t into_minute = machine_->clock().now_ms() % 60000;
    ok("clock advance " + std::to_string(60000 - into_minute + 1000));
    const std::string after = taskbar().clock;
    const int later = std::stoi(after.substr(0, 2)) * 60 + std::stoi(after.substr(3, 2));
    EXPECT_EQ(later, (minutes + 1) % (24 * 60)) << before << " then " << after;
    ok("clock advance 3600000");
    const std::string hour = taskbar().clock;
    const int hour_later = std::stoi(hour.substr(0, 2)) * 60 + std::stoi(hour.substr(3, 2));
    EXPECT_EQ(hour_later, (minutes + 61) % (24 * 60)) << hour;
}

TEST_F(Taskbar, TheConsoleListsTheButtons) {
    start_pad("First");
    start_pad("Second");
    const std::string text = ok("taskbar");
    EXPECT_NE(text.find("Start\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"First\"  "), std::string::npos) << text;
    EXPECT_NE(text.find("\"Second\"                       active\n"), std::string::npos) << text;
    EXPECT_NE(text.find("clock " + taskbar().clock), std::string::npos) << text;
    EXPECT_EQ(run("taskbar now"), "error: usage: taskbar\n");
}

TEST(TaskbarOff, ASessionWithoutTheShellHasNoTaskbarAndTheWholeScreen) {
    testing_support::TempDir dir;
    auto machine = testing_support::MachineBuilder().boot(dir.path() / "m");
    ASSERT_NE(machine, nullptr);
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine, programs, out);
    console.set_start_shell(false);
    console.execute("win");
    out.str("");
    console.execute("windows");
    EXPECT_EQ(out.str(), "");
    out.str("");
    console.execute("taskbar");
    EXPECT_EQ(out.str(), "error: there is no taskbar (this session runs without the shell)\n");
    session::Session& s = console.windows()->session();
    session::BatonGuard guard(s.baton());
    const RECT area = s.window_manager().work_area();
    EXPECT_EQ(area.bottom, 600);
}

}  // namespace

}  // namespace shell_test
