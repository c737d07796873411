// The console's Windows commands, driving a small program through input.

#include <gtest/gtest.h>

#include <sstream>

#include "pc/console.h"
#include "platform/gdi/png.h"
#include "platform/resources/resource_table.h"
#include "platform/win16/windows.h"
#include "tests/pc/console_fixture.h"
#include "tests/support/test_program.h"

namespace console_test {
// Drives a one-window program, the note, through console commands and checks both what the console
// prints and what the program did. Each test boots a fresh machine; win starts a session, whose
// setup registers note_main under the name note, and run note then opens its window. Menu choices
// reach note_proc as WM_COMMAND, and last_answer and note_ends carry results back to the tests.
// The wait commands stand between an action and the check that depends on it.
const ovira::resources::ResourceTable& note_resources();
}

namespace {

int16_t last_answer = 0;
int note_ends = 0;  // note_main returned

LRESULT note_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && wparam == 10) {
        last_answer = MessageBox(window, "Save the note?", "Note", MB_YESNOCANCEL);
        return 0;
    }
    // DestroyWindow leads to WM_DESTROY, whose PostQuitMessage ends the message loop, so this
    // choice lets note_main run to its end.
    if (message == WM_COMMAND && wparam == 12) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int note_main(HINSTANCE instance, HINSTANCE previous, char*, int16_t show) {
    // Under Win16 the instances of a program share its window classes, so only the first one, with
    // no previous instance, registers the class.
    if (previous == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = note_proc;
        wc.hInstance = instance;
        // A system colour used as a class brush is given as its index plus one, so that no colour
        // reads as a null brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Note";
        wc.lpszMenuName = "NOTEMENU";
        RegisterClass(&wc);
    }
    // Position 100,100 and size 300 by 200 give the rectangle (100,100)-(400,300), on which the
    // tests' click and pixel positions rest.
    HWND window = CreateWindow("Note", "A note", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 100, 100,
                               300, 200, 0, 0, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    testing_support::message_loop();
    ++note_ends;
    return 0;
}

class WindowsCommands : public pc_test::ConsoleFixture {
  protected:
    void SetUp() override {
        // A failed ASSERT inside boot() returns only from boot(); this wrapper ends SetUp too,
        // before console_ is used.
        ASSERT_NO_FATAL_FAILURE(boot(testing_support::MachineBuilder()));
        // The window lists and pictures here are of the note alone.
        console_->set_start_shell(false);
        console_->set_windows_setup([](session::Session& session) {
            session.register_program("note", note_main, &console_test::note_resources());
        });
    }
};

TEST_F(WindowsCommands, NeedWindowsRunningFirst) {
    for (const char* line : {"windows", "wait-window Note", "click 1 1", "key ENTER",
                             "screenshot x.png"}) {
        EXPECT_EQ(run(line), "error: Windows is not running (start it with win)\n") << line;
    }
    EXPECT_EQ(run("win"), "Windows started (95), headless\n");
    EXPECT_EQ(run("win"), "error: Windows is running already\n");
}

TEST_F(WindowsCommands, RebootEndsTheWindowsSessionAsExitWindowsDoes) {
    run("win");
    run("run note");
    ASSERT_EQ(run("wait-window Note 1000"), "");
    // The counter is global, and other tests in the same process may have raised it.
    note_ends = 0;
    const std::string rebooted = run("reboot");
    EXPECT_EQ(rebooted.rfind("The Windows session has ended.\n", 0), 0u) << rebooted;
    EXPECT_EQ(note_ends, 1) << "the program left its message loop";
    EXPECT_EQ(console_->windows(), nullptr);
    EXPECT_EQ(run("windows"), "error: Windows is not running (start it with win)\n");
    EXPECT_EQ(run("win"), "Windows started (95), headless\n");
    EXPECT_EQ(run("windows"), "") << "nothing of the old session is left";
}

TEST_F(WindowsCommands, KeyTakesKeyNamesAndSingleLettersOnly) {
    run("win");
    const std::string unknown = " (keys: ENTER, ESCAPE, TAB, SPACE, F1 to F12, LEFT, A, 1 ..., "
                                "with SHIFT+, CTRL+, ALT+; type TEXT types text)\n";
    // A line may name several keys, and each must be known: ENTER before nosuch does not save the
    // line. A modifier alone, as in ALT+, is no key.
    const struct {
        const char* line;
        std::string said;
    } cases[] = {
        {"key FOO", "error: unknown key FOO" + unknown},
        {"key F99", "error: unknown key F99" + unknown},
        {"key +", "error: unknown key +" + unknown},
        {"key ALT+", "error: unknown key ALT+" + unknown},
        {"key ENTER nosuch", "error: unknown key nosuch" + unknown},
        {"key ENTER", ""},
        {"key escape", ""},
        {"key SHIFT+TAB ALT+F F1", ""},
        {"key y 7", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.said) << c.line;
    }
}

TEST_F(WindowsCommands, RunStartsAWindowsProgramThatTheCommandsSeeAndClose) {
    run("win");
    EXPECT_EQ(run("run note"), "");
    EXPECT_EQ(run("wait-window Note 1000"), "");
    const std::string list = run("windows");
    EXPECT_NE(list.find("Note           \"A note\""), std::string::npos) << list;
    EXPECT_NE(list.find("(100,100)-(400,300)"), std::string::npos) << list;
    // The close box sits at the right end of the caption.
    EXPECT_EQ(run("click 388 110"), "");
    EXPECT_EQ(run("wait-gone Note 1000"), "");
    EXPECT_EQ(run("windows"), "");
}

TEST_F(WindowsCommands, WaitsGiveAClearErrorAtTheirLimit) {
    run("win");
    const uint32_t before = machine_->clock().now_ms();
    EXPECT_EQ(run("wait-window Nothing 2500"), "error: no window of class Nothing after 2500 ms\n");
    // The wait runs on the machine's clock, so the elapsed time is exactly 2500 ms and not merely
    // at least that.
    EXPECT_EQ(machine_->clock().now_ms() - before, 2500u);
    EXPECT_EQ(run("wait-window Nothing soon"), "error: 'soon' is not a time in milliseconds\n");
}

TEST_F(WindowsCommands, ScreenshotShowsTheTealDesktopAndTheWindow) {
    run("win");
    run("run note");
    run("wait-window Note");
    const auto file = dir_.path() / "shot.png";
    EXPECT_EQ(run("screenshot " + file.string()), "wrote " + file.string() + "\n");
    std::string error;
    const auto shot = gdi::read_png(file, error);
    ASSERT_TRUE(shot) << error;
    // The desktop is sampled at (5,5), outside the window that starts at 100,100; (200,200) falls
    // in the client area and (300,112) lies 12 pixels below the top edge.
    EXPECT_EQ(shot->color_at(5, 5), gdi::Color(0, 128, 128));
    EXPECT_EQ(shot->color_at(200, 200), gdi::Color(255, 255, 255));  // COLOR_WINDOW client
    EXPECT_EQ(shot->color_at(300, 112), gdi::Color(0, 0, 128));      // the active caption
}

TEST_F(WindowsCommands, TypePrintsFilesAtTheDosPromptAndTypesKeysUnderWindows) {
    testing_support::write_file(machine_->folder() / "drives/c/NOTE.TXT", "written\r\n");
    EXPECT_EQ(run("type C:\\NOTE.TXT"), "written\r\n");
    run("win");
    run("run note");
    run("wait-window Note");
    // With Windows running the same words are typed as keys, so the file is not printed.
    EXPECT_EQ(run("type C:\\NOTE.TXT"), "");
}

TEST_F(WindowsCommands, MenusAndMessageBoxesAreDrivenByTheirNames) {
    run("win");
    run("run note");
    run("wait-window Note");
    EXPECT_EQ(run("menu-state Note 11"), "\"&Greyed\" greyed, not checked\n");
    EXPECT_EQ(run("menu Note 11"), "error: menu item 11 is greyed\n");
    EXPECT_EQ(run("menu Note File/Ask..."), "");
    EXPECT_EQ(run("wait-window MessageBox 1000"), "");
    EXPECT_EQ(run("press Maybe"), "error: no button 'Maybe'\n");
    EXPECT_EQ(run("press No"), "");
    EXPECT_EQ(run("wait-gone MessageBox 1000"), "");
    // note_proc stores the answer when MessageBox returns, hence the wait for the box to go before
    // this check.
    EXPECT_EQ(last_answer, IDNO);
    EXPECT_EQ(run("menu Note &File/E&xit"), "");
    EXPECT_EQ(run("wait-gone Note 1000"), "");
}

TEST_F(WindowsCommands, UnknownWindowsProgramFallsBackToTheDosTable) {
    run("win");
    // The fixture was built with an empty DOS program table, so nothing follows "programs:" in the
    // message.
    EXPECT_EQ(run("run nothing"), "error: no program 'nothing' (programs:)\n");
}

}  // namespace
