// The message dialogs of the program: each opens with its texts through
// the mark-up, answers with the button's id, opens its help context, takes
// a caller's run-time text and centres over the newest window.

#include <string>
#include <vector>

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "dialogs/message_dialog.h"
#include "tests/dialogs/markup/markup_fixture.h"

namespace markup_test {
namespace {

// A push button the dialog must hold. Its id doubles as the answer the dialog gives when that
// button closes it, and its text is the label the tests press it by.
struct Button {
    int16_t id;
    const char* text;
};

// What one message dialog must look like and do. The context is handed to the dialog when it opens
// and must come back as the topic number in the Help window's title.
struct MessageCase {
    const char* name;
    const char* caption;
    int16_t context;
    std::vector<Button> buttons;
    // A list of pairs and not a map, because ids can repeat: M_45 has two statics with id 100, and
    // only their position tells them apart.
    std::vector<std::pair<int16_t, const char*>> statics;  // in creation order
};

// Built on the first call and then shared by reference between the tests that loop over it. A text
// of " " marks a static that shows nothing until a caller supplies run-time text, as in M_21 and
// M_45.
const std::vector<MessageCase>& message_cases() {
    static const std::vector<MessageCase> cases = {
        {"M_224",
         "Certification Passed!",
         259,
         {{1, "Ok"}, {3, "Help"}},
         {{100,
           "Congratulation!  Your CD-ROM drive appears to function properly.  For more "
           "information, press the 'Help' button."}}},
        {"M_223",
         "Certification Failed!",
         258,
         {{1, "Ok"}, {3, "Help"}},
         {{100,
           "Certification failed!  Please press the 'Help' button for suggestions on how to "
           "correct the problem."},
          {101, "Ovira^ cannot be installed for this drive."}}},
        {"M_210",
         "CD-ROM Drive Not Found!",
         230,
         {{1, "OK"}, {3, "Help"}},
         {{100,
           "The CD-ROM drive could not be found!  Your system may be configured "
           "incorrectly."}}},
        {"M_16",
         "GlobalDosAlloc Failed!",
         123,
         {{1, "OK"}, {3, "Help"}},
         {{100,
           "The system ran out of DOS memory.  Press the 'Help' button for more "
           "information."}}},
        {"M_20",
         "Insert Ovira CD",
         127,
         {{1, "OK"}, {3, "Help"}, {2, "Cancel"}},
         {{100, "Please insert your Ovira^ CD, and then press the OK button."}}},
        {"M_21", "Insert CD-ROM", 128, {{1, "OK"}, {3, "Help"}, {2, "Cancel"}}, {{100, " "}}},
        {"M_45",
         "Are You Sure That Is The Right Disc?",
         152,
         {{1, "OK"}, {3, "Help"}, {2, "Cancel"}},
         {{100, " "},
          {100,
           "@ff0000If you are sure that you have inserted the correct disc, it is possible "
           "that there are multiple versions of your CD. Press the Help button for more "
           "information on this."}}},
        {"M_22",
         "Could Not Read CD-ROM!",
         129,
         {{1, "Retry"}, {3, "Help"}, {2, "Cancel"}},
         {{100,
           "The Ovira^ CD could not be read.  Make sure that the Ovira^ CD is in the drive "
           "and the door is closed, and then try the command again.  If the CD is in the "
           "drive, try ejecting it and putting it back."}}},
        {"M_217",
         "Certification Failed!",
         252,
         {{1, "OK"}, {3, "Help"}},
         {{100,
           "The CD-ROM drive did not pass certification.  Press 'Help' for suggestions on "
           "correcting the problem."}}},
    };
    return cases;
}

class MessageDialogTest : public MarkupTest {
  protected:
    // The lookup runs on the program's task and writes its result through the reference, so the
    // lambda must have finished before on_task returns here. An empty optional means the control
    // has no entry in the mark-up table.
    std::optional<std::string> captured(HWND control) {
        std::optional<std::string> text;
        on_task(world().main, [&](HWND) { text = captured_text(control); });
        return text;
    }
    // Copies the used part of the program's window stack, oldest first: the main window is at the
    // front and the newest dialog at the back.
    std::vector<HWND> stack() {
        std::vector<HWND> windows;
        on_task(world().main, [&](HWND) {
            windows.assign(dialogs::window_stack, dialogs::window_stack + dialogs::window_count);
        });
        return windows;
    }
    // Returns a copy of the entry, since the list it is found in lives only for the loop. A handle
    // that is not listed gives nullopt, which is how a test can tell whether a window still
    // exists.
    std::optional<session::WindowInfo> window(HWND handle) {
        for (const session::WindowInfo& w : automation_->list_windows()) {
            if (w.handle == handle) {
                return w;
            }
        }
        return std::nullopt;
    }
};

// A press ends the dialog, so each one is opened anew for every button that closes it. M_20 opens
// twice, answering 1 for OK and then 2 for Cancel; M_224 opens once.
TEST_F(MessageDialogTest, EachOpensWithItsTextsAndAnswersWithItsButtons) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.name);
        for (const Button& closing : c.buttons) {
            // Help leaves the dialog open and gives no answer, so it cannot take part in this
            // loop.
            if (closing.id == dialogs::kHelpButton) {
                continue;
            }
            // Answers pile up over successive dialogs; without clearing, the comparison with a
            // single id below would fail from the second round on.
            world().results.clear();
            show(c.name, c.context);
            const session::DialogInfo d = dialog();
            ASSERT_EQ(d.caption, c.caption);
            for (const Button& b : c.buttons) {
                const session::ControlInfo* button = find(d, b.id);
                ASSERT_NE(button, nullptr) << b.id;
                EXPECT_EQ(button->text, b.text);
            }
            // Statics are matched to the expected ones by position, because a lookup by id would
            // find the same control twice in M_45.
            size_t nth_static = 0;
            const gdi::Surface frame = automation_->frame();
            const gdi::Color background = face();
            for (const session::ControlInfo& control : d.controls) {
                if (control.class_name != "STATIC") {
                    continue;
                }
                // Stops the test at a surplus static before the index runs past the end of the
                // vector. A missing static is caught by the count after the loop.
                ASSERT_LT(nth_static, c.statics.size());
                const auto& [id, text] = c.statics[nth_static++];
                EXPECT_EQ(control.id, id);
                EXPECT_EQ(control.text, "") << "drawn by the mark-up, not by the control";
                EXPECT_EQ(captured(control.handle), std::string(text));
                // Checks both directions: M_21's " " must leave its area without ink, and a real
                // sentence must leave some.
                EXPECT_EQ(ink_in(frame, control.rect, background).empty(), std::string(text) == " ")
                    << text;
            }
            EXPECT_EQ(nth_static, c.statics.size());
            // The dialog is on the stack only while it is open; after the press the main window
            // must be alone there again.
            EXPECT_EQ(stack(), (std::vector<HWND>{world().main, d.handle}));

            ASSERT_TRUE(automation_->press(closing.text));
            EXPECT_EQ(world().results, std::vector<int16_t>{closing.id});
            EXPECT_EQ(stack(), std::vector<HWND>{world().main});
        }
    }
}

TEST_F(MessageDialogTest, HelpOpensTheDialogsContextAndLeavesItOpen) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.name);
        world().results.clear();
        show(c.name, c.context);
        const session::DialogInfo d = dialog();
        ASSERT_TRUE(automation_->press("Help"));
        const auto help = automation_->find_window("MS_WINHELP");
        ASSERT_TRUE(help);
        EXPECT_EQ(help->title, "Ovira Help - Topic " + std::to_string(c.context));
        EXPECT_TRUE(window(d.handle)) << "the dialog stays open";
        EXPECT_TRUE(world().results.empty());
        // Sends the command of button 1 directly. Every case has that id, while its label varies
        // between "Ok", "OK" and "Retry".
        post(d.handle, WM_COMMAND, 1);
        EXPECT_EQ(world().results, std::vector<int16_t>{1});
        EXPECT_EQ(world().help_used, 1) << "the exit must tell Help to quit";
    }
}

// Neither way of closing presses a button, yet both must give 2, the id of Cancel. The two answers
// collect in one list, so it also shows that each dialog answered exactly once.
TEST_F(MessageDialogTest, CloseAndEscapeAnswerLikeCancel) {
    show("M_20", 127);
    post(dialog().handle, WM_CLOSE);
    show("M_20", 127);
    ASSERT_TRUE(automation_->key("ESCAPE"));
    EXPECT_EQ(world().results, (std::vector<int16_t>{2, 2}));
    EXPECT_EQ(world().help_used, 0);
}

TEST_F(MessageDialogTest, RunTimeTextGoesToTheFirstStaticAndIsUsedOnce) {
    show("M_21", 128, "@0000ffPlease insert the disc \"Titles\" into drive E:.");
    session::DialogInfo d = dialog();
    const session::ControlInfo* text = find(d, 100);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(captured(text->handle),
              std::string("@0000ffPlease insert the disc \"Titles\" into drive E:."));
    const Ink blue = ink_in(automation_->frame(), text->rect, face());
    EXPECT_GT(blue.count, 0);
    // The "@0000ff" prefix means RGB(0, 0, 255), and no drawn pixel may have another colour.
    EXPECT_EQ(blue.of(RGB(0, 0, 255)), blue.count);
    // Starts as a non-null pointer, so the null check below can pass only if the program's value
    // was really read.
    const char* pending = "not read";
    on_task(world().main, [&](HWND) { pending = dialogs::pending_text; });
    EXPECT_EQ(pending, nullptr) << "consumed by the dialog";
    ASSERT_TRUE(automation_->press("Cancel"));

    // The next dialog shows its own blank again.
    show("M_21", 128);
    // The old snapshot describes the closed dialog, so a new one is taken and static 100 is looked
    // up in it again.
    d = dialog();
    EXPECT_EQ(captured(find(d, 100)->handle), std::string(" "));
    EXPECT_TRUE(ink_in(automation_->frame(), find(d, 100)->rect, face()).empty());
    ASSERT_TRUE(automation_->press("OK"));
    EXPECT_EQ(world().results, (std::vector<int16_t>{2, 1}));
}

TEST_F(MessageDialogTest, RunTimeTextOfTheDiscCheckIsAboveTheRedNotice) {
    show("M_45", 152, "The disc in drive E: is \"Atlas\".");
    const session::DialogInfo d = dialog();
    // Both statics have id 100, so the last argument picks the first or the second. The run-time
    // text must land in the first and leave the notice as it was.
    const session::ControlInfo* upper = find(d, 100, 0);
    const session::ControlInfo* notice = find(d, 100, 1);
    ASSERT_TRUE(upper != nullptr && notice != nullptr);
    EXPECT_LT(upper->rect.top, notice->rect.top);
    EXPECT_EQ(captured(upper->handle), std::string("The disc in drive E: is \"Atlas\"."));
    const gdi::Surface frame = automation_->frame();
    const Ink plain = ink_in(frame, upper->rect, face());
    const Ink red = ink_in(frame, notice->rect, face());
    EXPECT_GT(plain.count, 0);
    EXPECT_EQ(plain.of(RGB(0, 0, 0)), plain.count) << "the default colour";
    EXPECT_GT(red.count, 0);
    EXPECT_EQ(red.of(RGB(255, 0, 0)), red.count);
}

TEST_F(MessageDialogTest, CentresOverTheNewestWindow) {
    const auto centre = [](const RECT& r) {
        return std::pair<int, int>{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    // One pixel of slack absorbs the integer halving. A box 301 wide at 169 in a window spanning 0
    // to 640 has its centre at 319, not 320.
    const auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
        return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
    };
    const auto main = window(world().main);
    ASSERT_TRUE(main);
    show("M_210", 230);
    const auto over_main = window(dialog().handle);
    ASSERT_TRUE(over_main);
    EXPECT_TRUE(near(centre(over_main->rect), centre(main->rect)));
    ASSERT_TRUE(automation_->press("OK"));

    // Over another dialog, moved away from the main window's centre.
    open("CHILDREN");
    const HWND other = dialog().handle;
    // Only the corner moves; width and height are worked out from the current rectangle and passed
    // back unchanged.
    on_task(other, [](HWND dialog) {
        RECT r;
        GetWindowRect(dialog, &r);
        MoveWindow(dialog, 420, 300, static_cast<int16_t>(r.right - r.left),
                   static_cast<int16_t>(r.bottom - r.top), TRUE);
    });
    const auto moved = window(other);
    ASSERT_TRUE(moved);
    // Filled in only when the message dialog returns, which happens at the press further down, so
    // it has to outlive the on_task call.
    int16_t answer = 0;
    on_task(other, [&](HWND) { answer = dialogs::ShowMessageDialog("M_20", 127); });
    const session::DialogInfo message = dialog();
    ASSERT_EQ(message.caption, "Insert Ovira CD");
    const auto over_dialog = window(message.handle);
    ASSERT_TRUE(over_dialog);
    EXPECT_TRUE(near(centre(over_dialog->rect), centre(moved->rect)));
    // Proves that the move made a difference: were the two centres close together, the check above
    // would also pass for a dialog centred over the main window.
    EXPECT_FALSE(near(centre(over_dialog->rect), centre(main->rect)));
    EXPECT_EQ(stack(), (std::vector<HWND>{world().main, other, message.handle}));
    ASSERT_TRUE(automation_->press("Cancel"));
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(stack(), (std::vector<HWND>{world().main, other}));
}

// With no template nothing opens, so the answer -1 arrives without a press. The stack must hold
// just the main window, but the help context keeps the 1 that was passed in.
TEST_F(MessageDialogTest, MissingTemplateAnswersMinusOneAndLeavesTheStack) {
    show("M_999", 1, "never shown");
    EXPECT_EQ(world().results, std::vector<int16_t>{-1});
    EXPECT_EQ(stack(), std::vector<HWND>{world().main});
    int16_t context = 0;
    on_task(world().main, [&](HWND) { context = dialogs::current_help_context; });
    EXPECT_EQ(context, 1);
}

TEST_F(MessageDialogTest, HourglassOfAWaitReturnsWhenTheDialogCloses) {
    on_task(world().main, [](HWND) { dialogs::BeginWaitCursor(); });
    show("M_217", 252);
    // Replaces the hourglass while the dialog is open, so that finding it afterwards shows that
    // closing the dialog brought it back.
    on_task(world().main, [](HWND) { SetCursor(LoadCursor(0, IDC_ARROW)); });
    ASSERT_TRUE(automation_->press("OK"));
    bool waiting = false;
    on_task(world().main, [&](HWND) {
        // Read before the wait is ended. Handles can be compared because LoadCursor gives the same
        // shared handle for a system cursor each time.
        waiting = GetCursor() == LoadCursor(0, IDC_WAIT);
        dialogs::EndWaitCursor();
    });
    EXPECT_TRUE(waiting);
}

}  // namespace
}  // namespace markup_test
