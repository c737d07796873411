// The Start menu driven with clicks: Ovira's programs, the Run dialog,
// help, and shutting down or restarting through the Shut Down dialog.

#include <string>

#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/system/dos_prompt.h"
#include "platform/win16/message_box.h"
#include "tests/platform/shell/shell_fixture.h"

namespace shell_test {

namespace {

// Drives the Start menu with console lines ("start PATH", "press", "key") and reads the outcome
// back from the taskbar view, the window list, the dialog's description or the task list. A test
// opens something, waits for its window class to appear, and only then types or presses, so the
// keys reach the new window. ok() is for lines that must succeed, while run() is used where the
// error text itself is checked. The helpers take the session's baton to look into tasks and
// message boxes. Once a shutdown has gone through, console_->windows() is null, so session() and
// automation() can no longer be used.
class StartMenu : public ShellFixture {
  protected:
    // The current directory of the newest running task of a program.
    std::string directory_of(const std::string& program) {
        // Held until the return, because both the task list and the task's process are read under
        // the baton.
        session::BatonGuard guard(session().baton());
        std::string found;
        // There is no early exit: a later match overwrites an earlier one, so the last in the list
        // wins. With no running task of that name the result is an empty string.
        for (const auto& task : session().tasks()) {
            if (!task->finished && task->program == program) {
                found = pcsys::current_directory(task->process);
            }
        }
        return found;
    }
    std::string message_box_text() {
        // The box is looked up before the guard is taken; only reading its text is done under the
        // baton. No box and a box without text both give "", so a comparison with the expected
        // message fails instead of crashing.
        const auto box = win16::find_message_box(session());
        if (!box) {
            return "";
        }
        session::BatonGuard guard(session().baton());
        return win16::message_box_text(box->handle).value_or("");
    }
};

TEST_F(StartMenu, OvimonStartsFromTheMenuInItsFolderAndAgainAfterExit) {
    EXPECT_EQ(ok("start Programs/Ovira/Ovira Statistics"), "");
    ok("wait-window ovimon");
    EXPECT_EQ(directory_of("ovimon"), "C:\\OVIRA95");
    EXPECT_EQ(button("Ovira Statistics")->active, true);
    EXPECT_FALSE(taskbar().menu_open);

    ok("menu ovimon &Exit");
    // The exit must have finished before the button is looked for, since the button goes away with
    // its window.
    ok("wait-gone ovimon");
    EXPECT_FALSE(button("Ovira Statistics").has_value());

    ok("start programs/ovira/ovira statistics");  // any case
    ok("wait-window ovimon");
    // Exactly one window shows that the first run left none behind.
    EXPECT_EQ(count("ovimon"), 1);
    EXPECT_TRUE(button("Ovira Statistics").has_value());
}

TEST_F(StartMenu, ItemsAreFoundByTheirTextsAndAWrongOneSaysWhatThereIs) {
    // The path is followed one part at a time: Programs has already opened when Games is not
    // found, so the message lists that popup's items and the menu is left open.
    EXPECT_EQ(run("start Programs/Games"),
              "error: no item \"Games\" in the menu (it has \"Ovira\", \"MS-DOS Prompt\")\n");
    // The menu closes with a click elsewhere, as a user closes it.
    ok("click 400 300");
    EXPECT_FALSE(taskbar().menu_open);
    // Help is an item without a popup, so a path that goes on below it has nowhere to look.
    EXPECT_EQ(run("start Help/More"), "error: 'Help' opened no menu\n");
    EXPECT_EQ(run("start"),
              "error: usage: start PATH (for example: start Programs/Ovira/Ovira Statistics)\n");
}

TEST_F(StartMenu, TheStartButtonOpensTheMenuAboveItAndASecondClickClosesIt) {
    const auto view = taskbar();
    // The middle of the button: with its top at 576 and its bottom at 598, y is 587. The same
    // point serves all three clicks, as the button does not move.
    const gdi::Point start{(view.start.left + view.start.right) / 2,
                           (view.start.top + view.start.bottom) / 2};
    ASSERT_TRUE(automation().click(start).ok());
    EXPECT_TRUE(taskbar().menu_open);
    // #32768 is the class Windows gives popup menus.
    const auto menu = window("#32768");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rect.left, 0);
    // A bottom from 561 to 575 puts the menu's end near the taskbar's top edge at 572, yet short
    // of the Start button, which begins at 576.
    EXPECT_LE(menu->rect.bottom, 575);
    EXPECT_GT(menu->rect.bottom, 560);
    // The banner down its left side, dark grey.
    const gdi::Surface shot = automation().frame();
    EXPECT_EQ(shot.color_at(menu->rect.left + 6, menu->rect.top + 10), gdi::Color(128, 128, 128));
    ASSERT_TRUE(automation().click(start).ok());
    EXPECT_FALSE(taskbar().menu_open);
    EXPECT_FALSE(window("#32768").has_value());
    // Escape closes it too.
    ASSERT_TRUE(automation().click(start).ok());
    ok("key ESCAPE");
    EXPECT_FALSE(taskbar().menu_open);
}

TEST_F(StartMenu, TheKeyboardWalksTheMenuAsInAnyMenu) {
    const auto view = taskbar();
    ASSERT_TRUE(automation()
                    .click({(view.start.left + view.start.right) / 2,
                            (view.start.top + view.start.bottom) / 2})
                    .ok());
    // Letters pick the item whose text has them after the ampersand. Ovira is the first item of
    // Programs, so a single DOWN reaches MS-DOS Prompt.
    ok("key P");     // &Programs opens its popup, its first item selected
    ok("key DOWN");  // MS-DOS Prompt
    ok("key ENTER");
    ok("wait-window tty");
    EXPECT_FALSE(taskbar().menu_open);
    ASSERT_TRUE(automation()
                    .click({(view.start.left + view.start.right) / 2,
                            (view.start.top + view.start.bottom) / 2})
                    .ok());
    ok("key U");  // Sh&ut Down...
    // 32770 is the dialog class, written here without the # that count() needs. The Run and Shut
    // Down dialogs share it, so the description is what tells them apart.
    ok("wait-window 32770");
    std::string description;
    ASSERT_TRUE(automation().dialog(description).ok());
    EXPECT_NE(description.find("Shut Down Windows"), std::string::npos) << description;
    // No keeps the session alive for the Ctrl+Esc steps below.
    ok("press No");
    ok("wait-gone 32770");
    // Ctrl+Esc opens it from the keyboard, whichever window has the keys.
    ok("key CTRL+ESCAPE");
    EXPECT_TRUE(taskbar().menu_open);
    ok("key R");  // &Run...
    ok("wait-window 32770");
    ASSERT_TRUE(automation().dialog(description).ok());
    EXPECT_NE(description.find("Run"), std::string::npos) << description;
}

TEST_F(StartMenu, RunStartsAProgramOfTheTableInTheFolderItNames) {
    ok("start Run...");
    ok("wait-window 32770");
    ok("type C:\\OVIRA95\\OVIMON.EXE");
    ok("key ENTER");
    ok("wait-window ovimon");
    // The folder comes from the typed path, while the task is known by the bare name, without
    // folder or extension.
    EXPECT_EQ(directory_of("ovimon"), "C:\\OVIRA95");
    EXPECT_EQ(count("#32770"), 0);
    // "command" is the MS-DOS Prompt, in the DOS prompt's directory.
    ok("start Run...");
    ok("wait-window 32770");
    ok("type command");
    ok("key ENTER");
    ok("wait-window tty");
    // The task is called "command" although its window's class is "tty", so the wait and this
    // lookup use different names.
    EXPECT_EQ(directory_of("command"), "C:\\");
}

TEST_F(StartMenu, RunWithAnUnknownNameSaysItCannotFindIt) {
    ok("start Run...");
    ok("wait-window 32770");
    ok("type nosuch");
    ok("press OK");
    ok("wait-window MessageBox");
    EXPECT_EQ(message_box_text(),
              "Cannot find the file 'nosuch' (or one of its components). Make sure the path and "
              "filename are correct and that all required libraries are available.");
    // The box is fetched again for its title, which repeats the name just as it was typed.
    const auto box = win16::find_message_box(session());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "nosuch");
    ok("press OK");
    ok("wait-gone MessageBox");
    EXPECT_EQ(session().running_tasks(), 1u);  // the shell alone
    // A folder that is not there is not found either.
    ok("start Run...");
    ok("wait-window 32770");
    ok("type C:\\NOWHERE\\OVIMON.EXE");
    ok("press OK");
    ok("wait-window MessageBox");
    const auto second = win16::find_message_box(session());
    ASSERT_TRUE(second);
    // OVIMON.EXE does start from C:\OVIRA95, so here it is the folder that makes the start fail.
    EXPECT_EQ(second->title, "C:\\NOWHERE\\OVIMON.EXE");
    EXPECT_NE(message_box_text().find("'C:\\NOWHERE\\OVIMON.EXE'"), std::string::npos);
}

TEST_F(StartMenu, OviraHelpAndHelpShowTheirHelpFilesContents) {
    // Looks for a part of the title, so anything else in the help window's caption does not
    // matter.
    const auto shown = [this](const std::string& title) {
        for (const auto& w : automation().list_windows()) {
            if (w.title.find(title) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    ok("start Programs/Ovira/Ovira Help");
    session().settle();
    EXPECT_TRUE(shown("Ovira Help")) << run("windows");
    ok("start Help");
    session().settle();
    EXPECT_TRUE(shown("Windows Help")) << run("windows");
}

TEST_F(StartMenu, HelpWithoutItsFileSaysSo) {
    // Removes the host file behind C:\WINDOWS\WINDOWS.HLP while Windows is already running, so the
    // absence has to be noticed when help is opened.
    std::filesystem::remove(c_drive() / "WINDOWS/WINDOWS.HLP");
    ok("start Help");
    ok("wait-window MessageBox");
    EXPECT_EQ(message_box_text(), "Cannot open the help file C:\\WINDOWS\\WINDOWS.HLP.");
}

TEST_F(StartMenu, OviraSetupStartsTheSetupProgram) {
    ok("start Programs/Ovira/Ovira Setup");
    session().settle();
    bool running = false;
    {
        session::BatonGuard guard(session().baton());
        for (const auto& task : session().tasks()) {
            // A task that has already finished does not count, so a setup program that started and
            // ended at once would fail the test.
            running = running || (!task->finished && task->program == "ovinst95");
        }
    }
    EXPECT_TRUE(running);
}

TEST_F(StartMenu, ShutDownEndsTheSessionAndReturnsToTheDosPrompt) {
    // A program is left open so that the shutdown has more than the shell to end.
    ok("start Programs/Ovira/Ovira Statistics");
    ok("wait-window ovimon");
    ok("start Shut Down...");
    ok("wait-window 32770");
    std::string description;
    ASSERT_TRUE(automation().dialog(description).ok());
    EXPECT_NE(description.find("Shut Down Windows"), std::string::npos) << description;
    EXPECT_NE(description.find("Shut down the computer?"), std::string::npos) << description;
    EXPECT_NE(description.find("Restart the computer?"), std::string::npos) << description;
    // No choice is pressed first, so Yes acts on the dialog's default, which is to shut down. What
    // the console prints while the session ends comes back as this command's output.
    const std::string said = ok("press Yes");
    EXPECT_NE(said.find("The Windows session has ended."), std::string::npos) << said;
    EXPECT_EQ(console_->windows(), nullptr);
    EXPECT_EQ(said.find("VIRA95.386"), std::string::npos) << said;  // no reboot
    EXPECT_EQ(console_->prompt(), "C:\\>");
}

TEST_F(StartMenu, RestartRebootsTheMachine) {
    bool again = false;
    // Set before the dialog is opened, because the reboot happens within "press Yes". The callback
    // refers to a local, so it must not run after this test's body.
    console_->set_after_reboot([&] { again = true; });
    ok("start Shut Down...");
    ok("wait-window 32770");
    // This press selects the restart; without it, Yes shuts down as in the test above.
    ok("press 21");
    const std::string said = ok("press Yes");
    EXPECT_NE(said.find("The Windows session has ended."), std::string::npos) << said;
    EXPECT_NE(said.find("VIRA95.386"), std::string::npos) << said;  // the driver loads again
    EXPECT_TRUE(again);
}

TEST_F(StartMenu, NoInShutDownLeavesEverythingRunning) {
    ok("start Shut Down...");
    ok("wait-window 32770");
    ok("press No");
    ok("wait-gone 32770");
    EXPECT_NE(console_->windows(), nullptr);
    // Asks the shell directly because its answer can be empty, whereas the fixture's taskbar()
    // returns a plain view.
    EXPECT_TRUE(shell::taskbar(session()).has_value());
}

}  // namespace

}  // namespace shell_test
