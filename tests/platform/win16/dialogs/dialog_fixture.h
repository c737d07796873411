#pragma once
// A session with one test program, "dlg": a main window with a timer that
// opens the test script's dialogs, whose procedure logs what it hears. The
// tests drive it with input on the virtual clock and read the log, the
// automation's view of the dialog and the pixels of the screen.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace dialogs_test {

struct Command {
    std::string dialog;
    int16_t id = 0;
    WORD code = 0;
    HWND control = 0;
};

struct World {
    HWND main = 0;
    int ticks = 0;
    std::vector<Command> commands;
    std::vector<std::pair<std::string, int16_t>> results;  // dialog, DialogBox's answer
    // What the procedure does with WM_INITDIALOG.
    BOOL init_answer = TRUE;
    std::vector<std::string> list_items{"pear", "Apple", "banana", "cherry",
                                        "date", "Elder", "fig",    "grape"};
    std::vector<std::string> combo_items{"One", "Two", "Three"};
    std::vector<LRESULT> add_answers;  // LB_ADDSTRING's
    int16_t limit = 0;                 // EM_LIMITTEXT for the name; 0 for none
    HWND controls = 0;                 // the open CONTROLS dialog
    // Runs on the program's task when the dialog gets kRun.
    std::function<void(HWND)> run;
};
World& world();

inline constexpr UINT kOpen = WM_USER + 1;         // DialogBox(lParam's name)
inline constexpr UINT kOpenMissing = WM_USER + 2;  // DialogBox of a missing template
inline constexpr UINT kRun = WM_USER + 50;         // to a dialog: world().run(dialog)

class DialogTest : public testing_support::MachineTest {
  protected:
    void SetUp() override;

    // Starts the program and opens a dialog from its main window.
    void open(const std::string& name);

    [[nodiscard]] session::ControlInfo control(int16_t id);
    [[nodiscard]] HWND focus();
    [[nodiscard]] int16_t focus_id();
    [[nodiscard]] bool enabled(HWND window);
    [[nodiscard]] std::vector<Command> commands_of(int16_t id);
    // Runs `fn` on the program's task, in the open CONTROLS dialog.
    void in_dialog(std::function<void(HWND)> fn);
};

}  // namespace dialogs_test
