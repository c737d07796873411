#pragma once
// A session with one test program, "markup": a main window made as Ovimon
// makes its own (shared fonts, first on the window stack, message dialogs
// linked), which opens the test script's dialogs and the message dialogs
// on request. Tests drive it with input on the virtual clock and look at
// the dialogs, the mark-up table and the pixels of the screen.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace markup_test {

struct World {
    HWND main = 0;
    std::vector<int16_t> results;   // each dialog's answer, in closing order
    int16_t help_used = 0;          // the program's help-used flag
    std::function<void(HWND)> run;  // for kRun, on the program's task
};
World& world();

// To the main window: lParam names a template.
inline constexpr UINT kOpenTest = WM_USER + 1;     // a dialog of the test script
inline constexpr UINT kShowMessage = WM_USER + 2;  // ShowMessageDialog, wParam the context
// To the main window or a test dialog: world().run(window).
inline constexpr UINT kRun = WM_USER + 50;

// A static's text as the mark-up table holds it, if it is captured.
std::optional<std::string> captured_text(HWND control);

// What is drawn in a screen rectangle that is not the background: the
// box it covers (empty when nothing is) and the count of each colour.
struct Ink {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int count = 0;
    std::map<uint32_t, int> colours;  // by COLORREF
    [[nodiscard]] bool empty() const { return count == 0; }
    [[nodiscard]] int of(COLORREF colour) const {
        const auto found = colours.find(colour);
        return found == colours.end() ? 0 : found->second;
    }
};
Ink ink_in(const gdi::Surface& frame, const RECT& area, gdi::Color background);

class MarkupTest : public testing_support::MachineTest {
  protected:
    void SetUp() override;

    // Opens a dialog of the test script from the main window.
    void open(const std::string& name);
    // Opens a message dialog from the main window; `pending` becomes the
    // run-time text first.
    void show(const std::string& name, int16_t context, const char* pending = nullptr);
    // Runs `fn` on the program's task, from a message to `window`.
    void on_task(HWND window, std::function<void(HWND)> fn);
    [[nodiscard]] session::DialogInfo dialog();
    [[nodiscard]] const session::ControlInfo* find(const session::DialogInfo& d, int16_t id,
                                                   size_t nth = 0);
    [[nodiscard]] gdi::Color face();
};

}  // namespace markup_test
