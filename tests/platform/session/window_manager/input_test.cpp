// Mouse input: where clicks go, what the caption and its buttons do, how a
// window is dragged, minimised to an icon and restored.

#include "tests/platform/session/window_manager/wm_fixture.h"

namespace wm_test {
namespace {

using session::HitArea;
using session::InputEvent;

// Sends mouse and key input to windows and checks three kinds of result: messages in the log,
// window state from info(), active() and exists(), and pixels of the composed screen. Calls such
// as click are whole gestures; a test that must look while a button is held feeds the InputEvents
// itself, in two batches. Points are screen coordinates, except those of click_window, which count
// from the corner of the client area. Where earlier messages would disturb a count, the log is
// cleared first.
TEST_F(WindowManagerTest, ClickInTheClientAreaReachesTheWindowInClientCoordinates) {
    AppWindow app;
    app.rect = {100, 100, 400, 300};
    const HWND window = start_app("a", app);
    ASSERT_TRUE(automation_->click_window("App", {30, 40}));
    const auto downs = logged(WM_LBUTTONDOWN);
    const auto ups = logged(WM_LBUTTONUP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].window, window);
    // The lParam holds client coordinates, so 30 and 40 arrive unchanged although the window
    // stands at (100, 100) on the screen.
    EXPECT_EQ(x_of(downs[0].lparam), 30);
    EXPECT_EQ(y_of(downs[0].lparam), 40);
    // The wParam tells which buttons are down once the event has happened: the left one after the
    // press, none after the release.
    EXPECT_EQ(downs[0].wparam, MK_LBUTTON);
    EXPECT_EQ(x_of(ups[0].lparam), 30);
    EXPECT_EQ(ups[0].wparam, 0u) << "no button is down any more";
    // The click brings the pointer to the point first, so a move is logged as well.
    EXPECT_FALSE(logged(WM_MOUSEMOVE).empty());
}

TEST_F(WindowManagerTest, ClickGoesToTheDeepestEnabledChildUnderThePoint) {
    AppWindow app;
    app.rect = {100, 100, 500, 400};
    // A child's rectangle counts from its parent's client area. The button at (20, 20) in the
    // panel at (10, 10) thus starts at (30, 30) in the main window, and the grey child covers 110
    // to 170 across and 30 to 60 down.
    app.children = {
        {"panel", {10, 10, 210, 160}},
        {"button", {20, 20, 80, 50}, WS_CHILD | WS_VISIBLE, "panel"},
        {"grey", {100, 20, 160, 50}, WS_CHILD | WS_VISIBLE | WS_DISABLED, "panel"},
        {"hidden", {250, 10, 300, 60}, WS_CHILD},
    };
    start_app("a", app);
    struct Case {
        gdi::Point at;  // in the main window's client area
        const char* receiver;
        gdi::Point local;  // in the receiver's client area
    };
    // The local point is the clicked one less the origins on the way down: for the button 40 - 10
    // - 20 = 10, and for the panel under the grey child (120 - 10, 40 - 10) = (110, 30).
    const Case cases[] = {
        {{40, 40}, "button", {10, 10}},  // panel (10, 10) + button (20, 20)
        {{15, 15}, "panel", {5, 5}},
        {{120, 40}, "panel", {110, 30}},  // the disabled child's parent has it
        {{260, 20}, "a", {260, 20}},      // a hidden child takes nothing
        {{300, 200}, "a", {300, 200}},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of one below covers this click alone.
        world().log.clear();
        ASSERT_TRUE(automation_->click_window("App", c.at));
        const auto downs = logged(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u) << c.receiver;
        EXPECT_EQ(downs[0].name, c.receiver);
        EXPECT_EQ(x_of(downs[0].lparam), c.local.x) << c.receiver;
        EXPECT_EQ(y_of(downs[0].lparam), c.local.y) << c.receiver;
    }
}

TEST_F(WindowManagerTest, DoubleClickIsOneOnlyForClassesThatAskForIt) {
    AppWindow plain;
    plain.rect = {50, 50, 300, 250};
    AppWindow wants;
    wants.class_name = "Clicky";
    wants.class_style = CS_DBLCLKS;
    wants.rect = {400, 50, 650, 250};
    start_app("plain", plain);
    start_app("wants", wants);
    ASSERT_TRUE(automation_->double_click({150, 150}));
    ASSERT_TRUE(automation_->double_click({500, 150}));
    // Without CS_DBLCLKS the second press is one more WM_LBUTTONDOWN, giving 2 and 0. With it,
    // WM_LBUTTONDBLCLK takes the place of the second press, giving 1 and 1.
    EXPECT_EQ(logged(WM_LBUTTONDOWN, "plain").size(), 2u);
    EXPECT_EQ(logged(WM_LBUTTONDBLCLK, "plain").size(), 0u);
    EXPECT_EQ(logged(WM_LBUTTONDOWN, "wants").size(), 1u);
    EXPECT_EQ(logged(WM_LBUTTONDBLCLK, "wants").size(), 1u);
}

TEST_F(WindowManagerTest, RightButtonInTheClientAreaComesAsRightButtonMessages) {
    start_app("a", AppWindow{});
    const gdi::Point at{200, 200};
    // Fed as raw events because click() presses the left button.
    const InputEvent events[] = {InputEvent::press(at, session::MouseButton::right),
                                 InputEvent::release(at, session::MouseButton::right)};
    automation_->feed(events);
    ASSERT_EQ(logged(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(logged(WM_RBUTTONDOWN)[0].wparam, MK_RBUTTON);
    EXPECT_EQ(logged(WM_RBUTTONUP).size(), 1u);
    EXPECT_TRUE(logged(WM_LBUTTONDOWN).empty());
}

TEST_F(WindowManagerTest, ClickOnAWindowBehindBringsItToTheTop) {
    AppWindow back;
    back.rect = {100, 100, 400, 300};
    AppWindow front;
    front.class_name = "Front";
    // A class background given as a system colour is its index plus one. It differs from the other
    // window's white, so that one pixel can tell which window is on top.
    front.background = COLOR_INFOBK + 1;
    front.rect = {250, 200, 550, 400};
    const HWND behind = start_app("back", back);
    start_app("front", front);
    // (300, 250) lies in both windows: back reaches to (400, 300) and front starts at (250, 200).
    EXPECT_EQ(pixel(300, 250), kInfo) << "the window shown last is on top";
    // (150, 150) belongs to the back window alone, so the click needs no uncovered gap to be
    // found.
    ASSERT_TRUE(automation_->click({150, 150}));
    EXPECT_EQ(active(), behind);
    EXPECT_EQ(pixel(300, 250), kWhite);
    EXPECT_EQ(automation_->list_windows().front().handle, behind);
}

TEST_F(WindowManagerTest, CloseButtonDestroysTheWindow) {
    const HWND window = start_app("a", AppWindow{});
    ASSERT_TRUE(automation_->click(middle_of(window, HitArea::close)));
    EXPECT_FALSE(exists(window));
    EXPECT_FALSE(automation_->find_window("App"));
    // The button does not destroy the window directly: the click becomes one SC_CLOSE command,
    // that becomes one WM_CLOSE, and the destroyed window lets the program reach its quit.
    const auto commands = logged(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // Windows uses the low four bits of a system command's wParam for itself, so they are masked
    // off before comparing.
    EXPECT_EQ(commands[0].wparam & 0xFFF0, SC_CLOSE);
    EXPECT_EQ(logged(WM_CLOSE).size(), 1u);
    EXPECT_EQ(world().quit_reached, 1);
    EXPECT_EQ(pixel(200, 200), kTeal);
}

TEST_F(WindowManagerTest, CaptionButtonReleasedOffItDoesNothing) {
    const HWND window = start_app("a", AppWindow{});
    const gdi::Point on = middle_of(window, HitArea::close);
    {
        // The release is left out so that the screen can be read with the button still held.
        const InputEvent press[] = {InputEvent::mouse_move(on), InputEvent::press(on)};
        automation_->feed(press);
    }
    // Held down, the button looks pushed in: its top-left corner is dark.
    const gdi::Rect button = part(window, HitArea::close);
    EXPECT_EQ(pixel(button.left, button.top), kBlack);
    // Far to the left and below the button. The place of the release decides: the press alone must
    // not send a command.
    const gdi::Point off{on.x - 100, on.y + 50};
    const InputEvent slide[] = {InputEvent::mouse_move(off), InputEvent::release(off)};
    automation_->feed(slide);
    EXPECT_TRUE(exists(window));
    EXPECT_TRUE(logged(WM_SYSCOMMAND).empty());
    // Let go, the button is drawn raised again; its rectangle still holds, since the window has
    // not moved.
    EXPECT_EQ(pixel(button.left, button.top), kWhite);
}

TEST_F(WindowManagerTest, MaximizeFillsTheScreenAndRestoreGoesBack) {
    AppWindow app;
    app.rect = {100, 100, 400, 300};
    const HWND window = start_app("a", app);
    ASSERT_TRUE(automation_->click(middle_of(window, HitArea::maximize)));
    RECT r = info(window).rect;
    // The 4-pixel frame hangs off the screen on all four sides, 800 + 4 = 804 and 600 + 4 = 604,
    // which puts the caption at row 0.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.top, -4);
    EXPECT_EQ(r.right, 804);
    EXPECT_EQ(r.bottom, 604);
    EXPECT_EQ(pixel(400, 5), kNavy) << "the caption runs along the top of the screen";
    // The point is worked out afresh, because the button has moved along with the window's edge.
    ASSERT_TRUE(automation_->click(middle_of(window, HitArea::maximize)));  // now "restore"
    r = info(window).rect;
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
}

TEST_F(WindowManagerTest, MinimizeShowsTheIconAtTheBottomAndAClickRestores) {
    AppWindow app;
    app.rect = {100, 100, 400, 300};
    app.title = "Ovimon";
    const HWND window = start_app("a", app);
    ASSERT_TRUE(automation_->click(middle_of(window, HitArea::minimize)));
    const session::WindowInfo icon = info(window);
    ASSERT_TRUE(icon.minimized);
    // A lower bound rather than an exact row, which leaves the height of an icon slot open.
    EXPECT_GT(icon.rect.top, 500) << "icons line the bottom of the desktop";
    const gdi::Surface shot = screen();
    // This point was in the client area before; teal shows that the desktop behind was painted
    // again.
    EXPECT_EQ(shot.color_at(250, 200), kTeal) << "the window itself is gone";
    // The placeholder icon: a framed white box with a title bar.
    const int middle_x = (icon.rect.left + icon.rect.right) / 2;
    EXPECT_EQ(shot.color_at(middle_x, icon.rect.top + 20), kWhite);
    EXPECT_EQ(shot.color_at(middle_x, icon.rect.top + 6), kBlack);
    // The title below it, in white.
    int white = 0;
    // The title starts 36 rows below the icon's top and may be wider than the icon, so 6 more
    // columns are searched on either side.
    for (int y = icon.rect.top + 36; y < icon.rect.bottom; ++y) {
        for (int x = icon.rect.left - 6; x < icon.rect.right + 6; ++x) {
            white += shot.color_at(x, y) == kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(white, 10);

    // 16 rows down is in the picture, not the title. One click is enough, and the window must come
    // back to the rectangle it had before it was minimised.
    ASSERT_TRUE(automation_->click({middle_x, icon.rect.top + 16}));
    const session::WindowInfo back = info(window);
    EXPECT_FALSE(back.minimized);
    EXPECT_EQ(back.rect.left, 100);
    EXPECT_EQ(back.rect.bottom, 300);
    EXPECT_EQ(pixel(250, 200), kWhite);
}

TEST_F(WindowManagerTest, SecondMinimizedWindowTakesTheNextIconSlot) {
    AppWindow a;
    a.rect = {10, 10, 200, 150};
    AppWindow b;
    b.rect = {300, 10, 500, 150};
    const HWND first = start_app("a", a);
    const HWND second = start_app("b", b);
    ASSERT_TRUE(automation_->click(middle_of(first, HitArea::minimize)));
    // The second window stands clear of the first, so its button can still be clicked once the
    // first is an icon.
    ASSERT_TRUE(automation_->click(middle_of(second, HitArea::minimize)));
    const RECT one = info(first).rect;
    const RECT two = info(second).rect;
    EXPECT_EQ(one.top, two.top);
    // Not an exact distance, so the spacing of the slots may change as long as they stay apart.
    EXPECT_GE(two.left, one.right) << "icons do not overlap";
}

TEST_F(WindowManagerTest, WindowOverAnIconTakesTheClickThere) {
    AppWindow cover;
    cover.class_name = "Cover";
    // Covers the bottom-left part of the screen, where the icon is going to stand.
    cover.rect = {0, 450, 300, 600};
    start_app("cover", cover);
    // Shown minimised, it is active and on top of the z-order, as an icon.
    AppWindow app;
    app.show = SW_SHOWMINIMIZED;
    const HWND iconic = start_app("a", app);
    ASSERT_EQ(active(), iconic);
    const RECT icon = info(iconic).rect;
    // Drops what starting the windows logged, so that the count below is of this click.
    world().log.clear();
    ASSERT_TRUE(automation_->click({(icon.left + icon.right) / 2, icon.top + 16}));
    // Being active and last shown does not help an icon: ordinary windows lie above it, so the
    // click neither restores it nor reaches it.
    EXPECT_TRUE(info(iconic).minimized);
    ASSERT_EQ(logged(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(logged(WM_LBUTTONDOWN)[0].name, "cover");
    EXPECT_NE(pixel((icon.left + icon.right) / 2, icon.top + 16), kTeal) << "the icon is below";
}

TEST_F(WindowManagerTest, DraggingTheCaptionMovesTheWindowByTheDragDistance) {
    AppWindow app;
    app.rect = {100, 100, 400, 300};
    const HWND window = start_app("a", app);
    const gdi::Point from = caption_point(window);
    // Odd distances that differ across and down, so that swapped or rounded offsets would show.
    const gdi::Point to{from.x + 137, from.y + 61};
    {
        // No release yet: the window may not move until the button is let go, and the outline can
        // be seen meanwhile.
        const InputEvent start[] = {InputEvent::mouse_move(from), InputEvent::press(from),
                                    InputEvent::mouse_move(to)};
        automation_->feed(start);
    }
    // While the button is held only an outline moves.
    EXPECT_EQ(info(window).rect.left, 100);
    // The outline's bottom band inverts every other pixel of the desktop.
    const gdi::Surface during = screen();
    // The outline stands at (237, 161) to (537, 361), so row 358 is inside its 4-pixel bottom
    // band, rows 357 to 360. Neighbouring columns differ, which shows the pattern rather than a
    // solid line.
    EXPECT_NE(during.color_at(450, 358), kTeal);
    EXPECT_EQ(during.color_at(451, 358), kTeal);
    {
        const InputEvent end[] = {InputEvent::release(to)};
        automation_->feed(end);
    }
    const RECT r = info(window).rect;
    // 100 + 137 = 237 and 100 + 61 = 161; right and bottom move by the same amounts, so the size
    // is kept.
    EXPECT_EQ(r.left, 237);
    EXPECT_EQ(r.top, 161);
    EXPECT_EQ(r.right, 537);
    EXPECT_EQ(r.bottom, 361);
    const auto moves = logged(WM_MOVE);
    ASSERT_FALSE(moves.empty());
    // WM_MOVE reports the corner of the client area, not that of the frame.
    EXPECT_EQ(x_of(moves.back().lparam), info(window).client.left);
    const gdi::Surface shot = screen();
    // Column 150 is left of the new edge at 237, so this part of the old place must show the
    // desktop again.
    EXPECT_EQ(shot.color_at(150, 250), kTeal) << "where the window was";
    EXPECT_EQ(shot.color_at(400, 300), kWhite) << "its client area, moved";
}

TEST_F(WindowManagerTest, DoubleClickOnTheSystemMenuBoxCloses) {
    const HWND window = start_app("a", AppWindow{});
    const gdi::Point box = middle_of(window, HitArea::system_menu);
    ASSERT_TRUE(automation_->click(box));
    EXPECT_TRUE(exists(window)) << "one click opens the system menu, which is not there yet";
    // The box is still where it was, as the single click has left the window alone.
    ASSERT_TRUE(automation_->double_click(box));
    EXPECT_FALSE(exists(window));
}

TEST_F(WindowManagerTest, DoubleClickOnTheCaptionMaximizes) {
    const HWND window = start_app("a", AppWindow{});
    ASSERT_TRUE(automation_->double_click(caption_point(window)));
    // The same -4 as for the maximize button: the frame hangs off the screen's left edge.
    EXPECT_EQ(info(window).rect.left, -4);
}

TEST_F(WindowManagerTest, TopmostWindowStaysAboveANewlyActivatedWindow) {
    AppWindow top;
    top.class_name = "Top";
    top.background = COLOR_INFOBK + 1;
    top.rect = {250, 200, 550, 400};
    AppWindow other;
    other.rect = {100, 100, 400, 300};
    const HWND topmost = start_app("top", top);
    // Posted before the other window starts, so that the newcomer has to find its place below a
    // topmost window.
    post(topmost, kTopmost);
    const HWND window = start_app("other", other);
    EXPECT_EQ(active(), window);
    // The point lies in both rectangles and the backgrounds differ, so its colour tells which
    // window is above.
    EXPECT_EQ(pixel(300, 250), kInfo) << "shown after, but below the topmost window";
    // This point is in the other window alone. Activating it raises it only as far as the topmost
    // window, hence the same colour as before.
    ASSERT_TRUE(automation_->click({150, 150}));
    EXPECT_EQ(active(), window);
    EXPECT_EQ(pixel(300, 250), kInfo);
    // And the topmost window takes the clicks where it lies.
    world().log.clear();
    ASSERT_TRUE(automation_->click({300, 250}));
    ASSERT_EQ(logged(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(logged(WM_LBUTTONDOWN)[0].name, "top");
}

TEST_F(WindowManagerTest, DisabledOwnerOfAModalBoxGetsNoClicks) {
    AppWindow app;
    app.rect = {20, 20, 300, 200};
    const HWND owner = start_app("a", app);
    // The program opens a message box owned by this window, which stays disabled while the box is
    // up.
    post(owner, kShowBox);
    ASSERT_TRUE(win16::find_message_box(*session_));
    const HWND box = win16::find_message_box(*session_)->handle;
    world().log.clear();
    // One click in the client area and one on the caption, since both must be refused: no message,
    // no change of the active window, no move.
    ASSERT_TRUE(automation_->click({100, 100}));
    ASSERT_TRUE(automation_->click(caption_point(owner)));
    EXPECT_TRUE(logged(WM_LBUTTONDOWN).empty());
    EXPECT_EQ(active(), box);
    EXPECT_EQ(info(owner).rect.left, 20);
    session::BatonGuard guard(session_->baton());
    // One beep for each of the two refused clicks.
    EXPECT_EQ(session_->window_manager().beeps(), 2);
}

TEST_F(WindowManagerTest, InputWithNothingToTakeItGoesNowhere) {
    // With no window open: points off the screen, a release with no press before it, keys without
    // a receiver, a key code beyond the range of virtual keys, and a character that the US
    // keyboard cannot type.
    const InputEvent events[] = {
        InputEvent::mouse_move({-50, 7000}), InputEvent::press({-50, 7000}),
        InputEvent::release({-50, 7000}),    InputEvent::release({10, 10}),
        InputEvent::key_down(VK_RETURN),     InputEvent::key_up(0xFFFF),
        InputEvent::typed('\xE9'),
    };
    automation_->feed(events);
    EXPECT_TRUE(automation_->list_windows().empty());
    // A window that came later still gets its clicks.
    start_app("a", AppWindow{});
    // The stray events must not leave a button counted as held or a press still pending, or this
    // click would be lost.
    ASSERT_TRUE(automation_->click({200, 200}));
    EXPECT_EQ(logged(WM_LBUTTONDOWN).size(), 1u);
}

}  // namespace
}  // namespace wm_test
