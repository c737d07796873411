// The desktop and the frames and captions of windows, as composed pixels.

#include "platform/resources/resource_table.h"
#include "tests/platform/session/window_manager/wm_fixture.h"
#include "tests/support/case_names.h"

namespace wm_test {
namespace {

using session::HitArea;

// Starts windows at known places and reads single pixels of the composed screen, so the checks
// rest on exact frame arithmetic. Rectangles are half-open: a window whose right is 400 ends at
// column 399. The places of captions, buttons and the menu bar come from the window manager, and
// colour tells what is drawn there, such as navy for an active caption or white for a raised edge.
// Two parameterised suites vary the window style, and MainMenu lends the program a menu for one
// test.
TEST_F(WindowManagerTest, DesktopIsTealWhereNoWindowIs) {
    EXPECT_EQ(pixel(0, 0), kTeal);
    EXPECT_EQ(pixel(799, 599), kTeal);
    AppWindow app;
    app.rect = {100, 100, 400, 300};
    start_app("a", app);
    const gdi::Surface shot = screen();
    // Columns 99 and 400 are the desktop's nearest on either side of the window, and 100 is the
    // window's own first column.
    EXPECT_EQ(shot.color_at(99, 150), kTeal);
    EXPECT_EQ(shot.color_at(400, 150), kTeal);
    EXPECT_NE(shot.color_at(100, 150), kTeal);
    EXPECT_EQ(shot.color_at(250, 200), kWhite) << "the class brush fills the client area";
}

TEST_F(WindowManagerTest, ActiveCaptionIsNavyAndInactiveGreyUntilAClickActivates) {
    AppWindow a;
    a.rect = {20, 20, 320, 220};
    AppWindow b;
    b.rect = {400, 300, 700, 500};
    const HWND first = start_app("a", a);
    const HWND second = start_app("b", b);
    EXPECT_EQ(active(), second) << "the window shown last is active";
    EXPECT_EQ(pixel(caption_point(first).x, caption_point(first).y), kGrey);
    EXPECT_EQ(pixel(caption_point(second).x, caption_point(second).y), kNavy);

    // The point lies in a alone, as b starts at x 400. A click in the client area is enough to
    // activate; it need not hit the caption.
    ASSERT_TRUE(automation_->click({150, 150}));  // a's client area
    EXPECT_EQ(active(), first);
    const gdi::Surface shot = screen();
    EXPECT_EQ(shot.color_at(caption_point(first).x, caption_point(first).y), kNavy);
    EXPECT_EQ(shot.color_at(caption_point(second).x, caption_point(second).y), kGrey);
    // The caption's title is drawn in white while active.
    const gdi::Rect caption = part(first, HitArea::caption);
    int white = 0;
    // Counting white pixels rather than comparing letter shapes keeps the check free of the font's
    // details.
    for (int x = caption.left; x < caption.left + 60; ++x) {
        for (int y = caption.top; y < caption.bottom; ++y) {
            white += shot.color_at(x, y) == kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(white, 10);
}

// One window style with the frame it must produce; what names the case in failures.
struct FrameCase {
    const char* what;
    DWORD style;
    int border;  // pixels of frame on each side
    bool caption;
};

class FrameByStyle : public WindowManagerTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameByStyle, FrameAndCaptionHaveTheirWidths) {
    const FrameCase c = GetParam();
    AppWindow app;
    app.style = c.style;
    app.rect = {200, 150, 500, 350};
    start_app("a", app);
    const gdi::Surface shot = screen();
    const int left = 200;
    const int top = 150;
    // The bottom-right corner is the frame's darkest line.
    EXPECT_EQ(shot.color_at(499, 349), kBlack) << c.what;
    // A one-pixel border has no room for a raised edge inside its outer line; these points would
    // already be in the client area.
    if (c.border > 1) {
        EXPECT_EQ(shot.color_at(left + 1, top + 1), kWhite) << c.what << ": the raised edge";
        EXPECT_EQ(shot.color_at(498, 348), kGrey) << c.what;
    }
    // The first row inside the frame. For the sizing case it is 150 + 4 = 154, so the caption
    // takes rows 154 to 171 and the client area starts at 172.
    const int inside_top = top + c.border;
    if (c.caption) {
        // Column 350 is the middle of the window, clear of the title on the left and the buttons
        // on the right. The rows just before and after the caption are read too, so a shift of one
        // pixel fails.
        EXPECT_EQ(shot.color_at(left + 150, inside_top), kNavy) << c.what;
        EXPECT_NE(shot.color_at(left + 150, inside_top - 1), kNavy) << c.what;
        EXPECT_EQ(shot.color_at(left + 150, inside_top + 17), kNavy) << c.what;
        EXPECT_EQ(shot.color_at(left + 150, inside_top + 18), kWhite)
            << c.what << ": the client area starts below the caption";
    } else {
        EXPECT_EQ(shot.color_at(left + 150, inside_top), kWhite) << c.what;
    }
}

// WS_OVERLAPPED is zero, so the last case asks for nothing and still gets a caption and a 3-pixel
// frame. WS_OVERLAPPEDWINDOW includes the sizing frame, hence its 4 pixels.
INSTANTIATE_TEST_SUITE_P(
    Styles, FrameByStyle,
    ::testing::Values(FrameCase{"sizing", WS_OVERLAPPEDWINDOW, 4, true},
                      FrameCase{"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 3, true},
                      FrameCase{"thin", WS_POPUP | WS_BORDER, 1, false},
                      FrameCase{"overlapped, no style", WS_OVERLAPPED, 3, true}),
    ovira::test::named_by(&FrameCase::what));

struct ButtonsCase {
    const char* what;
    DWORD style;
    bool close;
    bool minimize;
    bool maximize;
    // Read only when maximize is true: the button is there, but its glyph is grey.
    bool maximize_grey;
};

class CaptionButtonsByStyle : public WindowManagerTest,
                              public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(CaptionButtonsByStyle, ButtonsShowAsTheStyleAsks) {
    const ButtonsCase c = GetParam();
    AppWindow app;
    app.style = c.style;
    const HWND window = start_app("a", app);
    const gdi::Surface shot = screen();
    // The lookups below call the window manager directly, so the test holds the baton for them.
    session::BatonGuard guard(session_->baton());
    auto& wm = session_->window_manager();
    // A button counts as shown when it has a rectangle and its corner is drawn white, so a missing
    // rectangle and a bare stretch of caption both give false.
    const auto button_shows = [&](HitArea area) {
        const auto rect = wm.part_rect(window, area);
        // A button's raised edge is white at its top-left corner; the caption is navy.
        return rect && shot.color_at(rect->left, rect->top) == kWhite;
    };
    EXPECT_EQ(button_shows(HitArea::close), c.close) << c.what;
    EXPECT_EQ(button_shows(HitArea::minimize), c.minimize) << c.what;
    EXPECT_EQ(button_shows(HitArea::maximize), c.maximize) << c.what;
    // The rectangle is dereferenced below, so this branch is kept to the cases that expect the
    // button.
    if (c.maximize) {
        // The maximize glyph's top line: black, or grey when not asked for.
        const auto rect = wm.part_rect(window, HitArea::maximize);
        EXPECT_EQ(shot.color_at(rect->left + 5, rect->top + 2), c.maximize_grey ? kGrey : kBlack)
            << c.what;
    }
}

// A minimize box alone brings both buttons, with maximize greyed; a caption without WS_SYSMENU has
// no buttons at all.
INSTANTIATE_TEST_SUITE_P(
    Styles, CaptionButtonsByStyle,
    ::testing::Values(
        ButtonsCase{"overlapped window", WS_OVERLAPPEDWINDOW, true, true, true, false},
        ButtonsCase{"system menu only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, true, false, false,
                    false},
        ButtonsCase{"caption only", WS_OVERLAPPED | WS_CAPTION, false, false, false, false},
        ButtonsCase{"minimize box only", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                    true, true, true, true}),
    ovira::test::named_by(&ButtonsCase::what));

TEST_F(WindowManagerTest, NewTitleIsPaintedInTheCaption) {
    AppWindow app;
    app.title = "I";
    const HWND window = start_app("a", app);
    // Takes a new picture on each call, so that it can be compared before and after the title
    // changes.
    const auto white_in_caption = [&] {
        const gdi::Surface shot = screen();
        const gdi::Rect caption = part(window, HitArea::caption);
        int count = 0;
        for (int y = caption.top; y < caption.bottom; ++y) {
            // Starts 20 pixels in to leave out the system menu box, whose white would be counted
            // as title.
            for (int x = caption.left + 20; x < caption.left + 150; ++x) {
                count += shot.color_at(x, y) == kWhite ? 1 : 0;
            }
        }
        return count;
    };
    const int before = white_in_caption();
    // kSetTitle carries no text itself; the program takes it from here, so it must be stored
    // before the post.
    world().new_title = "WWWWWWWW";
    post(window, kSetTitle);
    EXPECT_EQ(info(window).title, "WWWWWWWW");
    EXPECT_GT(white_in_caption(), before + 50);
}

// The app's class menu, for as long as a test needs it.
struct MainMenu {
    // Registers the program under the same name again, now with resources, so it must run before
    // the window is started.
    explicit MainMenu(session::Session& session) : session_(session) {
        session_.register_program("app", app_main, &table());
    }
    // Registers the program without the table again, so the menu ends with this object. The
    // session must outlive it.
    ~MainMenu() { session_.register_program("app", app_main); }
    session::Session& session_;
    static const ovira::resources::ResourceTable& table() {
        using ovira::resources::MenuItem;
        using ovira::resources::MenuItemKind;
        // A function-local static lasts until the process ends, so the address given to
        // register_program stays valid after MainMenu is gone.
        static const ovira::resources::ResourceTable menus{
            .menus = {{.name = "MAINMENU",
                       .items = {MenuItem{.kind = MenuItemKind::popup,
                                          .text = "&File",
                                          .children = {MenuItem{.text = "E&xit", .id = 1}}}}}}};
        return menus;
    }
};

TEST_F(WindowManagerTest, MenuBarStripIsButtonFace) {
    const MainMenu menu(*session_);
    AppWindow app;
    app.menu_name = "MAINMENU";
    const HWND window = start_app("a", app);
    const gdi::Rect caption = part(window, HitArea::caption);
    const gdi::Rect bar = part(window, HitArea::menu_bar);
    EXPECT_EQ(bar.top, caption.bottom);
    EXPECT_EQ(bar.height(), 19);
    // 50 pixels along is past the single File entry, so the sample is bare strip and not text.
    EXPECT_EQ(pixel(bar.left + 50, bar.top + 5), kFace);
    EXPECT_EQ(info(window).client.top, bar.bottom);
}

TEST_F(WindowManagerTest, AClassMenuThatDoesNotLoadDrawsNoBar) {
    AppWindow app;
    // No MainMenu object is made here. The window must still be created, without a gap of 19
    // pixels where the bar would be.
    app.menu_name = "NOSUCHMENU";
    const HWND window = start_app("a", app);
    // The client area starts right under the caption.
    EXPECT_EQ(info(window).client.top, part(window, HitArea::caption).bottom);
}

}  // namespace
}  // namespace wm_test
