// The controls of a dialog driven by the mouse and the keys: buttons, radio
// groups, the sorted list box, the drop-down combo box and the edit.

#include "tests/platform/win16/dialogs/dialog_fixture.h"

#include "platform/gdi/png.h"

namespace dialogs_test {
namespace {

TEST_F(DialogTest, SortedListBoxAddsInCaseInsensitiveOrder) {
    open("CONTROLS");
    // pear, Apple, banana, cherry, date, Elder, fig, grape: each answer is
    // the index among those added before it.
    EXPECT_EQ(world().add_answers, (std::vector<LRESULT>{0, 0, 1, 2, 3, 4, 5, 6}));
    // Sorting by character code would put "Elder" straight after "Apple", ahead of the small
    // letters.
    EXPECT_EQ(control(300).items, (std::vector<std::string>{"Apple", "banana", "cherry", "date",
                                                            "Elder", "fig", "grape", "pear"}));
    // Adding strings selects nothing, and -1 stands for no selection.
    EXPECT_EQ(control(300).selection, -1);
}

TEST_F(DialogTest, ListBoxMessagesAnswerAsWindowsDoes) {
    open("CONTROLS");
    std::vector<LRESULT> got;
    char text[32] = {};
    // The messages form one sequence: each answer depends on the state the earlier ones left, so a
    // line added or moved changes those after it.
    in_dialog([&](HWND d) {
        const auto send = [&](UINT m, WPARAM w, LPARAM l) {
            return SendDlgItemMessage(d, 300, m, w, l);
        };
        got.push_back(send(LB_GETCURSEL, 0, 0));                // none: LB_ERR
        got.push_back(send(LB_GETCOUNT, 0, 0));                 // 8
        got.push_back(send(LB_SETCURSEL, 2, 0));                // 2
        got.push_back(send(LB_GETCURSEL, 0, 0));                // 2
        got.push_back(send(LB_SETITEMDATA, 2, 0x12345678));     // 0
        got.push_back(send(LB_GETITEMDATA, 2, 0));              // 0x12345678
        got.push_back(send(LB_GETTEXTLEN, 2, 0));               // "cherry": 6
        got.push_back(send(LB_GETTEXT, 2, PtrToLParam(text)));  // 6
        // A start of -1 searches from the top. The match is on the beginning of the item and
        // ignores case, so "EL" finds "Elder" at 4.
        got.push_back(send(LB_FINDSTRING, static_cast<WPARAM>(-1), PtrToLParam("EL")));  // 4
        // LB_INSERTSTRING puts the string where it is told even in a sorted list. "cherry" moves
        // from 2 to 3 and the selection moves with it.
        got.push_back(send(LB_INSERTSTRING, 0, PtrToLParam("zz")));  // 0, unsorted
        got.push_back(send(LB_GETCURSEL, 0, 0));                     // moved on: 3
        // Deletes the selected item itself: nine items become eight, and no neighbour inherits the
        // selection.
        got.push_back(send(LB_DELETESTRING, 3, 0));                  // 8 left
        got.push_back(send(LB_GETCURSEL, 0, 0));                     // gone: LB_ERR
        got.push_back(send(LB_GETTEXTLEN, 40, 0));                   // LB_ERR
        got.push_back(send(LB_SETCURSEL, 40, 0));                    // LB_ERR
        // Five rows fit, so with eight items the highest possible top index is 8 - 5 = 3, and the
        // 5 asked for is cut down to that.
        got.push_back(send(LB_SETTOPINDEX, 5, 0));                   // 0
        got.push_back(send(LB_GETTOPINDEX, 0, 0));                   // 3: the list stays full
        got.push_back(send(LB_RESETCONTENT, 0, 0));                  // 0
        got.push_back(send(LB_GETCOUNT, 0, 0));                      // 0
    });
    EXPECT_EQ(got, (std::vector<LRESULT>{LB_ERR, 8, 2, 2, 0, 0x12345678, 6, 6, 4, 0, 3, 8, LB_ERR,
                                         LB_ERR, LB_ERR, 0, 3, 0, 0}));
    EXPECT_STREQ(text, "cherry");
}

TEST_F(DialogTest, ListBoxSelectsByClickKeysAndScrollBar) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->select(300, "banana"));
    EXPECT_EQ(control(300).selection, 1);
    // One click, one notification: the selection must not be reported twice.
    EXPECT_EQ(commands_of(300).size(), 1u);
    EXPECT_EQ(commands_of(300).at(0).code, LBN_SELCHANGE);
    // The keys go to the list because the click above gave it the focus; two steps lead from 1 to
    // 3.
    ASSERT_TRUE(automation_->key("DOWN DOWN"));
    EXPECT_EQ(control(300).selection, 3);
    ASSERT_TRUE(automation_->key("END"));
    EXPECT_EQ(control(300).selection, 7);
    EXPECT_GT(control(300).top_index, 0) << "the end scrolled into view";
    ASSERT_TRUE(automation_->key("HOME"));
    EXPECT_EQ(control(300).selection, 0);
    EXPECT_EQ(control(300).top_index, 0);
    ASSERT_TRUE(automation_->select(300, "pear"));  // scrolls with the arrow first
    EXPECT_EQ(control(300).selection, 7);
    EXPECT_EQ(automation_->select(300, "kiwi").error, "control 300 has no item 'kiwi'");
}

TEST_F(DialogTest, ComboDropDownIsChosenFromByClicks) {
    open("CONTROLS");
    EXPECT_EQ(control(400).text, "One");
    ASSERT_TRUE(automation_->select(400, "Three"));
    // Read once after the choice, so index, text and closed state come from the same moment.
    const session::ControlInfo combo = control(400);
    EXPECT_EQ(combo.selection, 2) << "the list keeps the order added";
    EXPECT_FALSE(combo.dropped);
    EXPECT_EQ(combo.text, "Three");
    ASSERT_EQ(commands_of(400).empty(), false);
    EXPECT_EQ(commands_of(400).back().code, CBN_CLOSEUP);
    // CBN_CLOSEUP was the last notification, so a CBN_SELCHANGE found here came before it.
    bool changed = false;
    for (const Command& c : commands_of(400)) {
        changed = changed || c.code == CBN_SELCHANGE;
    }
    EXPECT_TRUE(changed);
}

TEST_F(DialogTest, ComboOpensWithAltDownAndEnterChooses) {
    open("CONTROLS");
    // The focus starts in the edit 200; four Tabs lead through the check box, the radio group,
    // which counts as one stop, and the list to the combo box.
    ASSERT_TRUE(automation_->key("TAB TAB TAB TAB"));
    ASSERT_EQ(focus_id(), 400);
    ASSERT_TRUE(automation_->key("ALT+DOWN"));
    EXPECT_TRUE(control(400).dropped);
    // From "One" two steps down reach "Three". Enter must be used up by the open list, as in a
    // dialog it would otherwise press the default button.
    ASSERT_TRUE(automation_->key("DOWN DOWN ENTER"));
    EXPECT_FALSE(control(400).dropped);
    EXPECT_EQ(control(400).text, "Three");
    // Up moves the highlight to "Two", so Escape has a change to throw away.
    ASSERT_TRUE(automation_->key("ALT+DOWN UP ESCAPE"));
    EXPECT_EQ(control(400).text, "Three") << "Escape keeps the old choice";
    EXPECT_EQ(world().results.size(), 0u) << "Escape in the list does not close the dialog";
}

TEST_F(DialogTest, ArrowsMoveWithinTheRadioGroupCheckingAsTheyGo) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->key("TAB TAB"));
    ASSERT_EQ(focus_id(), 211);
    ASSERT_TRUE(automation_->key("DOWN"));
    EXPECT_EQ(focus_id(), 212);
    EXPECT_EQ(control(212).check, 1);
    EXPECT_EQ(control(211).check, 0);
    // From 212 the first step goes to 213 and the second wraps to 211.
    ASSERT_TRUE(automation_->key("DOWN DOWN"));
    EXPECT_EQ(focus_id(), 211) << "the group wraps round and stops before the list";
    // Wraps the other way, from the first button back to the last.
    ASSERT_TRUE(automation_->key("UP"));
    EXPECT_EQ(control(213).check, 1);
}

TEST_F(DialogTest, ClickingAButtonNotifiesBnClickedWithItsHandle) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->press("Save a copy"));
    // The second press brings the automatic check box from 1 back to 0 and must notify just like
    // the first.
    ASSERT_TRUE(automation_->press("Save a copy"));
    const std::vector<Command> clicks = commands_of(201);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].code, BN_CLICKED);
    EXPECT_EQ(clicks[0].control, control(201).handle);
    EXPECT_EQ(control(201).check, 0) << "the second click unchecked it";
    ASSERT_TRUE(automation_->press("Green"));
    EXPECT_EQ(control(212).check, 1);
    EXPECT_EQ(control(211).check, 0);
}

TEST_F(DialogTest, SpacePressesTheFocusedButton) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->key("TAB SPACE"));
    EXPECT_EQ(control(201).check, 1);
}

TEST_F(DialogTest, EditTypingReplacesTheSelectionWithinTheLimit) {
    world().limit = 6;
    open("CONTROLS");
    ASSERT_TRUE(automation_->type("hello"));
    EXPECT_EQ(control(200).text, "hello");
    // Selects "he" from the start, so the typed J replaces both letters and leaves "Jllo".
    ASSERT_TRUE(automation_->key("HOME SHIFT+RIGHT SHIFT+RIGHT"));
    ASSERT_TRUE(automation_->type("J"));
    EXPECT_EQ(control(200).text, "Jllo");
    // Backspace at the end leaves "Jll", and Delete at the start then takes the J.
    ASSERT_TRUE(automation_->key("END BACKSPACE HOME DELETE"));
    EXPECT_EQ(control(200).text, "ll");
    // The caret stands before "ll", and six less two leaves room for four letters: a to d go in
    // and the rest are refused.
    ASSERT_TRUE(automation_->type("abcdefgh"));
    EXPECT_EQ(control(200).text, "abcdll") << "the limit of 6 holds";
    LRESULT sel = 0;
    in_dialog([&](HWND d) {
        // The 16-bit message packs start and end into lParam. An end of FFFFh lies past the text
        // and is cut to its length, hence 6 in the answer.
        SendDlgItemMessage(d, 200, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
        sel = SendDlgItemMessage(d, 200, EM_GETSEL, 0, 0);
    });
    EXPECT_EQ(sel, MAKELONG(0, 6));
    // The text is at its limit, but the selection is replaced, which makes room first.
    ASSERT_TRUE(automation_->type("x"));
    EXPECT_EQ(control(200).text, "x");
    int changes = 0;
    for (const Command& c : commands_of(200)) {
        changes += c.code == EN_CHANGE ? 1 : 0;
    }
    // The keys above make 13 edits: five for "hello", J, Backspace, Delete, four of the eight
    // letters, and x. The test asks only for a lower bound.
    EXPECT_GE(changes, 10);
}

TEST_F(DialogTest, ScreenshotLooksLikeTheDialog) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->select(300, "cherry"));
    ASSERT_TRUE(automation_->type("Name"));
    const gdi::Surface shot = automation_->frame();
    // Set DIALOGS_SHOT to a file name to keep the picture for looking at; the checks below run
    // either way.
    if (const char* out = std::getenv("DIALOGS_SHOT")) {
        ASSERT_TRUE(automation_->screenshot(out));
    }
    const session::ControlInfo list = control(300);
    // "cherry" is item 2, and its row on the screen depends on how far the list has scrolled.
    const int row = 2 - list.top_index;
    const gdi::Point in_item{list.list.left + 40, list.list.top + row * list.item_height + 2};
    EXPECT_EQ(shot.color_at(in_item.x, in_item.y), (gdi::Color{0, 0, 128}))
        << "the selected item is navy";
    const session::ControlInfo ok = control(IDOK);
    EXPECT_EQ(shot.color_at(ok.rect.left, ok.rect.top), (gdi::Color{0, 0, 0}))
        << "the default button's black frame";
}

}  // namespace
}  // namespace dialogs_test
