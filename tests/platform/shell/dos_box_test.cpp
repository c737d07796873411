// The MS-DOS Prompt: a black 80 x 25 text window that runs the machine's
// DOS prompt, typed into as a user types.

#include <string>

#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "tests/platform/shell/shell_fixture.h"

namespace shell_test {

namespace {

class DosBox : public ShellFixture {
  protected:
    // Keeps the handle because lines() reads the window through it. The ASSERT leaves only this
    // helper; handle_ then keeps its old value.
    void open_prompt() {
        ok("start Programs/MS-DOS Prompt");
        ok("wait-window tty");
        const auto w = window("tty");
        ASSERT_TRUE(w);
        handle_ = w->handle;
    }
    // Types a line and Enter.
    void enter(const std::string& line) {
        ok("type " + line);
        ok("key ENTER");
    }
    // A window that has no text to give yields an empty list, the same as no lines; a test that
    // must tell the two apart calls dos_box_lines itself.
    [[nodiscard]] std::vector<std::string> lines() {
        return shell::dos_box_lines(session(), handle_).value_or(std::vector<std::string>{});
    }
    // Everything shown, a line feed after each line.
    [[nodiscard]] std::string text() {
        std::string all;
        for (const auto& line : lines()) {
            all += line + "\n";
        }
        return all;
    }
    HWND handle_ = 0;
};

TEST_F(DosBox, IsABlackTextWindowOf80By25InTheFixedFont) {
    open_prompt();
    const auto w = window("tty");
    EXPECT_EQ(w->title, "MS-DOS Prompt");
    const int width = w->client.right - w->client.left;
    const int height = w->client.bottom - w->client.top;
    // The client area must divide evenly into 80 columns and 25 rows, which makes the quotients
    // the size of one character cell: at least 7 x 12, so 560 x 300 or more.
    EXPECT_EQ(width % 80, 0);
    EXPECT_EQ(height % 25, 0);
    EXPECT_GE(width / 80, 7);
    EXPECT_GE(height / 25, 12);
    EXPECT_LE(w->rect.bottom, 572);
    const gdi::Surface shot = automation().frame();
    // The bottom right corner is far from the one line of text, so it shows the bare background.
    EXPECT_EQ(shot.color_at(w->client.right - 3, w->client.bottom - 3), gdi::Color(0, 0, 0));
    // The prompt in grey at the top left.
    bool ink = false;
    // Searches the first row of cells, 24 pixels across, for the exact grey. One such pixel is
    // enough, so the test does not depend on the shapes of the letters.
    for (int x = w->client.left; x < w->client.left + 24; ++x) {
        for (int y = w->client.top; y < w->client.top + height / 25; ++y) {
            ink = ink || shot.color_at(x, y) == gdi::Color(192, 192, 192);
        }
    }
    EXPECT_TRUE(ink);
    EXPECT_EQ(lines(), std::vector<std::string>{"C:\\>"});
    EXPECT_TRUE(button("MS-DOS Prompt")->active);
}

// Text as an 80-column screen shows it: tabs to stops of 8, long lines
// carried on to the next.
std::string on_screen(std::string_view text) {
    std::string shown;
    size_t column = 0;
    for (char c : text) {
        if (c == '\n') {
            shown += '\n';
            column = 0;
            continue;
        }
        // A tab fills up to the next multiple of 8: at column 5 it is 3 wide, at column 8 a full
        // 8.
        const size_t width = c == '\t' ? 8 - column % 8 : 1;
        for (size_t i = 0; i < width; ++i) {
            shown += c == '\t' ? ' ' : c;
            // The break comes as soon as the 80th column is filled, not when the next character
            // arrives. A line of exactly 80 characters followed by its own line feed therefore
            // leaves an empty line after it.
            if (++column == 80) {
                shown += '\n';
                column = 0;
            }
        }
    }
    return shown;
}

// SetUp reads the flag, and it runs after the constructor, so the constructor is early enough to
// keep Windows from starting.
class DosBoxBesideTheConsole : public DosBox {
  protected:
    DosBoxBesideTheConsole() { start_windows_ = false; }
};

TEST_F(DosBoxBesideTheConsole, RunsTheStatisticsToolWithTheSameTextTheConsolePrints) {
    // At the DOS prompt, before Windows, "run ovimon" runs the DOS tool.
    const std::string console_text = ok("run ovimon DEBUG");
    // Makes sure that the tool really printed its report; otherwise two equal error texts could
    // pass the comparison below.
    ASSERT_NE(console_text.find("CACHE Header"), std::string::npos) << console_text;
    ok("win");
    open_prompt();
    enter("ovimon DEBUG");
    const std::string shown = text();
    // The typed line after its prompt, the output as wrapped by the window, then the new prompt.
    // The last line feed is there because text() puts one after the prompt line too.
    const std::string expected = "C:\\>ovimon DEBUG\n" + on_screen(console_text) + "C:\\>\n";
    EXPECT_EQ(shown, expected);
}

TEST_F(DosBox, DirCdTypeAndDriveLettersWorkInItsOwnDirectory) {
    // 13 characters and a CR LF make 15 bytes, the size looked for in the dir listing below.
    testing_support::write_file(c_drive() / "OVIRA95/NOTE.TXT", "in the folder\r\n");
    open_prompt();
    enter("cd OVIRA95");
    enter("type NOTE.TXT");
    enter("dir");
    enter("D:");
    enter("C:");
    enter("Q:");
    enter("cd");
    const std::string shown = text();
    EXPECT_NE(shown.find("C:\\OVIRA95>type NOTE.TXT\nin the folder\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("NOTE     TXT         15"), std::string::npos) << shown;
    // Each drive keeps its own directory; a drive that is not there says so.
    EXPECT_NE(shown.find("C:\\OVIRA95>D:\nD:\\>C:\nC:\\OVIRA95>Q:\nno drive Q:\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("C:\\OVIRA95>cd\nC:\\OVIRA95\n"), std::string::npos) << shown;
    // The console's prompt did not move.
    EXPECT_EQ(console_->prompt(), "C:\\>");
}

TEST_F(DosBox, BadCommandsSayItAndBackspaceMends) {
    open_prompt();
    enter("nosuch");
    // Typed without enter(), since the line must stay open for the backspace to turn "dirx" into
    // "dir".
    ok("type dirx");
    ok("key BACKSPACE");
    ok("key ENTER");
    const std::string shown = text();
    EXPECT_NE(shown.find("C:\\>nosuch\nBad command or file name\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("C:\\>dir\n Volume in drive C"), std::string::npos) << shown;
}

// "if errorlevel 1" holds for an exit code of 1 or more, so with 0 only the "not" line echoes. The
// searches include the line feed in front, because the words also stand in the echoed command
// lines, after "echo ".
TEST_F(DosBox, TheExitCodeIsTheErrorlevel) {
    // The tool finds the driver and ends with 0.
    open_prompt();
    enter("ovimon");
    enter("if errorlevel 1 echo found nothing");
    enter("if not errorlevel 1 echo all well");
    const std::string shown = text();
    EXPECT_EQ(shown.find("\nfound nothing\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nall well\n"), std::string::npos) << shown;
}

TEST_F(DosBox, OnlyTheLast25LinesShowAndExitClosesIt) {
    open_prompt();
    // Each round adds the command line and its output: 30 lines, and 31 with the waiting prompt.
    // That lines() returns more than 25 shows that it also gives those scrolled out of the window,
    // and cls must drop them too.
    for (int i = 0; i < 15; ++i) {
        enter("echo line " + std::to_string(i));
    }
    EXPECT_GT(lines().size(), 25u);
    enter("cls");
    EXPECT_EQ(lines(), std::vector<std::string>{"C:\\>"});
    enter("exit");
    ok("wait-gone tty");
    EXPECT_FALSE(button("MS-DOS Prompt").has_value());
    // Asked directly, because lines() would turn the missing value into an empty list.
    EXPECT_FALSE(shell::dos_box_lines(session(), handle_).has_value());
}

TEST_F(DosBox, TwoPromptsKeepTheirOwnDirectories) {
    open_prompt();
    const HWND first = handle_;
    enter("cd OVIRA95");
    ok("start Programs/MS-DOS Prompt");
    // Waiting for a "tty" window would be met at once by the first prompt, so the session is left
    // to settle instead.
    session().settle();
    HWND second = 0;
    // Both windows have the same class, so the second is told apart by its handle.
    for (const auto& w : automation().list_windows()) {
        if (w.class_name == "tty" && w.handle != first) {
            second = w.handle;
        }
    }
    ASSERT_NE(second, 0);
    // From here lines() reads the second window, which must start at the root although the first
    // has moved to OVIRA95.
    handle_ = second;
    EXPECT_EQ(lines(), std::vector<std::string>{"C:\\>"});
    EXPECT_EQ(taskbar().buttons.size(), 2u);
}

}  // namespace

}  // namespace shell_test
