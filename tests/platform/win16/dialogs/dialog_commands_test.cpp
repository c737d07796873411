// The console's dialog commands: dialog, text, press and select on a
// program that opens a dialog of the test script.

#include <gtest/gtest.h>

#include <sstream>

#include "pc/console.h"
#include "platform/resources/resource_table.h"
#include "platform/win16/windows.h"
#include "tests/pc/console_fixture.h"

namespace dialogs_test {

const ovira::resources::ResourceTable& resources();

namespace {

// Any other command is answered FALSE and leaves the dialog open. The button's id is handed to
// EndDialog, so it becomes DialogBox's return value.
BOOL CALLBACK_inner(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_COMMAND && (wparam == IDOK || wparam == IDCANCEL)) {
        EndDialog(dialog, static_cast<int16_t>(wparam));
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// The program makes no window of its own, so the dialog has owner 0. DialogBox runs the modal loop
// and returns only when the dialog ends, which means the program lives exactly as long as its
// dialog.
int boxed_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    DialogBox(instance, "INNER", 0, CALLBACK_inner);
    return 0;
}

class DialogCommands : public pc_test::ConsoleFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(boot(testing_support::MachineBuilder()));
        console_->set_windows_setup(
            [](session::Session& session) {
                session.register_program("boxed", boxed_main, &resources());
            });
    }
};

// The steps depend on each other: the same command gives a different error before Windows runs,
// after it starts without a dialog, and once the dialog is gone. The failed commands in the middle
// must leave the dialog open for the final press.
TEST_F(DialogCommands, ShowReadAndPressTheActiveDialog) {
    EXPECT_EQ(run("dialog"), "error: Windows is not running (start it with win)\n");
    run("win");
    EXPECT_EQ(run("dialog"), "error: no dialog is active\n");
    run("run boxed");
    EXPECT_EQ(run("dialog"), "\"Inner\" (#32770)\n  1  BUTTON \"OK\"\n  2  BUTTON \"Cancel\"\n");
    EXPECT_EQ(run("text 2"), "BUTTON 2 \"Cancel\"\n");
    EXPECT_EQ(run("text 9"), "error: no control 9\n");
    EXPECT_EQ(run("text x"), "error: usage: text ID\n");
    EXPECT_EQ(run("select 1 a"), "error: control 1 is a BUTTON, not a list or combo box\n");
    EXPECT_EQ(run("press Help"), "error: no button 'Help'\n");
    // A successful press prints nothing. It reaches CALLBACK_inner as IDCANCEL, which ends the
    // dialog.
    EXPECT_EQ(run("press Cancel"), "");
    EXPECT_EQ(run("dialog"), "error: no dialog is active\n");
}

}  // namespace
}  // namespace dialogs_test
