// The message box's sets of buttons: what each answers to a click, to Enter,
// to Escape and to a mnemonic letter.

#include "platform/win16/message_box.h"
#include "tests/platform/session/window_manager/wm_fixture.h"

namespace wm_test {
namespace {

// Works on the buttons as the message box itself reports them, with label and rectangle, where a
// dialog's description would give control lines.
class MessageBoxFamily : public WindowManagerTest {
  protected:
    HWND open_box(UINT type) {
        AppWindow app;
        app.rect = {20, 20, 320, 220};
        const HWND owner = start_app("a", app);
        post(owner, kShowBox, static_cast<WPARAM>(type));
        return owner;
    }

    // With no box open the list is empty, so a loop over it does nothing; a test that needs a
    // button has to notice that itself. The lookup comes before the baton is taken, the reading of
    // the buttons after.
    std::vector<win16::MessageBoxButton> buttons() {
        const auto box = win16::find_message_box(*session_);
        if (!box) {
            return {};
        }
        session::BatonGuard guard(session_->baton());
        return win16::message_box_buttons(*session_, box->handle);
    }

    // -1 stands for no answer yet, as it is no button's id.
    int16_t answer() {
        const auto& results = world().box_results;
        return results.empty() ? int16_t{-1} : results.back();
    }
};

TEST_F(MessageBoxFamily, EachStyleHasItsButtonsInOrder) {
    const struct {
        UINT type;
        std::vector<std::string> labels;
    } cases[] = {
        {MB_OK, {"OK"}},
        {MB_OKCANCEL, {"OK", "Cancel"}},
        {MB_YESNOCANCEL, {"Yes", "No", "Cancel"}},
        {MB_YESNO, {"Yes", "No"}},
        {MB_RETRYCANCEL, {"Retry", "Cancel"}},
        {MB_ABORTRETRYIGNORE, {"Abort", "Retry", "Ignore"}},
    };
    for (const auto& c : cases) {
        open_box(c.type);
        std::vector<std::string> labels;
        // Starting from 0, each button must begin to the right of where the last one ended. This
        // proves both the order on screen and that no two overlap.
        int previous_right = 0;
        for (const auto& button : buttons()) {
            labels.push_back(button.label);
            EXPECT_GT(button.rect.left, previous_right) << c.type;
            previous_right = button.rect.right;
        }
        EXPECT_EQ(labels, c.labels) << c.type;
        // Escape ends the boxes with a Cancel button and the one with OK alone. Yes/No and
        // Abort/Retry/Ignore stay up and need the click below.
        ASSERT_TRUE(automation_->key("ESCAPE").ok());
        if (win16::find_message_box(*session_)) {
            // Without Cancel, Escape does nothing; the first button ends it.
            const auto first = buttons().front().rect;
            ASSERT_TRUE(automation_->click({(first.left + first.right) / 2,
                                            (first.top + first.bottom) / 2})
                            .ok());
        }
        ASSERT_FALSE(win16::find_message_box(*session_)) << c.type;
        TearDown();
        SetUp();
    }
}

// The cases with a default button show that Enter follows it: with MB_DEFBUTTON2 the answer of
// OK/Cancel turns from IDOK to IDCANCEL. "TAB ENTER" moves from Yes to No and presses that.
TEST_F(MessageBoxFamily, AnswersByClickEnterEscapeAndMnemonic) {
    const struct {
        UINT type;
        const char* input;  // "click LABEL" or keys
        int16_t expected;
    } cases[] = {
        {MB_OKCANCEL, "click Cancel", IDCANCEL},
        {MB_OKCANCEL, "ENTER", IDOK},
        {MB_OKCANCEL, "ESCAPE", IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, "ENTER", IDCANCEL},
        {MB_YESNOCANCEL, "click No", IDNO},
        {MB_YESNOCANCEL, "ENTER", IDYES},
        {MB_YESNOCANCEL, "ESCAPE", IDCANCEL},
        {MB_YESNOCANCEL, "n", IDNO},
        {MB_YESNOCANCEL, "TAB ENTER", IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, "ENTER", IDCANCEL},
        {MB_YESNO, "y", IDYES},
        {MB_RETRYCANCEL, "r", IDRETRY},
        {MB_ABORTRETRYIGNORE, "i", IDIGNORE},
    };
    for (const auto& c : cases) {
        open_box(c.type);
        const std::string input = c.input;
        // rfind with position 0 looks at the start alone, so this is a test for the prefix. The
        // prefix has 6 characters, and substr(6) makes "No" of "click No".
        if (input.rfind("click ", 0) == 0) {
            // Stays false if no label matches, so a misspelt label in the table fails here.
            bool clicked = false;
            // The list was taken before the click, so the loop can go on after the box has closed.
            for (const auto& button : buttons()) {
                if (button.label == input.substr(6)) {
                    clicked = automation_->click({(button.rect.left + button.rect.right) / 2,
                                                  (button.rect.top + button.rect.bottom) / 2})
                                  .ok();
                }
            }
            EXPECT_TRUE(clicked) << input;
        } else {
            ASSERT_TRUE(automation_->key(input).ok()) << input;
        }
        EXPECT_FALSE(win16::find_message_box(*session_)) << c.type << " " << input;
        EXPECT_EQ(answer(), c.expected) << c.type << " " << input;
        TearDown();
        SetUp();
    }
}

// Yes/No offers no Cancel for Escape to stand for, so the key must leave the box as it was.
TEST_F(MessageBoxFamily, YesNoIgnoresEscape) {
    open_box(MB_YESNO);
    ASSERT_TRUE(automation_->key("ESCAPE").ok());
    EXPECT_TRUE(win16::find_message_box(*session_));
}

}  // namespace
}  // namespace wm_test
