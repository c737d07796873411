// A message box is a dialog: its text, icon and buttons are controls that
// the automation reads and presses as on any dialog, laid out as the text
// measures in the dialog font.

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/icon.h"
#include "platform/session/icons.h"
#include "platform/win16/dialog.h"
#include "platform/win16/message_box.h"
#include "tests/platform/session/window_manager/wm_fixture.h"

namespace wm_test {
namespace {

// Each test opens a box through a small owner program and then reads it as a dialog through the
// automation. The answers gather in the fixture's world, where the owner program leaves them.
class MessageBoxDialog : public WindowManagerTest {
  protected:
    // The text is stored before the request is posted, because the program shows its box on that
    // request. The style travels in wparam.
    void open_box(UINT type, const std::string& text = "Hello") {
        world().box_text = text;
        AppWindow app;
        app.rect = {20, 20, 320, 220};
        const HWND owner = start_app("a", app);
        post(owner, kShowBox, static_cast<WPARAM>(type));
    }

    // Gives the latest answer, or -1 while there is none; -1 is no button's id, so a missing
    // answer cannot pass for a real one.
    int16_t answer() {
        const auto& results = world().box_results;
        return results.empty() ? int16_t{-1} : results.back();
    }

    // A fatal ASSERT needs a function returning void, so a failure here is recorded and the info
    // is returned all the same. Callers check the controls before they index them.
    session::DialogInfo active_dialog() {
        session::DialogInfo info;
        EXPECT_TRUE(automation_->active_dialog(info).ok());
        return info;
    }
};

// Walks through the six button sets and compares the complete description, so an extra control, a
// wrong id or a changed order fails as well as a wrong label.
TEST_F(MessageBoxDialog, EveryStyleReadsAsADialogAndAnswersToPress) {
    const struct {
        UINT type;
        const char* buttons;  // the dialog's button lines
        const char* press;
        int16_t expected;
    } cases[] = {
        {MB_OK, "  1  BUTTON \"OK\"\n", "OK", IDOK},
        {MB_OKCANCEL, "  1  BUTTON \"OK\"\n  2  BUTTON \"Cancel\"\n", "cancel", IDCANCEL},
        {MB_YESNOCANCEL, "  6  BUTTON \"&Yes\"\n  7  BUTTON \"&No\"\n  2  BUTTON \"Cancel\"\n",
         "No", IDNO},
        {MB_YESNO, "  6  BUTTON \"&Yes\"\n  7  BUTTON \"&No\"\n", "6", IDYES},
        {MB_RETRYCANCEL, "  4  BUTTON \"&Retry\"\n  2  BUTTON \"Cancel\"\n", "Retry", IDRETRY},
        {MB_ABORTRETRYIGNORE,
         "  3  BUTTON \"&Abort\"\n  4  BUTTON \"&Retry\"\n  5  BUTTON \"&Ignore\"\n", "Abort",
         IDABORT},
    };
    for (const auto& c : cases) {
        // The icon flag is or-ed in beside the button set, so that the static with id 20 leads
        // every description compared below.
        open_box(c.type | MB_ICONQUESTION);
        std::string description;
        ASSERT_TRUE(automation_->dialog(description).ok()) << c.type;
        EXPECT_EQ(description, std::string("\"Note\" (#32770)\n"
                                           "  20  STATIC \"\"\n"
                                           "  -1  STATIC \"Hello\"\n") +
                                   c.buttons)
            << c.type;
        std::string text;
        ASSERT_TRUE(automation_->text(win16::kMessageBoxTextId, text).ok());
        EXPECT_EQ(text, "STATIC -1 \"Hello\"");
        // The table covers three ways to name a button: by its label whatever the case ("cancel"
        // for "Cancel"), by its label without the ampersand ("No" for "&No"), and by its id ("6"
        // for Yes).
        ASSERT_TRUE(automation_->press(c.press).ok()) << c.press;
        EXPECT_FALSE(win16::find_message_box(*session_)) << c.type;
        EXPECT_EQ(answer(), c.expected) << c.type;
        // The next case needs a fresh machine, so the fixture is taken down and set up by hand.
        // The last SetUp is matched by the TearDown that the framework runs after the test.
        TearDown();
        SetUp();
    }
}

// Checks the icon by its pixels and not just by its id, since four styles share the one static.
TEST_F(MessageBoxDialog, EachIconHasItsPictureAndNoIconNoStatic) {
    const struct {
        UINT type;
        const char* icon;  // 0 for none
    } cases[] = {
        {MB_OK, nullptr},
        {MB_ICONSTOP, IDI_HAND},
        {MB_ICONQUESTION, IDI_QUESTION},
        {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
        {MB_ICONINFORMATION, IDI_ASTERISK},
    };
    std::vector<gdi::Surface> pictures;
    for (const auto& c : cases) {
        open_box(c.type);
        const session::DialogInfo d = active_dialog();
        // Guards front() below, which has no meaning on an empty list.
        ASSERT_FALSE(d.controls.empty());
        const auto& first = d.controls.front();
        if (c.icon == nullptr) {
            EXPECT_EQ(first.id, win16::kMessageBoxTextId) << "no icon static";
        } else {
            ASSERT_EQ(first.id, win16::kMessageBoxIconId) << c.type;
            // The icon stands at the left, the text to its right.
            EXPECT_LT(first.rect.right, d.controls[1].rect.left) << c.type;
            // The 32 x 32 pixels under the static are copied to the origin of a surface of their
            // own, so they can be compared pixel by pixel with an icon drawn at {0, 0}.
            const gdi::Surface screen = automation_->frame();
            gdi::Surface picture(32, 32, gdi::Depth::colour);
            gdi::Painter painter(picture);
            painter.blit(
                {0, 0}, screen,
                {first.rect.left, first.rect.top, first.rect.left + 32, first.rect.top + 32});
            // What shows is the system's icon of the style on the face colour.
            const auto icon = session::find_icon(LoadIcon(0, c.icon));
            ASSERT_TRUE(icon);
            // The surface starts out in the face colour because the icon's transparent pixels let
            // the dialog's background through.
            gdi::Surface expected(32, 32, gdi::Depth::colour, kFace);
            gdi::Painter expected_painter(expected);
            gdi::draw_icon(expected_painter, {0, 0}, *icon);
            EXPECT_TRUE(std::ranges::equal(picture.pixels(), expected.pixels())) << c.type;
            // Each picture is held against the earlier ones. With four icons that makes 0 + 1 + 2
            // + 3 = 6 comparisons, which cover each pair once.
            for (const gdi::Surface& other : pictures) {
                EXPECT_FALSE(std::ranges::equal(other.pixels(), picture.pixels()))
                    << "icons alike: " << c.type;
            }
            pictures.push_back(std::move(picture));
        }
        // Enter ends the box before the machine is taken down.
        ASSERT_TRUE(automation_->key("ENTER").ok());
        TearDown();
        SetUp();
    }
}

// Measures the same text a second time with DrawText and expects the box's static to have exactly
// that size.
TEST_F(MessageBoxDialog, TextIsMeasuredWithDrawTextAndButtonsCentredBelow) {
    const std::string text =
        "A long message that the box cannot show on one line of the dialog font, so it wraps "
        "at a word onto the lines that follow, as many as it takes to say it all.";
    open_box(MB_YESNO | MB_ICONEXCLAMATION, text);
    const session::DialogInfo d = active_dialog();
    // Icon, text, Yes and No make four controls in that order; the indexes 1 to 3 below rest on
    // this.
    ASSERT_EQ(d.controls.size(), 4u);
    const RECT& shown = d.controls[1].rect;
    // The width goes in as the limit for wrapping and the height starts at 0, since DT_CALCRECT
    // works out the bottom edge and draws nothing.
    RECT measured{0, 0, static_cast<int16_t>(shown.right - shown.left), 0};
    {
        // The GDI calls come from the test and not from a task, so the baton is held for them. The
        // block gives it back before the window lookup that follows.
        session::BatonGuard guard(session_->baton());
        const HDC dc = GetDC(0);
        // A negative height asks for the character height, without the internal leading that a
        // positive one would include.
        const HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                      VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
        const HGDIOBJ old = SelectObject(dc, font);
        DrawText(dc, text.c_str(), -1, &measured,
                 DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, old);
        ReleaseDC(0, dc);
        DeleteObject(font);
    }
    EXPECT_EQ(measured.right, shown.right - shown.left) << "the widest line fits";
    EXPECT_EQ(measured.bottom, shown.bottom - shown.top);
    EXPECT_GE(measured.bottom, 2 * 12) << "more than one line";
    const auto window = win16::find_message_box(*session_);
    ASSERT_TRUE(window);
    const RECT& yes = d.controls[2].rect;
    const RECT& no = d.controls[3].rect;
    EXPECT_EQ(yes.right - yes.left, 75);
    EXPECT_EQ(yes.bottom - yes.top, 23);
    EXPECT_EQ(yes.top, no.top);
    EXPECT_GT(yes.top, shown.bottom) << "the buttons under the text";
    const int left_gap = yes.left - window->client.left;
    const int right_gap = window->client.right - no.right;
    // An odd number of spare pixels cannot be halved: a row 156 wide in a client area 201 wide
    // leaves 45, so gaps of 22 and 23 still count as centred.
    EXPECT_LE(std::abs(left_gap - right_gap), 1) << "the row is centred";
}

}  // namespace
}  // namespace wm_test
