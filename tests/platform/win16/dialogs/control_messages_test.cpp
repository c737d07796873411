// Messages a program sends its controls (combo box items, button styles,
// fonts, enabling), the notifications and looks that follow from them, the
// alignment of static text, and dialog sizes and places in dialog units.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/gdi/classic_look.h"
#include "platform/session/frame.h"
#include "tests/platform/win16/dialogs/dialog_fixture.h"

namespace dialogs_test {
namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

constexpr gdi::Color kBlack{0, 0, 0};

gdi::Rect rect_of(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The bounds of the pixels in `area` that are not `background`; empty for none.
gdi::Rect ink_of(const gdi::Surface& shot, const gdi::Rect& area, gdi::Color background) {
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a lone pixel at (5, 7) gives {5, 7, 6, 8}. With no such pixel the rectangle stays
    // inside out, and the return turns it into a zero one.
    gdi::Rect ink{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!(shot.color_at(x, y) == background)) {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                       std::max(ink.bottom, y + 1)};
            }
        }
    }
    return ink.empty() ? gdi::Rect{} : ink;
}

// Counts exact matches only, so a blended shade of the colour would not count.
int count_of(const gdi::Surface& shot, const gdi::Rect& area, gdi::Color color) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            n += shot.color_at(x, y) == color ? 1 : 0;
        }
    }
    return n;
}

gdi::Point centre_of(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

HFONT sans_serif(int points) {
    // A negative height asks for the height of the characters without the internal leading. At 96
    // pixels per inch, 8 points are 10.67 and round to 11 pixels, 12 points are 16 and 18 points
    // are 24.
    return CreateFont(static_cast<int16_t>(-MulDiv(static_cast<int16_t>(points), 96, 72)), 0, 0, 0,
                      FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                      "MS Sans Serif");
}

TEXTMETRIC metrics_of(HFONT font) {
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The old font goes back before the DC is released, so that the caller may delete its font
    // afterwards.
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    return tm;
}

// The width of the dialog base unit: the rounded average of the 52 letters.
int letters_unit(HFONT font) {
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    // Dividing by 26 gives twice the average width, and the + 1 before halving rounds it. A width
    // of 338 gives 13 and so a unit of 7, where plain division by 52 would give 6.
    return (size.cx / 26 + 1) / 2;
}

// Adds to DialogTest a way to run code in a dialog that is found by being active, which the tests
// of other templates than CONTROLS use.
class ControlMessagesTest : public DialogTest {
  protected:
    // Runs `fn` on the program's task, in whichever dialog is active.
    void in_active(std::function<void(HWND)> fn) {
        session::DialogInfo info;
        // A failed assertion leaves only this helper. The caller goes on with `fn` never run, so
        // it should check a result that `fn` must have set, as the dialog units test does with
        // `unit`.
        ASSERT_TRUE(automation_->active_dialog(info));
        // The function waits in world().run until the dialog gets kRun. It is cleared as soon as
        // post returns, so the message must have been handled by then; the functions also capture
        // the test's locals by reference.
        world().run = std::move(fn);
        post(info.handle, kRun);
        world().run = nullptr;
    }
};

TEST_F(ControlMessagesTest, ComboItemMessagesAnswerAsWindowsDoes) {
    open("CONTROLS");
    std::vector<LRESULT> got;
    char text[16] = {};
    // Filled beforehand, so that a failed CB_GETLBTEXT that still wrote to the buffer would show.
    char untouched[16] = "x";
    in_dialog([&](HWND d) {
        const auto send = [&](UINT m, WPARAM w, LPARAM l) {
            return SendDlgItemMessage(d, 400, m, w, l);
        };
        // The list holds three items, so index 2 is the last one and index 3 the first that must
        // fail.
        got.push_back(send(CB_GETCOUNT, 0, 0));                        // 3
        got.push_back(send(CB_SETITEMDATA, 1, 0xCAFE1234));            // 0
        got.push_back(send(CB_SETITEMDATA, 5, 1));                     // no item: CB_ERR
        got.push_back(send(CB_GETITEMDATA, 0, 0));                     // never set: 0
        got.push_back(send(CB_GETLBTEXTLEN, 2, 0));                    // "Three": 5
        got.push_back(send(CB_GETLBTEXT, 2, PtrToLParam(text)));       // 5
        got.push_back(send(CB_GETLBTEXT, 3, PtrToLParam(untouched)));  // CB_ERR
    });
    EXPECT_EQ(got, (std::vector<LRESULT>{3, 0, CB_ERR, 0, 5, 5, CB_ERR}));
    EXPECT_STREQ(text, "Three");
    EXPECT_STREQ(untouched, "x");
    // The data stays with its item when the user chooses it.
    ASSERT_TRUE(automation_->select(400, "Two"));
    LRESULT data = 0;
    in_dialog([&](HWND d) {
        // Asks for the chosen index instead of assuming 1, so the data is reached the way a
        // program would reach it.
        const LRESULT sel = SendDlgItemMessage(d, 400, CB_GETCURSEL, 0, 0);
        data = SendDlgItemMessage(d, 400, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    });
    // The value has its top bit set and LRESULT is signed, so both sides are compared as unsigned.
    EXPECT_EQ(static_cast<DWORD>(data), 0xCAFE1234u);
}

TEST_F(ControlMessagesTest, ComboResetContentEmptiesTheListAndTheField) {
    open("CONTROLS");
    const session::ControlInfo combo = control(400);
    // Keeps clear of the combo box's border and of the drop button, whose black pixels would be
    // counted as text.
    const gdi::Rect field{combo.rect.left + 3, combo.rect.top + 3, combo.drop_button.left - 1,
                          combo.rect.bottom - 3};
    // Proves that the area really catches the text; without this the blank check further down
    // could pass for a wrong rectangle.
    ASSERT_GT(count_of(automation_->frame(), field, kBlack), 0) << "'One' shows in the field";
    std::vector<LRESULT> got;
    in_dialog([&](HWND d) {
        const auto send = [&](UINT m, WPARAM w, LPARAM l) {
            return SendDlgItemMessage(d, 400, m, w, l);
        };
        char text[16] = {};
        got.push_back(send(CB_RESETCONTENT, 0, 0));                 // CB_OKAY
        got.push_back(send(CB_GETCOUNT, 0, 0));                     // 0
        got.push_back(send(CB_GETCURSEL, 0, 0));                    // CB_ERR
        got.push_back(send(CB_GETLBTEXT, 0, PtrToLParam(text)));    // CB_ERR
        // The new item gets index 0, as in a fresh list. Adding it selects nothing, so the field
        // stays empty until "Four" is chosen below.
        got.push_back(send(CB_ADDSTRING, 0, PtrToLParam("Four")));  // 0
    });
    EXPECT_EQ(got, (std::vector<LRESULT>{CB_OKAY, 0, CB_ERR, CB_ERR, 0}));
    EXPECT_EQ(control(400).items, (std::vector<std::string>{"Four"}));
    EXPECT_EQ(control(400).text, "");
    EXPECT_EQ(count_of(automation_->frame(), field, kBlack), 0) << "the field is blank";
    ASSERT_TRUE(automation_->select(400, "Four"));
    EXPECT_EQ(control(400).text, "Four");
    EXPECT_EQ(commands_of(400).empty(), false);
}

TEST_F(ControlMessagesTest, BmSetStyleDrawsAndClearsTheDefaultFrame) {
    open("CONTROLS");
    const session::ControlInfo cancel = control(IDCANCEL);
    // The default frame is the outermost line of the button, so its corner and the middle of its
    // top edge are enough to tell whether it is drawn.
    const gdi::Point corner{cancel.rect.left, cancel.rect.top};
    const gdi::Point top{centre_of(cancel.rect).x, cancel.rect.top};
    ASSERT_FALSE(automation_->frame().color_at(corner.x, corner.y) == kBlack);
    struct Case {
        WPARAM style;
        bool framed;
    };
    // The order matters: the frame must be there before BS_PUSHBUTTON can be seen to take it away.
    for (const Case c : {Case{BS_DEFPUSHBUTTON, true}, Case{BS_PUSHBUTTON, false}}) {
        SCOPED_TRACE(c.style);
        DWORD style = 0;
        in_dialog([&](HWND d) {
            // TRUE asks the button to redraw at once; the frame taken afterwards depends on it.
            SendDlgItemMessage(d, IDCANCEL, BM_SETSTYLE, c.style, TRUE);
            style = static_cast<DWORD>(GetWindowLong(GetDlgItem(d, IDCANCEL), GWL_STYLE));
        });
        // BM_SETSTYLE replaces only the low word, where the button type is. WS_TABSTOP is in the
        // high word, and losing it would drop the button from the Tab order.
        EXPECT_EQ(style & BS_TYPEMASK, c.style);
        EXPECT_NE(style & WS_TABSTOP, 0u) << "the high word of the style is kept";
        const gdi::Surface shot = automation_->frame();
        EXPECT_EQ(shot.color_at(corner.x, corner.y) == kBlack, c.framed);
        EXPECT_EQ(shot.color_at(top.x, top.y) == kBlack, c.framed);
    }
}

TEST_F(ControlMessagesTest, SetFontIsReturnedByGetFontAndWidensTheText) {
    open("CONTROLS");
    const gdi::Color face = sys_color(SysColor::button_face);
    const gdi::Rect label = rect_of(control(604).rect);
    const gdi::Rect before = ink_of(automation_->frame(), label, face);
    ASSERT_FALSE(before.empty());
    // A label, a check box, a push button, a list box, a combo box and an edit, so each kind of
    // control has to answer both font messages.
    const int16_t ids[] = {604, 201, IDCANCEL, 300, 400, 200};
    std::vector<HFONT> was;
    std::vector<HFONT> now;
    HFONT dialog_font = 0;
    HFONT big = 0;
    in_dialog([&](HWND d) {
        dialog_font = static_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0));
        // WM_SETFONT hands over no ownership: the controls only refer to the font, so it must
        // still exist when the frame below is drawn.
        big = sans_serif(18);
        for (const int16_t id : ids) {
            was.push_back(static_cast<HFONT>(SendDlgItemMessage(d, id, WM_GETFONT, 0, 0)));
            SendDlgItemMessage(d, id, WM_SETFONT, big, TRUE);
            now.push_back(static_cast<HFONT>(SendDlgItemMessage(d, id, WM_GETFONT, 0, 0)));
        }
    });
    ASSERT_NE(dialog_font, 0);
    ASSERT_NE(big, 0);
    EXPECT_EQ(was, std::vector<HFONT>(std::size(ids), dialog_font));
    EXPECT_EQ(now, std::vector<HFONT>(std::size(ids), big));
    // Measured in the same rectangle as before, since a new font changes the text and not the size
    // of the control.
    const gdi::Rect after = ink_of(automation_->frame(), label, face);
    EXPECT_GT(after.width(), before.width() * 3 / 2) << "'Hi' drawn in the bigger font";
    EXPECT_GT(after.height(), before.height());
}

TEST_F(ControlMessagesTest, DoubleClickSendsLbnDblclk) {
    open("CONTROLS");
    const session::ControlInfo list = control(300);
    // The middle of an item's row on the screen. Items above top_index are scrolled out, so they
    // are subtracted: with rows 13 pixels high and top_index 0, index 2 lies 2 * 13 + 6 = 32
    // pixels below the top of the list. `list` is read once, so the points hold only while the
    // list does not scroll.
    const auto row = [&](int index) {
        return gdi::Point{
            list.list.left + 20,
            list.list.top + (index - list.top_index) * list.item_height + list.item_height / 2};
    };
    ASSERT_TRUE(automation_->click(row(2)));
    const auto double_clicks = [&] {
        int n = 0;
        for (const Command& c : commands_of(300)) {
            n += c.code == LBN_DBLCLK ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(double_clicks(), 0) << "a single click is no double click";
    // Aims at another row than the click before, so the double click has to move the selection as
    // well as send LBN_DBLCLK, and the order of the two can be checked.
    ASSERT_TRUE(automation_->double_click(row(3)));
    EXPECT_EQ(double_clicks(), 1);
    EXPECT_EQ(control(300).selection, 3);
    const std::vector<Command> heard = commands_of(300);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().code, LBN_DBLCLK) << "after the selection changed";
    EXPECT_EQ(heard.back().control, list.handle);
    EXPECT_TRUE(world().results.empty()) << "the dialog stays open";
}

TEST_F(ControlMessagesTest, DisabledButtonsGreyTheirTextAndIgnoreClicks) {
    open("CONTROLS");
    struct Case {
        int16_t id;
        int label_left;  // past the check box's square
    };
    // The check box first: clicking Cancel once enabled closes the dialog.
    for (const Case c : {Case{201, 16}, Case{IDCANCEL, 4}}) {
        SCOPED_TRACE(c.id);
        const session::ControlInfo button = control(c.id);
        // Cuts off the edges, which are drawn in the same shadow and highlight colours as embossed
        // text and would make the counts below pass without any text.
        const gdi::Rect label = rect_of(button.rect).deflate(4);
        const gdi::Rect text{button.rect.left + c.label_left, label.top, label.right, label.bottom};
        const gdi::Color grey = sys_color(SysColor::button_shadow);
        const gdi::Color white = sys_color(SysColor::button_highlight);
        ASSERT_GT(count_of(automation_->frame(), text, kBlack), 0);
        in_dialog([&](HWND d) { EnableWindow(GetDlgItem(d, c.id), FALSE); });
        const gdi::Surface shot = automation_->frame();
        EXPECT_EQ(count_of(shot, text, kBlack), 0) << "no black text left";
        EXPECT_GT(count_of(shot, text, grey), 0);
        EXPECT_GT(count_of(shot, text, white), 0) << "embossed";
        // A disabled button must send no command, and for Cancel that also means the dialog does
        // not end.
        ASSERT_TRUE(automation_->click(centre_of(button.rect)));
        EXPECT_TRUE(commands_of(c.id).empty());
        EXPECT_TRUE(world().results.empty());
        in_dialog([&](HWND d) { EnableWindow(GetDlgItem(d, c.id), TRUE); });
        EXPECT_GT(count_of(automation_->frame(), text, kBlack), 0) << "black again";
        ASSERT_TRUE(automation_->click(centre_of(button.rect)));
        // Exactly one: the click made while the button was disabled must not be delivered late,
        // after it is enabled.
        EXPECT_EQ(commands_of(c.id).size(), 1u);
        if (c.id == 201) {
            EXPECT_EQ(control(201).check, 1) << "only the click while enabled checked it";
        }
    }
    EXPECT_EQ(world().results,
              (std::vector<std::pair<std::string, int16_t>>{{"CONTROLS", IDCANCEL}}));
}

TEST_F(ControlMessagesTest, StaticTextIsPlacedByItsAlignment) {
    open("CONTROLS");
    const gdi::Surface shot = automation_->frame();
    const gdi::Color face = sys_color(SysColor::button_face);
    enum class Align { left, centre, right };
    struct Case {
        int16_t id;
        Align align;
    };
    // Below zero until the first label is measured; each later label is compared with the one
    // before it.
    int width = -1;
    for (const Case c :
         {Case{601, Align::left}, Case{602, Align::centre}, Case{603, Align::right}}) {
        SCOPED_TRACE(c.id);
        const gdi::Rect area = rect_of(control(c.id).rect);
        const gdi::Rect ink = ink_of(shot, area, face);
        ASSERT_FALSE(ink.empty());
        const int before = ink.left - area.left;
        const int after = area.right - ink.right;
        // With text 30 wide in an area of 100, the space before and after is 0 and 70 on the left,
        // 35 and 35 centred, 70 and 0 on the right. In a narrow area these would come within the
        // tolerances below of each other.
        ASSERT_GT(area.width(), 3 * ink.width()) << "room to tell the placements apart";
        if (width >= 0) {
            EXPECT_EQ(ink.width(), width) << "the same text in the same font";
        }
        width = ink.width();
        switch (c.align) {
            case Align::left:
                EXPECT_LE(before, 1);
                break;
            case Align::centre:
                // An odd remainder can't be halved: 71 spare pixels split into 35 and 36.
                EXPECT_LE(std::abs(before - after), 2);
                break;
            case Align::right:
                EXPECT_LE(after, 2);
                break;
        }
    }
}

TEST_F(ControlMessagesTest, DialogSizeAndPlaceFollowTheDialogUnitsOfItsFont) {
    struct Case {
        const char* name;
        int points;
        int x, y, cx, cy;  // the template's dialog units
        bool centred;
    };
    // The two fonts differ in size, so a dialog that used one fixed unit for both could not match
    // both cases.
    const Case cases[] = {{"CENTERED", 8, 0, 0, 160, 80, true},
                          {"PLACED", 12, 20, 16, 120, 64, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.name);
        TEXTMETRIC tm{};
        TEXTMETRIC system{};
        int unit = 0;
        RECT client{};
        RECT window{};
        POINT origin{0, 0};
        POINT owner{0, 0};
        in_active([&](HWND d) {
            // Measures a font made like the template's, on the program's task, and deletes it once
            // the numbers are taken.
            const HFONT font = sans_serif(c.points);
            tm = metrics_of(font);
            unit = letters_unit(font);
            DeleteObject(font);
            system = metrics_of(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
            GetClientRect(d, &client);
            GetWindowRect(d, &window);
            // Client point (0, 0) turned into screen coordinates is the top left corner of the
            // client area, for the dialog and then for its owner.
            ClientToScreen(d, &origin);
            ClientToScreen(world().main, &owner);
        });
        ASSERT_GT(unit, 0);
        EXPECT_NE(tm.tmHeight, system.tmHeight) << "the dialog's own font, not the system's";
        // Four horizontal units make one base width and eight vertical ones the font's height.
        // With a base of 6 by 13, 160 by 80 units come to 240 by 130 pixels. The template's size
        // is that of the client area, without caption and border.
        EXPECT_EQ(client.right, c.cx * unit / 4);
        EXPECT_EQ(client.bottom, c.cy * tm.tmHeight / 8);
        if (c.centred) {
            // On the screen, not on the owner, which sits off the centre.
            const gdi::Point mid = centre_of(window);
            EXPECT_LE(std::abs(mid.x - session::frame::kScreenWidth / 2), 1);
            EXPECT_LE(std::abs(mid.y - session::frame::kScreenHeight / 2), 1);
        } else {
            // A place in the template counts from the owner's client area and leads to the
            // dialog's client area: with a base width of 8, x = 20 is 40 pixels to the right.
            EXPECT_EQ(origin.x, owner.x + c.x * unit / 4);
            EXPECT_EQ(origin.y, owner.y + c.y * tm.tmHeight / 8);
        }
        // Closes this dialog before the next one opens; in_active would otherwise have two to
        // choose between.
        ASSERT_TRUE(automation_->press("OK"));
    }
    EXPECT_EQ(world().results,
              (std::vector<std::pair<std::string, int16_t>>{{"CENTERED", IDOK}, {"PLACED", IDOK}}));
}

}  // namespace
}  // namespace dialogs_test
