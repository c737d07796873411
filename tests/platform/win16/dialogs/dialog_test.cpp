// Dialogs from templates: the modal loop, nesting, the keys of the dialog
// manager and the functions that find and fill controls.

#include "platform/session/window_store.h"
#include "tests/platform/win16/dialogs/dialog_fixture.h"

namespace dialogs_test {
namespace {

using Results = std::vector<std::pair<std::string, int16_t>>;

// Covers a template missing by name and one missing by number. DialogBox answers -1 for both, a
// value no button id here uses.
TEST_F(DialogTest, DialogBoxOfAMissingTemplateReturnsMinusOne) {
    post(world().main, kOpenMissing);
    EXPECT_EQ(world().results, (Results{{"MISSING", -1}, {"#77", -1}}));
    EXPECT_TRUE(enabled(world().main)) << "the owner is not left disabled";
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerUntilItEnds) {
    open("CONTROLS");
    session::DialogInfo info;
    ASSERT_TRUE(automation_->active_dialog(info));
    EXPECT_EQ(info.caption, "Controls");
    EXPECT_FALSE(enabled(world().main));
    ASSERT_TRUE(automation_->press("OK"));
    EXPECT_EQ(world().results, (Results{{"CONTROLS", IDOK}}));
    EXPECT_TRUE(enabled(world().main));
    // Activation must come back to the owner as well. It has to be enabled again for that, since a
    // disabled window cannot take input.
    EXPECT_EQ(with_baton([&] { return session_->window_manager().active(); }), world().main);
}

TEST_F(DialogTest, EscapeClosesOnlyTheTopDialogWhileTheTimerGoesOn) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->press("Deeper..."));
    session::DialogInfo info;
    ASSERT_TRUE(automation_->active_dialog(info));
    EXPECT_EQ(info.caption, "Inner");
    const int ticks = world().ticks;
    session_->run(1000);
    // 1000 ms at one tick per 100 ms makes 10 ticks. Asking for 9 allows for where in its period
    // the timer stood at the start.
    EXPECT_GE(world().ticks, ticks + 9) << "the main window's timer fires under two dialogs";
    ASSERT_TRUE(automation_->key("ESCAPE"));
    EXPECT_EQ(world().results, (Results{{"INNER", IDCANCEL}}));
    ASSERT_TRUE(automation_->active_dialog(info));
    EXPECT_EQ(info.caption, "Controls");
    // CONTROLS is still open, so the main window must stay disabled even though one modal dialog
    // has already ended.
    EXPECT_FALSE(enabled(world().main));
    ASSERT_TRUE(automation_->key("ESCAPE"));
    EXPECT_EQ(world().results, (Results{{"INNER", IDCANCEL}, {"CONTROLS", IDCANCEL}}));
    EXPECT_TRUE(enabled(world().main));
}

// The close box sends no button command of its own. The dialog manager turns the close request
// into IDCANCEL, which the procedure handles like the Cancel button.
TEST_F(DialogTest, CloseButtonAnswersIdCancel) {
    open("INNER");
    const auto d = automation_->find_window("#32770");
    ASSERT_TRUE(d);
    const auto part = with_baton(
        [&] { return session_->window_manager().part_rect(d->handle, session::HitArea::close); });
    ASSERT_TRUE(part);
    // The middle of the close box, so the click does not depend on the exact size of its frame.
    const gdi::Point close{(part->left + part->right) / 2, (part->top + part->bottom) / 2};
    ASSERT_TRUE(automation_->click(close));
    EXPECT_EQ(world().results, (Results{{"INNER", IDCANCEL}}));
}

// In the first dialog the focus is in the edit, so Enter falls to the default button, OK. In the
// second the focus is on Cancel, and a focused push button takes Enter in place of the default
// one.
TEST_F(DialogTest, EnterPressesTheDefaultButtonOrTheFocusedPushButton) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->key("ENTER"));
    EXPECT_EQ(world().results, (Results{{"CONTROLS", IDOK}}));
    open("CONTROLS");
    ASSERT_TRUE(automation_->key("SHIFT+TAB SHIFT+TAB"));  // to Deeper..., then Cancel
    EXPECT_EQ(focus_id(), IDCANCEL);
    EXPECT_EQ(control(IDOK).class_name, "BUTTON");
    ASSERT_TRUE(automation_->key("ENTER"));
    // Only the last result is compared, because the first dialog's IDOK is still in the log.
    EXPECT_EQ(world().results.back(), (std::pair<std::string, int16_t>{"CONTROLS", IDCANCEL}));
}

// World's init_answer is TRUE by default, which leaves the initial focus to the dialog manager.
// The static with id 100 stands before the edit but is no tab stop, so the focus lands on 200.
TEST_F(DialogTest, InitDialogTrueFocusesTheFirstTabStop) {
    open("CONTROLS");
    EXPECT_EQ(focus_id(), 200);
}

TEST_F(DialogTest, TabVisitsTabStopsInCreationOrderSkippingDisabledOnes) {
    open("CONTROLS");
    std::vector<int16_t> order{focus_id()};
    // The starting focus plus seven tabs gives the eight stops; the eighth tab, below, wraps round
    // to the first.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(automation_->key("TAB"));
        order.push_back(focus_id());
    }
    // The edit, the check box, the checked radio's group, the list, the
    // combo, OK, Cancel, Deeper; the grey button is skipped.
    EXPECT_EQ(order, (std::vector<int16_t>{200, 201, 211, 300, 400, IDOK, IDCANCEL, 500}));
    ASSERT_TRUE(automation_->key("TAB"));
    EXPECT_EQ(focus_id(), 200) << "round again";
    ASSERT_TRUE(automation_->key("SHIFT+TAB"));
    EXPECT_EQ(focus_id(), 500);
}

// Shows three outcomes of a mnemonic. Alt+S checks the box and focuses it, and Alt+N matches a
// static, which cannot take the focus and passes it on. Alt+B checks radio 213, which must clear
// 211, the button checked when the dialog was set up.
TEST_F(DialogTest, AltMnemonicClicksButtonsAndAStaticFocusesTheNextControl) {
    open("CONTROLS");
    ASSERT_TRUE(automation_->key("ALT+S"));
    EXPECT_EQ(control(201).check, 1);
    EXPECT_EQ(focus_id(), 201);
    ASSERT_TRUE(automation_->key("ALT+N"));
    EXPECT_EQ(focus_id(), 200) << "the static's letter goes to the edit after it";
    ASSERT_TRUE(automation_->key("ALT+B"));
    EXPECT_EQ(control(213).check, 1);
    EXPECT_EQ(control(211).check, 0);
}

// Two controls have id 100, so both reading and writing by id must settle on the same one, the
// first. The second keeps its empty text after SetDlgItemText.
TEST_F(DialogTest, GetDlgItemFindsTheFirstOfTwoControlsSharingAnId) {
    open("CONTROLS");
    std::string first;
    int statics = 0;
    in_dialog([&](HWND dialog) {
        char buffer[32] = {};
        GetWindowText(GetDlgItem(dialog, 100), buffer, sizeof buffer);
        first = buffer;
        for (HWND child = GetDlgItem(dialog, 100); child != 0; child = 0) {
            ++statics;
        }
        SetDlgItemText(dialog, 100, "&Name here:");
    });
    EXPECT_EQ(first, "&Name:");
    EXPECT_EQ(statics, 1);
    session::DialogInfo info;
    ASSERT_TRUE(automation_->active_dialog(info));
    std::vector<std::string> texts;
    for (const auto& c : info.controls) {
        if (c.id == 100) {
            texts.push_back(c.text);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"&Name here:", ""}));
}

TEST_F(DialogTest, DialogItemTextAndIntegersHonourTheirLimits) {
    open("CONTROLS");
    int16_t copied = 0;
    std::string text;
    UINT number = 0;
    BOOL translated = TRUE;
    BOOL bad = TRUE;
    in_dialog([&](HWND dialog) {
        SetDlgItemText(dialog, 200, "abcdefgh");
        char buffer[5] = {};
        // The buffer of 5 holds 4 characters and the terminator, and the returned count leaves the
        // terminator out: "abcdefgh" gives "abcd" and 4.
        copied = GetDlgItemText(dialog, 200, buffer, sizeof buffer);
        text = buffer;
        // The value travels as unsigned, and the TRUE flag makes both calls treat it as signed.
        // The text therefore gets a minus sign, and casting the number read back to int16_t
        // restores -42.
        SetDlgItemInt(dialog, 200, static_cast<UINT>(-42), TRUE);
        number = GetDlgItemInt(dialog, 200, &translated, TRUE);
        // The letter after the digits makes the whole text invalid. The flag starts as TRUE, so
        // finding FALSE shows that the call really wrote it.
        SetDlgItemText(dialog, 200, "12x");
        GetDlgItemInt(dialog, 200, &bad, FALSE);
    });
    EXPECT_EQ(copied, 4);
    EXPECT_EQ(text, "abcd");
    EXPECT_EQ(static_cast<int16_t>(number), -42);
    EXPECT_EQ(translated, TRUE);
    EXPECT_EQ(bad, FALSE);
}

// Each failure must name its cause: no dialog, a disabled button, or an id that does not exist.
// None of them may have a side effect, so the log must show no dialog ended and no command from
// 501.
TEST_F(DialogTest, PressSaysWhyItCannot) {
    std::string why;
    EXPECT_EQ(automation_->press("OK").error, "no dialog is active");
    open("CONTROLS");
    EXPECT_EQ(automation_->press("Grey").error, "button 'Grey' is disabled");
    EXPECT_EQ(automation_->press("1500").error, "no button 1500");
    EXPECT_EQ(automation_->text(1500, why).error, "no control 1500");
    EXPECT_TRUE(world().results.empty());
    EXPECT_TRUE(commands_of(501).empty());
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// What a font's dialog base units must be: the rounded average width of the
// 52 letters across, the font's height down.
SIZE base_units_by_rule(HFONT font, int& average_char_width) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Measures on a screen DC. The font has to be selected for the text calls to use it, and the
    // old one goes back before the DC is released.
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE letters{};
    GetTextExtentPoint(dc, kLetters, 52, &letters);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    // Not part of the rule. It is handed out only so that a failure message can show how far this
    // average lies from the one measured.
    average_char_width = tm.tmAveCharWidth;
    // Dividing by 26 gives twice the average width, and adding 1 before halving rounds it to the
    // nearest pixel. A total of 312 gives 12, then 13 / 2 = 6, while 338 gives 13, then 14 / 2 =
    // 7.
    return SIZE{static_cast<int16_t>((letters.cx / 26 + 1) / 2), tm.tmHeight};
}

TEST_F(DialogTest, BaseUnitsFollowTheAverageOfTheFiftyTwoLetters) {
    const struct {
        const char* dialog;
        int16_t width;  // of the rule, in the fonts the mapping gives
        int16_t height;
    } cases[] = {
        {"CONTROLS", 6, 12},  // MS Sans Serif 8
        {"HELV", 6, 12},      // Helv 8, mapped to MS Sans Serif
        {"PLACED", 9, 17},    // MS Sans Serif 12
    };
    for (const auto& c : cases) {
        open(c.dialog);
        session::DialogInfo info;
        ASSERT_TRUE(automation_->active_dialog(info).ok()) << c.dialog;
        // MapDialogRect scales x by a quarter and y by an eighth of the base units, so a 4 by 8
        // rectangle comes back as the base units themselves. With units of 6 by 12, right is 4 * 6
        // / 4 = 6 and bottom is 8 * 12 / 8 = 12.
        RECT units{0, 0, 4, 8};
        SIZE rule{};
        int average = 0;
        // in_dialog posts only to the dialog recorded under the caption "Controls". This sends the
        // work to whichever dialog is active, so one loop serves all the templates.
        world().run = [&](HWND d) {
            MapDialogRect(d, &units);
            rule = base_units_by_rule(static_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0)),
                                      average);
        };
        post(info.handle, kRun);
        world().run = nullptr;
        EXPECT_EQ(units.right, rule.cx) << c.dialog << " (tmAveCharWidth " << average << ")";
        EXPECT_EQ(units.bottom, rule.cy) << c.dialog;
        // The fixed numbers back up the rule: if the font mapping changed, the rule and
        // MapDialogRect could still agree with each other on a wrong size.
        EXPECT_EQ(units.right, c.width) << c.dialog;
        EXPECT_EQ(units.bottom, c.height) << c.dialog;
        // The dialog is still open here. A new session for the next case starts with no dialog and
        // an empty World.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

// A full repaint of a dialog reaches the controls it covers, unless the
// dialog clips its children; a part of it reaches only the controls under it.
TEST_F(DialogTest, InvalidatingADialogInvalidatesTheControlsUnderTheArea) {
    // The third case has no clipping, so it shows that the area decides there, not the style.
    const struct {
        const char* name;
        bool clip_children;
        bool whole;  // else a corner clear of every control
        bool children_invalid;
    } cases[] = {
        {"whole, no clip", false, true, true},
        {"whole, clip children", true, true, false},
        {"corner, no clip", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("CONTROLS");
        size_t invalid = 0;
        size_t children = 0;
        in_dialog([&](HWND d) {
            session::Session* s = session::Session::current();
            // Paints what is still pending in the dialog. Together with the validation of each
            // child below, this ensures that any flag found later comes from the InvalidateRect
            // under test.
            UpdateWindow(d);
            const LONG style = GetWindowLong(d, GWL_STYLE);
            // The style is set or cleared outright, so the case does not depend on what the
            // template asks for.
            SetWindowLong(d, GWL_STYLE,
                          c.clip_children ? style | WS_CLIPCHILDREN : style & ~WS_CLIPCHILDREN);
            for (HWND child : s->windows().get(d)->children) {
                ValidateRect(child, nullptr);
            }
            RECT client;
            GetClientRect(d, &client);
            // The last 2 by 2 pixels of the client area: a client of 200 by 100 would give 198,
            // 98, 200, 100.
            const RECT corner{static_cast<int16_t>(client.right - 2),
                              static_cast<int16_t>(client.bottom - 2), client.right,
                              client.bottom};
            InvalidateRect(d, c.whole ? nullptr : &corner, TRUE);
            for (HWND child : s->windows().get(d)->children) {
                ++children;
                // The flags are read in the same call that invalidates, before the program can
                // fetch a message and paint them away.
                invalid += s->windows().get(child)->needs_paint ? 1 : 0;
            }
        });
        // Without children the counts would be 0 and 0, and the comparison below would pass
        // without testing anything.
        ASSERT_GT(children, 3u);
        EXPECT_EQ(invalid, c.children_invalid ? children : 0u);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace dialogs_test
