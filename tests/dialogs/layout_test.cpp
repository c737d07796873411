// The window stack, centring, and the dialog steps built on them.

#include <vector>

#include "dialogs/helpers.h"
#include "tests/dialogs/helpers_fixture.h"

namespace dialogs_helpers_test {
namespace {

class LayoutTest : public HelpersTest {};

// Copies the used part of the stack, oldest window first, so that it can be compared after the
// task and its state are gone.
std::vector<HWND> stack() {
    return {dialogs::window_stack, dialogs::window_stack + dialogs::window_count};
}

TEST_F(LayoutTest, StackKeepsOrderAndRemovesTheOldestMatch) {
    std::vector<HWND> empty_top;
    std::vector<std::vector<HWND>> seen;
    std::vector<HWND> tops;
    run([&] {
        empty_top.push_back(dialogs::TopWindow());
        // Window 22 goes in twice, so that its removal shows which of the two is taken: 11, 33,
        // 22, 44 remains, not 11, 22, 33, 44.
        for (HWND w : {HWND{11}, HWND{22}, HWND{33}, HWND{22}, HWND{44}}) {
            EXPECT_EQ(dialogs::PushWindow(w), 0);
        }
        seen.push_back(stack());
        tops.push_back(dialogs::TopWindow());
        dialogs::RemoveWindow(22);  // the older of the two
        seen.push_back(stack());
        dialogs::RemoveWindow(99);  // absent: nothing
        seen.push_back(stack());
        dialogs::RemoveWindow(44);  // the newest: the one before is the top
        seen.push_back(stack());
        tops.push_back(dialogs::TopWindow());
        for (HWND w : {HWND{11}, HWND{33}, HWND{22}}) {
            dialogs::RemoveWindow(w);
        }
        seen.push_back(stack());
        tops.push_back(dialogs::TopWindow());
        dialogs::RemoveWindow(11);  // from an empty stack
        seen.push_back(stack());
    });
    // This is one element, a null handle, and not an empty vector: TopWindow on an empty stack
    // gives 0.
    EXPECT_EQ(empty_top, std::vector<HWND>{0});
    const std::vector<std::vector<HWND>> expected = {
        {11, 22, 33, 22, 44}, {11, 33, 22, 44}, {11, 33, 22, 44}, {11, 33, 22}, {}, {},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(tops, (std::vector<HWND>{44, 22, 0}));
}

// The stack holds fifteen windows. A push answers 0 when it is taken and 1 when it is refused, and
// a refused push must leave the stack and its top as they were.
TEST_F(LayoutTest, SixteenthPushIsRefused) {
    std::vector<int16_t> answers;
    std::vector<HWND> kept;
    HWND top = 0;
    run([&] {
        for (HWND w = 1; w <= 16; ++w) {
            answers.push_back(dialogs::PushWindow(static_cast<HWND>(100 + w)));
        }
        kept = stack();
        top = dialogs::TopWindow();
        // Room again after one leaves.
        dialogs::RemoveWindow(101);
        // With 101 gone there is room for one more, so after fifteen zeros and a 1 the last answer
        // is 0 again.
        answers.push_back(dialogs::PushWindow(200));
    });
    std::vector<int16_t> expected(15, 0);
    expected.push_back(1);
    expected.push_back(0);
    EXPECT_EQ(answers, expected);
    ASSERT_EQ(kept.size(), 15u);
    EXPECT_EQ(kept.front(), 101);
    EXPECT_EQ(kept.back(), 115);
    EXPECT_EQ(top, 115);
}

struct Box {
    int16_t x, y, width, height;
};

// Right and bottom lie one past the last pixel. The sums are of type int, so the casts are needed
// to put them in a braced RECT without narrowing.
RECT rect_of(const Box& b) {
    return {b.x, b.y, static_cast<int16_t>(b.x + b.width), static_cast<int16_t>(b.y + b.height)};
}

TEST_F(LayoutTest, CenterWindowOnAReferenceTruncatesTowardZero) {
    struct Case {
        Box reference;
        Box window;
        int16_t left, top;  // where the window ends
    };
    // In the third case the difference in width is 100 - 151 = -51, which halves to -25; rounding
    // down would give -26. In the second, 401 - 200 = 201 halves to 100 and the left edge is 100 +
    // 100 = 200, wherever the window started.
    const Case cases[] = {
        {{100, 50, 400, 300}, {0, 0, 200, 100}, 200, 150},
        // Odd differences: half a pixel is dropped toward zero.
        {{100, 50, 401, 301}, {7, 9, 200, 100}, 200, 150},
        {{0, 0, 100, 100}, {0, 0, 151, 153}, -25, -26},
        {{-40, -30, 100, 80}, {300, 200, 20, 10}, 0, 5},
        {{10, 10, 50, 50}, {500, 400, 50, 50}, 10, 10},
    };
    for (const Case& c : cases) {
        RECT got{};
        // Each case runs as a task of its own, so its windows and stack cannot affect the next
        // one.
        run([&] {
            const HWND reference =
                make_window(c.reference.x, c.reference.y, c.reference.width, c.reference.height);
            const HWND window =
                make_window(c.window.x, c.window.y, c.window.width, c.window.height);
            dialogs::CenterWindow(reference, window);
            GetWindowRect(window, &got);
        });
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        EXPECT_EQ(got.left, c.left);
        EXPECT_EQ(got.top, c.top);
        // Centring moves the window and must not resize it.
        EXPECT_EQ(got.right - got.left, c.window.width);
        EXPECT_EQ(got.bottom - got.top, c.window.height);
    }
}

TEST_F(LayoutTest, CenterWindowOnTheDesktopIsNotKeptOnScreen) {
    struct Case {
        Box window;
    };
    const Case cases[] = {{{0, 0, 200, 100}}, {{30, 40, 201, 99}}, {{0, 0, 1001, 777}}};
    for (const Case& c : cases) {
        RECT desktop{};
        RECT got{};
        run([&] {
            GetWindowRect(GetDesktopWindow(), &desktop);
            const HWND window =
                make_window(c.window.x, c.window.y, c.window.width, c.window.height);
            // A reference of 0 stands for the desktop.
            dialogs::CenterWindow(0, window);
            GetWindowRect(window, &got);
        });
        const RECT from = rect_of(c.window);
        // The window moves by half the difference between the two sums of opposite edges, which is
        // twice the distance between the centres. The division drops halves toward zero, as in the
        // test above.
        EXPECT_EQ(got.left,
                  from.left + ((desktop.left + desktop.right) - (from.left + from.right)) / 2);
        EXPECT_EQ(got.top,
                  from.top + ((desktop.top + desktop.bottom) - (from.top + from.bottom)) / 2);
        EXPECT_EQ(got.right - got.left, c.window.width);
        // A window larger than the desktop must hang over its left and top edges instead of being
        // held at 0. On a desktop of 640 by 480, for example, the 1001 by 777 window would start
        // at -180, -148.
        if (c.window.width > desktop.right - desktop.left) {
            EXPECT_LT(got.left, 0);
            EXPECT_LT(got.top, 0);
        }
    }
}

TEST_F(LayoutTest, BeginDialogSetsButtonFontsCentresOverTheNewestAndPushes) {
    constexpr int16_t kOk = 1;
    constexpr int16_t kCancel = 2;
    constexpr int16_t kMissing = 3;
    LRESULT ok_font = -1;
    LRESULT cancel_font = -1;
    LRESULT other_font = -1;
    HFONT dialog_font = 0;
    RECT got{};
    std::vector<HWND> after_begin;
    std::vector<HWND> after_finish;
    HWND main = 0;
    HWND dialog = 0;
    run([&] {
        main = make_window(100, 100, 400, 300);
        dialogs::CreateSharedFonts(main);
        dialog_font = dialogs::dialog_font;
        // The main window must be on the stack before BeginDialog, which centres the dialog over
        // the newest window there and then pushes the dialog itself.
        dialogs::PushWindow(main);
        dialog = make_window(0, 0, 100, 60);
        const HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(dialog, GWW_HINSTANCE));
        const auto button = [&](int16_t id) {
            // For a child window the menu argument carries the control's id, by which BeginDialog
            // finds the button.
            return CreateWindow("BUTTON", "B", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, dialog,
                                static_cast<HMENU>(id), instance, nullptr);
        };
        const HWND ok = button(kOk);
        const HWND cancel = button(kCancel);
        const HWND other = button(9);  // not named: keeps its font
        // No control has the id kMissing. It stands between the other two to show that an absent
        // button is passed over and the ones after it still get their font.
        const int16_t buttons[] = {kOk, kMissing, kCancel};
        dialogs::BeginDialog(dialog, buttons, 3);
        ok_font = SendMessage(ok, WM_GETFONT, 0, 0);
        cancel_font = SendMessage(cancel, WM_GETFONT, 0, 0);
        other_font = SendMessage(other, WM_GETFONT, 0, 0);
        GetWindowRect(dialog, &got);
        after_begin = stack();
        dialogs::FinishDialog(dialog, kOk);
        after_finish = stack();
    });
    // If the shared font were 0, a button without any font would match it and the next checks
    // would prove nothing.
    ASSERT_NE(dialog_font, 0);
    EXPECT_EQ(ok_font, dialog_font);
    EXPECT_EQ(cancel_font, dialog_font);
    EXPECT_NE(other_font, dialog_font);
    // The main window is 400 by 300 at 100, 100 and the dialog 100 by 60, so left is 100 + 300 / 2
    // = 250 and top is 100 + 240 / 2 = 220.
    EXPECT_EQ(got.left, 250);
    EXPECT_EQ(got.top, 220);
    EXPECT_EQ(after_begin, (std::vector<HWND>{main, dialog}));
    EXPECT_EQ(after_finish, (std::vector<HWND>{main}));
}

}  // namespace
}  // namespace dialogs_helpers_test
