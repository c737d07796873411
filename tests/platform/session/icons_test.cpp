/*
 * Runs a small program that loads and destroys an icon, sets a cursor and paints the icon in its
 * window, then checks what it got and what the screen shows. The program leaves its handles in the
 * global `seen`, and the fixture starts it afresh before each of its tests, so the test bodies
 * only read that record. Pixel checks go through an Automation on the session, which finds the
 * window and takes the frame. The test of the full handle table needs no program and calls the
 * icon functions directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/resources/resource_table.h"
#include "platform/session/automation.h"
#include "platform/session/icons.h"
#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_program.h"

namespace icons_test {
const ovira::resources::ResourceTable& resources();
}

namespace {

// The handles and the flag start at values the tests reject, so a field the program never wrote
// shows up as a failure: `missing` and `before_wait` start at 1 because 0 is expected, the others
// at 0 or FALSE.
struct Seen {
    HICON loaded = 0;
    HICON loaded_again = 0;
    HICON missing = 1;
    HICON after_destroy = 0;
    BOOL destroyed = FALSE;
    HCURSOR arrow = 0;
    HCURSOR wait = 0;
    HCURSOR before_wait = 1;
    HCURSOR after_wait = 0;
    gdi::Color inside, border;
};
Seen seen;

// Draws at the client origin, so icon pixel (16, 16) lies at client point (16, 16), which the
// pixel test relies on.
LRESULT painter_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawIcon(dc, 0, 0, seen.loaded);
        EndPaint(window, &ps);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int icon_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    // A module's icon is loaded once; destroyed, it loads afresh.
    const HICON first = LoadIcon(instance, "square");
    seen.destroyed = DestroyIcon(first);
    // Not stored for drawing, but it fixes the handle that the next two loads must repeat. All
    // three come after the destroy, so the handle painted and given to the class is a live one.
    seen.after_destroy = LoadIcon(instance, "square");
    seen.loaded = LoadIcon(instance, "square");
    seen.loaded_again = LoadIcon(instance, "square");
    seen.missing = LoadIcon(instance, "nothing");
    seen.arrow = LoadCursor(0, IDC_ARROW);
    seen.wait = LoadCursor(0, IDC_WAIT);
    // The program's first SetCursor, so the previous cursor it returns is expected to be 0.
    seen.before_wait = SetCursor(seen.wait);
    seen.after_wait = GetCursor();
    WNDCLASS wc{};
    wc.lpfnWndProc = painter_proc;
    wc.hInstance = instance;
    wc.hIcon = seen.loaded;
    // A class may name a system colour instead of a brush; the index is raised by one because 0
    // means no background brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "IconWindow";
    RegisterClass(&wc);
    HWND window = CreateWindow("IconWindow", "Icons", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU |
                                                          WS_MINIMIZEBOX,
                               50, 50, 200, 120, 0, 0, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    // Has the window painted now instead of when the queue runs empty.
    UpdateWindow(window);
    testing_support::message_loop();
    return 0;
}

class Icons : public testing_support::MachineTest {
  protected:
    void SetUp() override {
        boot(testing_support::MachineBuilder().program("iconprog", icon_main,
                                                       &icons_test::resources()));
        start("iconprog", SW_SHOW);
    }
};

TEST_F(Icons, LoadIconDecodesTheResourceAndDrawIconKeepsItsTransparentBorder) {
    ASSERT_NE(seen.loaded, 0);
    EXPECT_EQ(seen.missing, 0);
    session::Automation automation(*session_);
    const gdi::Surface frame = automation.frame();
    const auto info = automation.find_window("IconWindow");
    ASSERT_TRUE(info);
    const int x = info->client.left;
    const int y = info->client.top;
    // The middle of the icon is red, while the point one pixel in from its corner keeps the
    // window's white.
    EXPECT_EQ(frame.color_at(x + 16, y + 16), gdi::Color(255, 0, 0));
    EXPECT_EQ(frame.color_at(x + 1, y + 1), gdi::Color(255, 255, 255));  // the window shows through
}

// The very first handle is not compared with the later ones, since a freed handle may be given out
// again, as the table test below shows.
TEST_F(Icons, LoadingAnIconAgainGivesTheSameHandleUntilItIsDestroyed) {
    EXPECT_TRUE(seen.destroyed);
    EXPECT_NE(seen.after_destroy, 0);
    EXPECT_EQ(seen.loaded, seen.after_destroy);
    EXPECT_EQ(seen.loaded_again, seen.loaded);
}

TEST(IconTable, AFullTableRefusesANewIconAndTakesOneAgainWhenAHandleIsFreed) {
    // One shared icon serves for all the entries, so the loop uses up handles rather than memory
    // for pictures.
    const auto icon = std::make_shared<const gdi::Icon>();
    std::vector<HICON> handles;
    for (HICON h = session::add_icon(icon); h != 0; h = session::add_icon(icon)) {
        handles.push_back(h);
        // Ends the loop should add_icon never return 0.
        ASSERT_LT(handles.size(), 40000u) << "the table never fills";
    }
    EXPECT_GT(handles.size(), 30000u);
    ASSERT_TRUE(session::remove_icon(handles[100]));
    // With the table full but for the freed place, the new icon can only get that same handle.
    EXPECT_EQ(session::add_icon(icon), handles[100]);
    // handles[100] is in use again by now, so the list names each handle taken here once and all
    // are given back.
    for (const HICON h : handles) {
        session::remove_icon(h);
    }
}

TEST_F(Icons, AMinimisedWindowShowsItsClassIcon) {
    session::Automation automation(*session_);
    const auto info = automation.find_window("IconWindow");
    ASSERT_TRUE(info);
    // The minimize box sits left of the close box on the caption.
    ASSERT_TRUE(automation.click({info->rect.right - 40, info->rect.top + 12}).ok());
    const auto icon = automation.find_window("IconWindow");
    ASSERT_TRUE(icon && icon->minimized);
    const gdi::Surface frame = automation.frame();
    bool red = false;
    // The outer loop stops at the first row with a red pixel; the inner one finishes its row.
    for (int yy = icon->rect.top; yy < icon->rect.bottom && !red; ++yy) {
        for (int xx = icon->rect.left; xx < icon->rect.right; ++xx) {
            red = red || frame.color_at(xx, yy) == gdi::Color(255, 0, 0);
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(Icons, TheCaptionShowsTheClassIconShrunk) {
    session::Automation automation(*session_);
    const auto info = automation.find_window("IconWindow");
    ASSERT_TRUE(info);
    const gdi::Surface frame = automation.frame();
    // The 32-pixel icon shrunk into the caption's small square, left of the
    // title; its transparent border lets the caption show.
    int red = 0;
    for (int yy = info->rect.top; yy < info->rect.top + 24; ++yy) {
        for (int xx = info->rect.left; xx < info->rect.left + 24; ++xx) {
            red += frame.color_at(xx, yy) == gdi::Color(255, 0, 0) ? 1 : 0;
        }
    }
    // The lower bound proves the icon is there. The upper one, 256, is a solid 16 by 16 square, so
    // an icon drawn unshrunk or without its transparent border should exceed or reach it.
    EXPECT_GT(red, 16);
    EXPECT_LT(red, 16 * 16);
}

TEST_F(Icons, SystemCursorsAndSetCursorReturningThePrevious) {
    EXPECT_NE(seen.arrow, 0);
    EXPECT_NE(seen.wait, 0);
    EXPECT_NE(seen.arrow, seen.wait);
    EXPECT_EQ(seen.before_wait, 0);
    EXPECT_EQ(seen.after_wait, seen.wait);
    EXPECT_EQ(session_->cursor(), seen.wait);
}

}  // namespace
