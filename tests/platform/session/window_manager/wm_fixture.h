#pragma once
// A machine with a Windows session whose programs are driven with input on
// the virtual clock, as a user would drive them, and looked at through the
// composed desktop and the automation's list of windows.
//
// The test program "app" makes one window (and children) as an AppWindow
// says, and logs what its window procedure hears. The log and the apps are
// only touched while no task runs: between the fixture's calls, which all
// let the session settle.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/gdi/surface.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/message_box.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace wm_test {

inline constexpr gdi::Color kTeal{0, 128, 128};
inline constexpr gdi::Color kNavy{0, 0, 128};
inline constexpr gdi::Color kGrey{128, 128, 128};
inline constexpr gdi::Color kFace{192, 192, 192};
inline constexpr gdi::Color kWhite{255, 255, 255};
inline constexpr gdi::Color kBlack{0, 0, 0};
inline constexpr gdi::Color kInfo{255, 255, 225};  // COLOR_INFOBK

// What the app's window procedures do on the messages the tests post.
inline constexpr UINT kShowBox = WM_USER + 1;   // MessageBox(window, box_text, box_caption, wParam)
inline constexpr UINT kSetTitle = WM_USER + 2;  // SetWindowText(window, new_title)
inline constexpr UINT kFault = WM_USER + 3;     // a memory fault: the task ends
inline constexpr UINT kFocus = WM_USER + 4;     // SetFocus(wParam)
inline constexpr UINT kTopmost = WM_USER + 5;   // SetWindowPos(window, HWND_TOPMOST, ...)
inline constexpr UINT kQuitThenBox = WM_USER + 6;  // PostQuitMessage, then MessageBox

struct ChildWindow {
    std::string name;
    RECT rect{};  // in the client area of its parent
    DWORD style = WS_CHILD | WS_VISIBLE;
    std::string parent;  // another child's name, or empty for the main window
};

struct AppWindow {
    std::string class_name = "App";
    std::string title = "App";
    DWORD style = WS_OVERLAPPEDWINDOW;
    RECT rect{100, 100, 400, 300};  // screen; right and bottom, not sizes
    UINT class_style = 0;
    HBRUSH background = COLOR_WINDOW + 1;
    const char* menu_name = nullptr;  // the class menu: a menu bar
    int16_t show = SW_SHOWNORMAL;
    std::vector<ChildWindow> children;
};

struct Logged {
    HWND window = 0;
    std::string name;  // the app's name, or the child's
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    bool shift = false;  // GetKeyState(VK_SHIFT) when it came
};

// What the programs report; see the note at the top.
struct World {
    std::map<std::string, AppWindow> apps;
    std::map<std::string, HWND> windows;  // app and child names
    std::vector<Logged> log;
    std::string box_text = "Hello";
    std::string box_caption = "Note";
    std::vector<int16_t> box_results;
    std::string new_title;
    int quit_reached = 0;
};
World& world();

// The test program: its command tail names its AppWindow in the world.
int app_main(HINSTANCE instance, HINSTANCE previous, char* tail, int16_t show);

class WindowManagerTest : public testing_support::MachineTest {
  protected:
    void SetUp() override;

    // Starts the app under `name` (its command tail) and lets it settle.
    HWND start_app(const std::string& name, const AppWindow& app);
    UINT start(const std::string& command_line);

    [[nodiscard]] gdi::Surface screen() { return automation_->frame(); }
    [[nodiscard]] gdi::Color pixel(int x, int y) { return screen().color_at(x, y); }
    [[nodiscard]] session::WindowInfo info(HWND window);
    [[nodiscard]] bool exists(HWND window);
    [[nodiscard]] HWND active();
    [[nodiscard]] HWND focus();
    // A part of a window's frame on the screen, and a point in it.
    [[nodiscard]] gdi::Rect part(HWND window, session::HitArea area);
    [[nodiscard]] gdi::Point middle_of(HWND window, session::HitArea area);
    // A caption point clear of the title and the buttons.
    [[nodiscard]] gdi::Point caption_point(HWND window);

    // The logged messages of one kind, oldest first.
    [[nodiscard]] std::vector<Logged> logged(UINT message, const std::string& name = {});
};

[[nodiscard]] inline int16_t x_of(LPARAM lparam) {
    return static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam)));
}
[[nodiscard]] inline int16_t y_of(LPARAM lparam) {
    return static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)));
}

}  // namespace wm_test

// Colours print as RGB in failure messages.
namespace gdi {
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace gdi
