/*
 * Draws buttons, boxes, frames, captions and scroll parts on a small surface and reads back single
 * pixels to pin down where each system colour lands. Most checks name colours through sys_color,
 * so they test placement; the first test ties several of those colours to numeric values. LookTest
 * gives each test a fresh surface filled with a colour that the look does not use, which makes
 * untouched pixels recognisable. Some tests draw twice on the same spot, and there the order of
 * drawing and checking matters.
 */
#include "platform/gdi/classic_look.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdi/pixels.h"

namespace gdi::classic {
namespace {

const Color kFace = sys_color(SysColor::button_face);
const Color kWhiteish = sys_color(SysColor::button_highlight);
const Color kShadow = sys_color(SysColor::button_shadow);
const Color kDark = sys_color(SysColor::dark_shadow);
constexpr Color kPaper = rgb(1, 2, 3);  // no colour of the look

// The surface must be declared before the painter, since members are built in that order and the
// painter is constructed from the surface.
class LookTest : public ::testing::Test {
  protected:
    Surface surface{40, 30, Depth::colour, kPaper};
    Painter painter{surface};

    [[nodiscard]] Color at(int x, int y) const { return surface.color_at(x, y); }
};

// A COLORREF holds blue in the high byte and red in the low one, so 0x00808000 is green and blue
// at half strength, and 0x00800000 is dark blue. An index equal to the count is out of range and
// must give black.
TEST(SysColors, StandardSchemeInTheApisTerms) {
    EXPECT_EQ(sys_color(SysColor::desktop).colorref(), 0x00808000u);
    EXPECT_EQ(sys_color(SysColor::active_caption).colorref(), 0x00800000u);
    EXPECT_EQ(sys_color(15).colorref(), 0x00C0C0C0u);  // button face by number
    EXPECT_EQ(sys_color(kSysColorCount), kBlack);
}

// Right and bottom are exclusive, so the last pixel of a 10 x 8 rectangle is (9, 7). The bevel is
// two rings of one pixel each, which leaves {2, 2, 8, 6} as the inside.
TEST_F(LookTest, RaisedBevelIsLightTopLeftAndDarkBottomRight) {
    const Rect inside = draw_edge(painter, {0, 0, 10, 8}, Edge::raised);
    EXPECT_EQ(inside, (Rect{2, 2, 8, 6}));
    EXPECT_EQ(at(0, 0), sys_color(SysColor::light));
    EXPECT_EQ(at(1, 1), kWhiteish);
    EXPECT_EQ(at(4, 1), kWhiteish);
    EXPECT_EQ(at(9, 7), kDark);
    EXPECT_EQ(at(8, 6), kShadow);
    EXPECT_EQ(at(9, 0), kDark);  // the corners opposite the light belong to the shadow
    EXPECT_EQ(at(0, 7), kDark);
    EXPECT_EQ(at(2, 2), kPaper);  // the inside is left alone
}

// The light is reversed, but the rings don't simply swap: the top left runs shadow then dark
// shadow, and the bottom right, from outside in, highlight then light.
TEST_F(LookTest, SunkenBevelIsDarkTopLeftAndLightBottomRight) {
    draw_edge(painter, {0, 0, 10, 8}, Edge::sunken);
    EXPECT_EQ(at(0, 0), kShadow);
    EXPECT_EQ(at(1, 1), kDark);
    EXPECT_EQ(at(9, 7), kWhiteish);
    EXPECT_EQ(at(8, 6), sys_color(SysColor::light));
}

// Unlike the raised edge above, the outermost top-left pixel is the highlight and not the lighter
// grey, so a button cannot be drawn with Edge::raised alone.
TEST_F(LookTest, PushButtonIsWhiteOutsideTopLeftAndBlackOutsideBottomRight) {
    const Rect label = draw_push_button(painter, {0, 0, 20, 12}, {});
    EXPECT_EQ(at(0, 0), kWhiteish);
    EXPECT_EQ(at(19, 11), kDark);
    EXPECT_EQ(at(18, 10), kShadow);
    EXPECT_EQ(at(10, 6), kFace);
    EXPECT_TRUE((Rect{0, 0, 20, 12}).encloses(label));
}

// The frame takes the outermost pixel on each side and pushes the bevel in by one: the highlight
// moves from (0, 0) to (1, 1), and the dark corner from (19, 11) to (18, 10).
TEST_F(LookTest, DefaultButtonHasABlackFrame) {
    draw_push_button(painter, {0, 0, 20, 12}, {false, true});
    EXPECT_EQ(at(0, 0), kDark);
    EXPECT_EQ(at(19, 0), kDark);
    EXPECT_EQ(at(1, 1), kWhiteish);
    EXPECT_EQ(at(18, 10), kDark);
}

TEST_F(LookTest, PressedButtonIsFlatAndMovesItsLabel) {
    const Rect up = draw_push_button(painter, {0, 0, 20, 12}, {false, true});
    // Drawn over the raised button, so the pixel checks below see the pressed one. The earlier
    // call is there for its label rectangle, which must come back one pixel further right and
    // down.
    const Rect down = draw_push_button(painter, {0, 0, 20, 12}, {true, true});
    EXPECT_EQ(at(0, 0), kDark);
    EXPECT_EQ(at(1, 1), kShadow);
    EXPECT_EQ(at(18, 10), kShadow);  // no bevel: the shadow goes all round
    EXPECT_EQ(at(2, 2), kFace);
    EXPECT_EQ(down.top_left(), (up.top_left() + Point{1, 1}));
}

TEST_F(LookTest, FocusRectangleIsDottedAndDrawnTwiceVanishes) {
    painter.fill_rect(surface.bounds(), kFace);
    // The dots fall on alternate pixels, so (2, 2) and (4, 2) change while (3, 2) stays.
    draw_focus_rect(painter, {2, 2, 12, 8});
    EXPECT_NE(at(2, 2), kFace);
    EXPECT_EQ(at(3, 2), kFace);
    EXPECT_NE(at(4, 2), kFace);
    EXPECT_EQ(at(5, 5), kFace);  // inside untouched
    // The second call must use the same rectangle to undo the first. All 40 * 30 = 1200 pixels
    // have to be back to the face colour.
    draw_focus_rect(painter, {2, 2, 12, 8});
    EXPECT_EQ(test::count_of(surface, kFace), surface.width() * surface.height());
}

TEST_F(LookTest, CheckBoxIsSunkenWithAMarkWhenChecked) {
    draw_check_box(painter, {1, 1}, {});
    // The box is 13 pixels square: drawn at (1, 1), it ends before 14, which makes (13, 13) its
    // bottom-right pixel.
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{1, 1, 14, 14}));
    EXPECT_EQ(at(1, 1), kShadow);
    EXPECT_EQ(at(2, 2), kDark);
    EXPECT_EQ(at(13, 13), kWhiteish);
    EXPECT_EQ(at(7, 7), sys_color(SysColor::window));
    // Counted before the mark is drawn. The mark blackens white pixels of the well, so the later
    // count must be lower.
    const int white_unchecked = test::count_of(surface, kWhiteish);

    draw_check_box(painter, {1, 1}, {true});
    EXPECT_EQ(at(4, 6), kBlack);   // the mark's left arm
    EXPECT_EQ(at(10, 4), kBlack);  // and its tip at the upper right
    EXPECT_LT(test::count_of(surface, kWhiteish), white_unchecked);
}

// The second flag is the pushed state; the inside then takes the button face colour in place of
// the window colour.
TEST_F(LookTest, PushedCheckBoxIsGreyInside) {
    draw_check_box(painter, {0, 0}, {false, true});
    EXPECT_EQ(at(6, 6), kFace);
}

// The circle spans 12 pixels, so the middle falls between 5 and 6. The points checked on opposite
// sides mirror each other: (5, 0) on top against (6, 11) at the bottom.
TEST_F(LookTest, RadioButtonIsARoundWell) {
    draw_radio_button(painter, {0, 0}, {});
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{0, 0, 12, 12}));
    EXPECT_EQ(at(0, 0), kPaper);  // round: the corners stay
    EXPECT_EQ(at(11, 11), kPaper);
    EXPECT_EQ(at(5, 0), kShadow);
    EXPECT_EQ(at(0, 5), kShadow);
    EXPECT_EQ(at(6, 11), kWhiteish);
    EXPECT_EQ(at(11, 6), kWhiteish);
    EXPECT_EQ(at(5, 1), kDark);
    EXPECT_EQ(at(5, 5), sys_color(SysColor::window));

    draw_radio_button(painter, {0, 0}, {true});
    EXPECT_EQ(at(5, 5), kBlack);
    EXPECT_EQ(at(6, 6), kBlack);
    EXPECT_EQ(at(4, 4), sys_color(SysColor::window));  // the dot is round too
}

// The returned rectangle is what remains inside: 4 pixels go on each side for a sizing frame, 3
// for a dialog and 1 for a plain border. The frames are drawn over each other, so each group of
// pixel checks must follow its own call.
TEST_F(LookTest, WindowFramesHaveTheirWidths) {
    EXPECT_EQ(draw_window_frame(painter, {0, 0, 30, 20}, Frame::sizing), (Rect{4, 4, 26, 16}));
    EXPECT_EQ(at(0, 0), sys_color(SysColor::light));
    EXPECT_EQ(at(1, 1), kWhiteish);
    EXPECT_EQ(at(2, 2), sys_color(SysColor::active_border));
    EXPECT_EQ(at(3, 3), sys_color(SysColor::active_border));
    EXPECT_EQ(at(4, 4), kPaper);
    EXPECT_EQ(draw_window_frame(painter, {0, 0, 30, 20}, Frame::dialog), (Rect{3, 3, 27, 17}));
    EXPECT_EQ(at(2, 2), kFace);
    EXPECT_EQ(draw_window_frame(painter, {0, 0, 30, 20}, Frame::border), (Rect{1, 1, 29, 19}));
}

// With the caption ending at 204, the close button ends at 202 and is 16 wide. A gap of 2
// separates it from maximize, while minimize touches maximize at 168. The text starts 2 pixels
// after the icon (22 + 2 = 24) and stops 2 before the leftmost button (152 - 2 = 150).
TEST(CaptionLayout, ButtonsSitAtTheRightWithTheCloseButtonApart) {
    const Rect caption{4, 4, 204, 4 + kCaptionHeight};
    const CaptionLayout layout = caption_layout(caption, {true, true, true, true});
    EXPECT_EQ(layout.close, (Rect{186, 6, 202, 20}));
    EXPECT_EQ(layout.maximize, (Rect{168, 6, 184, 20}));
    EXPECT_EQ(layout.minimize, (Rect{152, 6, 168, 20}));
    EXPECT_EQ(layout.icon, (Rect{6, 5, 22, 21}));
    EXPECT_EQ(layout.text.left, 24);
    EXPECT_EQ(layout.text.right, 150);

    // Without buttons or icon, their rectangles are empty and the text gains the room: it runs
    // from 6 to 200.
    const CaptionLayout bare = caption_layout(caption, {false, false});
    EXPECT_TRUE(bare.close.empty() && bare.icon.empty());
    EXPECT_EQ(bare.text, (Rect{6, 4, 200, 22}));
}

TEST_F(LookTest, CloseGlyphIsACrossOnAButton) {
    draw_caption_button(painter, {0, 0, kCaptionButtonWidth, kCaptionButtonHeight},
                        CaptionGlyph::close, false);
    EXPECT_EQ(at(0, 0), kWhiteish);
    EXPECT_EQ(at(15, 13), kDark);
    // Both diagonals of the cross, and nothing in its middle column gaps.
    EXPECT_EQ(at(4, 3), kBlack);
    EXPECT_EQ(at(11, 3), kBlack);
    EXPECT_EQ(at(4, 9), kBlack);
    EXPECT_EQ(at(11, 9), kBlack);
    EXPECT_EQ(at(7, 6), kBlack);
    EXPECT_EQ(at(7, 3), kFace);
}

// Highlight falls where x + y is even and the scroll bar colour where it is odd, so neighbours in
// both directions differ.
TEST_F(LookTest, ScrollTrackIsAFineChecker) {
    draw_scroll_track(painter, {0, 0, 4, 4});
    EXPECT_EQ(at(0, 0), kWhiteish);
    EXPECT_EQ(at(1, 0), sys_color(SysColor::scroll_bar));
    EXPECT_EQ(at(0, 1), sys_color(SysColor::scroll_bar));
    EXPECT_EQ(at(1, 1), kWhiteish);
}

TEST_F(LookTest, ScrollArrowPointsItsWay) {
    const Rect button{0, 0, kScrollBarSize, kScrollBarSize};
    draw_scroll_arrow(painter, button, Arrow::up, false);
    // The arrow's tip is one pixel, its base seven, the base below the tip.
    int tip_row = -1;
    int base_row = -1;
    for (int y = 2; y < kScrollBarSize - 2; ++y) {  // inside the bevel
        int black = 0;
        for (int x = 2; x < kScrollBarSize - 2; ++x) {
            black += at(x, y) == kBlack ? 1 : 0;
        }
        // Keeps the first row with a single black pixel; the widths then grow 1, 3, 5, 7, which
        // puts the base three rows below.
        if (black == 1 && tip_row < 0) {
            tip_row = y;
        }
        if (black == 7) {
            base_row = y;
        }
    }
    // Needed beside the next check: if no tip were found, tip_row would stay -1 and a base in row
    // 2 would still satisfy -1 + 3.
    EXPECT_GE(tip_row, 0);
    EXPECT_EQ(base_row, tip_row + 3);
}

}  // namespace
}  // namespace gdi::classic
