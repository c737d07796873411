/*
 * Tests the help text parser directly, then WinHelp from end to end. For the second part a machine
 * is booted with a help file and a small program whose window procedure calls WinHelp when it
 * receives a posted message. The results land in the global asked, which the test reads once the
 * session has settled, while Automation shows which windows exist and what is drawn. The requests
 * build on each other: a topic must be open before a second one can show that the window is
 * reused, and before quitting can close it.
 */
#include <gtest/gtest.h>

#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/win16/help_text.h"
#include "platform/win16/windows.h"
#include "platform/win16/winhelp.h"
#include "tests/support/test_machine.h"

namespace {

// The lines of a paragraph are joined with one space and a blank line becomes "\n\n", so "The
// drive" and "failed." read as one sentence. The line starting with a semicolon leaves no trace in
// the result.
TEST(HelpText, TopicsParagraphsAndErrors) {
    std::string error;
    const auto file = win16::parse_help_text(
        "; our help\r\n#TITLE Test Help\r\n#TOPIC 258 Certification Failed\r\nThe drive\r\n"
        "failed.\r\n\r\nTry again.\r\n#TOPIC 259 Passed\r\nAll good.\r\n",
        error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->title, "Test Help");
    ASSERT_EQ(file->topics.size(), 2u);
    EXPECT_EQ(file->find(258)->title, "Certification Failed");
    EXPECT_EQ(file->find(258)->body, "The drive failed.\n\nTry again.");
    EXPECT_EQ(file->find(259)->body, "All good.");
    EXPECT_EQ(file->find(1), nullptr);

    // Line numbers in the messages count from 1. The same error string serves every case, so the
    // parser has to replace its contents, not append to them.
    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {"#TOPIC x Title\n", "line 1: #TOPIC needs a context number"},
        {"#TOPIC 1 A\n#TOPIC 1 B\n", "line 2: topic 1 is there twice"},
        {"Hello\n#TOPIC 1 A\n", "line 1: text before the first #TOPIC"},
        {"#TOPIC 1 A\n#BOLD yes\n", "line 2: unknown statement #BOLD"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(win16::parse_help_text(c.text, error)) << c.text;
        EXPECT_EQ(error, c.expected);
    }
}

// Each field starts as the opposite of what the test expects, so a WinHelp call that never ran
// shows up as a failure.
struct Asked {
    BOOL shown = FALSE;
    BOOL missing = TRUE;
    BOOL quit = FALSE;
};
// Global because the window procedure and the program's entry point are plain functions that
// cannot reach the fixture.
Asked asked;

LRESULT asker_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_USER:
            // The posted wparam is the topic's context number, 258 or 259 here.
            asked.shown = WinHelp(window, "TEST.HLP", HELP_CONTEXT, wparam);
            return 0;
        case WM_USER + 1:
            asked.quit = WinHelp(window, "", HELP_QUIT, 0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int asker_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    // Runs before the program has a window, hence the owner of 0, and names a help file the
    // machine was not given.
    asked.missing = WinHelp(0, "NOWHERE.HLP", HELP_CONTEXT, 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = asker_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "Asker";
    RegisterClass(&wc);
    CreateWindow("Asker", "Asker", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, instance, nullptr);
    MSG msg;
    // GetMessage returns 0 on WM_QUIT, which the window procedure posts on WM_DESTROY.
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

class WinHelpTest : public testing_support::MachineTest {
  protected:
    void SetUp() override {
        boot(testing_support::MachineBuilder()
                 .file("WINDOWS/TEST.HLP",
                       "#TITLE Test Help\r\n#TOPIC 258 Certification Failed\r\n"
                       "The drive did not read the data file correctly.\r\n"
                       "#TOPIC 259 Certification Passed\r\nAll good.\r\n")
                 .program("asker", asker_main));
        testing_support::start_program(*session_, *machine_, "asker", SW_SHOW);
    }

    void ask(UINT message, WPARAM wparam) {
        {
            // The inner block ends the guard before settle() is called, so the baton is not held
            // while the session works through the message.
            session::BatonGuard guard(session_->baton());
            session_->post(session_->windows().find("Asker", nullptr), message, wparam, 0);
        }
        session_->settle();
    }
};

TEST_F(WinHelpTest, ContextOpensTheTopicAndQuitClosesIt) {
    session::Automation automation(*session_);
    EXPECT_EQ(asked.missing, FALSE);
    ask(WM_USER, 258);
    EXPECT_EQ(asked.shown, TRUE);
    auto help = automation.find_window("MS_WINHELP");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Test Help - Certification Failed");
    // The heading is drawn in black on white inside the window.
    const gdi::Surface frame = automation.frame();
    // Counts black pixels in a strip 200 wide and 30 high at the top left of the client area. A
    // lower bound of 50 proves that text was drawn without fixing the shape of the letters.
    int black = 0;
    for (int y = help->client.top; y < help->client.top + 30; ++y) {
        for (int x = help->client.left; x < help->client.left + 200; ++x) {
            black += frame.color_at(x, y) == gdi::Color(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(black, 50);
    EXPECT_EQ(frame.color_at(help->client.right - 3, help->client.bottom - 3),
              gdi::Color(255, 255, 255));

    ask(WM_USER, 259);
    help = automation.find_window("MS_WINHELP");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Test Help - Certification Passed");
    // The two are the asking program's own window and the help window; a second help window would
    // make three.
    EXPECT_EQ(automation.list_windows().size(), 2u) << "one help window, reused";

    ask(WM_USER + 1, 0);
    EXPECT_EQ(asked.quit, TRUE);
    // WinHelp returning TRUE does not show that the window has closed, so that is waited for
    // separately.
    EXPECT_TRUE(automation.wait_gone("MS_WINHELP", 1000).ok());
}

}  // namespace
