#pragma once
// A machine with a Windows session running "menuapp": one window of class
// MenuApp whose class names the menu TESTMENU of data/test.rc. The app
// logs the menu messages it hears and runs menu calls and message boxes
// when the tests post it their requests. The log is only read while no
// task runs: between the fixture's calls, which all let the session settle.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/gdi/surface.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace menus_test {

inline constexpr gdi::Color kNavy{0, 0, 128};
inline constexpr gdi::Color kGrey{128, 128, 128};
inline constexpr gdi::Color kFace{192, 192, 192};
inline constexpr gdi::Color kWhite{255, 255, 255};
inline constexpr gdi::Color kBlack{0, 0, 0};

// Requests the app's window procedure carries out.
inline constexpr UINT kEnable = WM_USER + 1;  // EnableMenuItem(GetMenu(), wParam, lParam)
inline constexpr UINT kCheck = WM_USER + 2;   // CheckMenuItem(GetMenu(), wParam, lParam)
inline constexpr UINT kBox = WM_USER + 3;     // MessageBox(owner?, text, "Box", wParam)
inline constexpr UINT kRun = WM_USER + 4;     // runs AppLog::job inside the task

struct Heard {
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
};

struct AppLog {
    std::vector<Heard> heard;      // WM_COMMAND, WM_INITMENU, WM_INITMENUPOPUP
    std::vector<LRESULT> answers;  // of kEnable, kCheck and kBox
    std::string box_text = "Save the changes?";
    bool box_owned = true;
    std::function<void(HWND)> job;
};
AppLog& app_log();

class MenusTest : public testing_support::MachineTest {
  protected:
    void SetUp() override;

    void post(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
    // Runs `job` inside the app's task, where the API answers.
    void in_task(std::function<void(HWND)> job);
    [[nodiscard]] std::vector<UINT> commands();
    [[nodiscard]] gdi::Rect bar();
    // The open popups, from the first down.
    [[nodiscard]] std::vector<session::WindowInfo> popups();
    [[nodiscard]] gdi::Color pixel(int x, int y) { return automation_->frame().color_at(x, y); }
    [[nodiscard]] int count(const gdi::Rect& area, gdi::Color colour);

    HWND window_ = 0;
};

}  // namespace menus_test

namespace gdi {
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}
}  // namespace gdi
