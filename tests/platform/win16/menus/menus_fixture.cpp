/*
 * Runs one small menu program on a test machine and gives the tests their way into it. Requests go
 * as posted messages to the program's window; its procedure carries them out inside the task and
 * leaves what it heard and what the calls answered in one shared log, which the helpers read
 * afterwards. SetUp must come first, since the post helpers aim at the window handle it stores.
 * The screen and popup helpers go round the program and ask the session and its automation
 * directly.
 */
#include "tests/platform/win16/menus/menus_fixture.h"
#include "tests/support/test_program.h"

#include "platform/resources/resource_table.h"

namespace menus_test {

const ovira::resources::ResourceTable& compiled_menus();

// The window procedure and the tests get a reference to the same object, built on the first call.
AppLog& app_log() {
    static AppLog log;
    return log;
}

namespace {

// Set by the program before its message loop and copied by SetUp once start() has returned.
HWND main_window = 0;

LRESULT CALLBACK_menu_app(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_COMMAND:
        case WM_INITMENU:
        case WM_INITMENUPOPUP:
            // Returning 0 here keeps these messages from DefWindowProc.
            app_log().heard.push_back({message, wparam, lparam});
            return 0;
        case kEnable:
            app_log().answers.push_back(
                EnableMenuItem(GetMenu(window), wparam, static_cast<UINT>(lparam)));
            return 0;
        case kCheck:
            app_log().answers.push_back(
                CheckMenuItem(GetMenu(window), wparam, static_cast<UINT>(lparam)));
            return 0;
        case kBox:
            // MessageBox returns once the box has closed, so no answer is in the log while it is
            // still up. wparam carries the box's type flags.
            app_log().answers.push_back(MessageBox(app_log().box_owned ? window : HWND{0},
                                                   app_log().box_text.c_str(), "Box", wparam));
            return 0;
        case kRun:
            // Calling an empty std::function throws, so a kRun without a job must do nothing.
            if (app_log().job) {
                app_log().job(window);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int menu_app_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_menu_app;
    wc.hInstance = instance;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszMenuName = "TestMenu";
    wc.lpszClassName = "MenuApp";
    RegisterClass(&wc);
    main_window = CreateWindow("MenuApp", "Menus", WS_OVERLAPPEDWINDOW, 100, 80, 420, 300, 0, 0,
                               instance, nullptr);
    ShowWindow(main_window, SW_SHOWNORMAL);
    UpdateWindow(main_window);
    testing_support::message_loop();
    return 0;
}

}  // namespace

void MenusTest::SetUp() {
    // The log is static and outlives a test; it is cleared before the program starts, so that what
    // remains was heard in this run.
    app_log() = AppLog{};
    ASSERT_NO_FATAL_FAILURE(boot(
        testing_support::MachineBuilder().program("menuapp", menu_app_main, &compiled_menus())));
    ASSERT_NO_FATAL_FAILURE(start("menuapp"));
    window_ = main_window;
    ASSERT_NE(window_, 0);
}

void MenusTest::post(UINT message, WPARAM wparam, LPARAM lparam) {
    MachineTest::post(window_, message, wparam, lparam);
}

// The job is cleared as soon as post returns, so it must have run by then. That also lets it
// capture the caller's locals by reference.
void MenusTest::in_task(std::function<void(HWND)> job) {
    app_log().job = std::move(job);
    post(kRun);
    app_log().job = nullptr;
}

std::vector<UINT> MenusTest::commands() {
    std::vector<UINT> ids;
    for (const Heard& h : app_log().heard) {
        if (h.message == WM_COMMAND) {
            // A menu choice carries lparam 0, while a control or an accelerator would put
            // something there.
            EXPECT_EQ(h.lparam, 0);
            ids.push_back(h.wparam);
        }
    }
    return ids;
}

gdi::Rect MenusTest::bar() {
    session::BatonGuard guard(session_->baton());
    const auto rect = session_->window_manager().part_rect(window_, session::HitArea::menu_bar);
    EXPECT_TRUE(rect.has_value());
    return rect.value_or(gdi::Rect{});
}

std::vector<session::WindowInfo> MenusTest::popups() {
    std::vector<session::WindowInfo> found;
    for (const session::WindowInfo& info : automation_->list_windows()) {
        if (info.class_name == "#32768" && info.visible) {
            // Putting each find at the front turns the order round: a list of third, second, first
            // popup comes back as first, second, third.
            found.insert(found.begin(), info);  // the deepest is on top
        }
    }
    return found;
}

int MenusTest::count(const gdi::Rect& area, gdi::Color colour) {
    const gdi::Surface shot = automation_->frame();
    int n = 0;
    // The right and bottom edges are outside the area: {0, 0, 2, 2} covers 4 pixels.
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            n += shot.color_at(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

}  // namespace menus_test
