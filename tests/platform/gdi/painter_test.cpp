/*
 * Draws with a painter on a 12 x 10 surface and checks the pixels, covering lines, rectangles,
 * mixing, clipping, copying, stretching and scrolling. The fixture owns the surface and the
 * painter, and the parameterised line and clip tests build on it. Solid ink shows where something
 * was drawn. Pictures from numbered() carry each pixel's own coordinates in its colour, so copy
 * and scroll tests can tell which source pixel arrived.
 */
#include "platform/gdi/painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdi/font_fixture.h"
#include "tests/platform/gdi/pixels.h"
#include "tests/support/case_names.h"

namespace gdi {
namespace {

constexpr Color kPaper = kWhite;
constexpr Color kInk = rgb(200, 0, 0);

// The painter is constructed from the surface, so the surface must be declared first. inked reads
// the surface directly in device coordinates, whatever origin the painter has.
class PainterTest : public ::testing::Test {
  protected:
    Surface surface{12, 10, Depth::colour, kPaper};
    Painter painter{surface};

    [[nodiscard]] bool inked(int x, int y) const { return surface.color_at(x, y) == kInk; }
};

// last_drawn is the pixel next to the end point on the line's path: for (1, 2) to (7, 2) it is (6,
// 2), and for the way back from (7, 2) to (1, 2) it is (2, 2).
struct ThinLineCase {
    Point from;
    Point to;
    Point last_drawn;
};

// Takes only the parameter interface from GoogleTest, because PainterTest already derives from
// Test and TestWithParam would bring in a second Test base.
class ThinLineTest : public PainterTest, public ::testing::WithParamInterface<ThinLineCase> {};

TEST_P(ThinLineTest, LineExcludesItsEndPoint) {
    const ThinLineCase c = GetParam();
    painter.line(c.from, c.to, {kInk, 1});
    EXPECT_TRUE(inked(c.from.x, c.from.y));
    EXPECT_TRUE(inked(c.last_drawn.x, c.last_drawn.y));
    EXPECT_FALSE(inked(c.to.x, c.to.y));
}

// Horizontal, vertical and diagonal lines, with different directions because the excluded end
// depends on where the line starts. The names join the coordinates with an x, as test names may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Directions, ThinLineTest,
    ::testing::Values(ThinLineCase{{1, 2}, {7, 2}, {6, 2}}, ThinLineCase{{7, 2}, {1, 2}, {2, 2}},
                      ThinLineCase{{3, 1}, {3, 8}, {3, 7}}, ThinLineCase{{3, 8}, {3, 1}, {3, 2}},
                      ThinLineCase{{1, 1}, {6, 6}, {5, 5}}, ThinLineCase{{6, 1}, {1, 6}, {2, 5}}),
    ovira::test::named([](const ThinLineCase& c) {
        return "From" + std::to_string(c.from.x) + "x" + std::to_string(c.from.y) + "To" +
               std::to_string(c.to.x) + "x" + std::to_string(c.to.y);
    }));

// The end point is left out, and here it is also the start, so no pixel remains.
TEST_F(PainterTest, ThinLineToItsOwnStartDrawsNothing) {
    painter.line({4, 4}, {4, 4}, {kInk, 1});
    EXPECT_EQ(test::count_of(surface, kInk), 0);
}

// The line falls 9 rows while moving 3 columns, so it must step by rows. Row 9 holds the excluded
// end point, which is why the loop stops at 8.
TEST_F(PainterTest, SteepThinLineHasOnePixelPerRow) {
    painter.line({2, 0}, {5, 9}, {kInk, 1});
    for (int y = 0; y < 9; ++y) {
        int in_row = 0;
        for (int x = 0; x < surface.width(); ++x) {
            in_row += inked(x, y) ? 1 : 0;
        }
        EXPECT_EQ(in_row, 1) << "row " << y;
    }
}

// A pen of width 2 at x = 5 covers columns 4 and 5, adding its extra pixel on the left. Unlike the
// thin pen it includes its end point, so rows 2 to 8 are all inked.
TEST_F(PainterTest, TwoPixelPenIsTwoColumnsWideAndReachesItsEnd) {
    // As the chart draws a column: upward from a base line.
    painter.line({5, 8}, {5, 2}, {kInk, 2});
    for (int y = 2; y <= 8; ++y) {
        EXPECT_TRUE(inked(4, y) && inked(5, y)) << "row " << y;
        EXPECT_FALSE(inked(3, y) || inked(6, y)) << "row " << y;
    }
    // The ends are flat: nothing may stick out above row 2 or below row 8.
    EXPECT_FALSE(inked(4, 1) || inked(5, 1) || inked(4, 9) || inked(5, 9));
}

// The same rule turned sideways: y = 5 covers rows 4 and 5, and the end at x = 8 is inked while 9
// is not.
TEST_F(PainterTest, TwoPixelHorizontalPenIsTwoRowsHigh) {
    painter.line({1, 5}, {8, 5}, {kInk, 2});
    EXPECT_TRUE(inked(1, 4) && inked(1, 5) && inked(8, 4) && inked(8, 5));
    EXPECT_FALSE(inked(1, 3) || inked(1, 6) || inked(0, 5) || inked(9, 5));
}

// The origin is added to logical coordinates, so (0, 0) to (2, 2) lands at (3, 2) to (5, 4).
// Reading through the painter uses the same shift, and pixel({0, 0}) looks at device (3, 2).
TEST_F(PainterTest, OriginMovesLogicalCoordinates) {
    painter.set_origin({3, 2});
    painter.fill_rect({0, 0, 2, 2}, kInk);
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{3, 2, 5, 4}));
    EXPECT_EQ(painter.pixel({0, 0}), kInk);
}

// The border lies inside the rectangle. Right 6 and bottom 5 are exclusive, so the far corner of
// the border is (5, 4) and the brush fills what is left within it.
TEST_F(PainterTest, RectangleDrawsPenBorderAndBrushInside) {
    const Color brush = rgb(0, 0, 255);
    painter.rectangle({1, 1, 6, 5}, Pen{kInk, 1}, brush);
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{1, 1, 6, 5}));
    for (const Point p : {Point{1, 1}, Point{5, 1}, Point{5, 4}, Point{1, 4}, Point{3, 4}}) {
        EXPECT_TRUE(inked(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_EQ(surface.color_at(2, 2), brush);
    EXPECT_EQ(surface.color_at(4, 3), brush);
}

// Without a pen the right column and bottom row are left out as well, so the fill ends before (5,
// 4) and not before (6, 5).
TEST_F(PainterTest, RectangleWithoutPenFillsOnePixelLess) {
    painter.rectangle({1, 1, 6, 5}, std::nullopt, kInk);
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{1, 1, 5, 4}));
}

TEST_F(PainterTest, FrameRectIsOnlyTheEdge) {
    painter.frame_rect({2, 2, 7, 6}, kInk);
    // Five columns by four rows: 10 pixels for the top and bottom rows, plus 2 for each side
    // without its corners, makes 14.
    EXPECT_EQ(test::count_of(surface, kInk), 5 * 2 + 2 * 2);
    EXPECT_TRUE(inked(2, 2) && inked(6, 5));
    EXPECT_FALSE(inked(3, 3));
}

TEST_F(PainterTest, XorMixTwiceRestoresThePicture) {
    // Covers half of the surface, so the later shapes cross both ink and paper and have to restore
    // both.
    painter.fill_rect({0, 0, 6, 10}, kInk);
    const std::vector<Pixel> before(surface.pixels().begin(), surface.pixels().end());
    painter.set_mix(Mix::xor_pen);
    painter.line({0, 0}, {11, 9}, {rgb(1, 2, 3), 2});
    painter.fill_rect({3, 3, 9, 8}, rgb(40, 50, 60));
    // Makes sure the first pass changed something; otherwise a painter that drew nothing would
    // pass the final comparison.
    EXPECT_NE(std::vector<Pixel>(surface.pixels().begin(), surface.pixels().end()), before);
    // The shapes must repeat with the same geometry and colours. Their order is free, because
    // exclusive-or gives the same result in any order, even where they overlap.
    painter.fill_rect({3, 3, 9, 8}, rgb(40, 50, 60));
    painter.line({0, 0}, {11, 9}, {rgb(1, 2, 3), 2});
    EXPECT_EQ(std::vector<Pixel>(surface.pixels().begin(), surface.pixels().end()), before);
}

// Clipping, one edge at a time; each drawing call must stay inside.
class ClipTest : public PainterTest, public ::testing::WithParamInterface<Rect> {
  protected:
    void expect_only_inside_clip() {
        const Rect clip = GetParam();
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                if (!clip.contains({x, y})) {
                    // A fatal assertion may only be used in a function returning void. It ends
                    // this helper, not the test that called it.
                    ASSERT_EQ(surface.color_at(x, y), kPaper) << x << "," << y;
                }
            }
        }
    }
    // For drawing that covers the whole surface: all of the clip is inked.
    void expect_clip_filled() {
        const Rect clip = GetParam();
        for (int y = clip.top; y < clip.bottom; ++y) {
            for (int x = clip.left; x < clip.right; ++x) {
                ASSERT_EQ(surface.color_at(x, y), kInk) << x << "," << y;
            }
        }
    }
};

// The rectangle reaches far past the surface on each side, so the clip alone decides what is
// painted. One helper finds spills, the other finds gaps.
TEST_P(ClipTest, FillStopsAtTheClip) {
    painter.set_clip(GetParam());
    painter.fill_rect({-20, -20, 40, 40}, kInk);
    expect_only_inside_clip();
    expect_clip_filled();
    EXPECT_EQ(test::ink_bounds(surface, kPaper), GetParam());
}

TEST_P(ClipTest, LinesStopAtTheClip) {
    painter.set_clip(GetParam());
    // The slanted lines start one row apart and are two pixels thick. They begin and end beyond
    // the surface, so the clip has to cut them on the way in and out.
    for (int y = -3; y < 14; ++y) {
        painter.line({-5, y}, {20, y + 3}, {kInk, 2});
    }
    painter.line({-5, -5}, {20, 20}, {kInk, 1});
    expect_only_inside_clip();
    // The lines run across the whole surface, so they reach every edge.
    EXPECT_EQ(test::ink_bounds(surface, kPaper), GetParam());
}

// Placed at (-4, -4), the 30 x 30 source reaches 26 both ways, which more than covers the 12 x 10
// surface.
TEST_P(ClipTest, BlitStopsAtTheClip) {
    const Surface source(30, 30, Depth::colour, kInk);
    painter.set_clip(GetParam());
    painter.blit({-4, -4}, source, source.bounds());
    expect_only_inside_clip();
    expect_clip_filled();
    EXPECT_EQ(test::ink_bounds(surface, kPaper), GetParam());
}

// Each source pixel becomes 8 x 8, since 24 pixels are spread over 3, so the clip edges can fall
// inside an enlarged pixel.
TEST_P(ClipTest, StretchStopsAtTheClip) {
    const Surface source(3, 3, Depth::colour, kInk);
    painter.set_clip(GetParam());
    painter.stretch_blit({-4, -4, 20, 20}, source, source.bounds());
    expect_only_inside_clip();
    expect_clip_filled();
}

TEST_P(ClipTest, TextStopsAtTheClip) {
    const Font font = test::make_font({"Arial", -16, 700});
    painter.set_clip(GetParam());
    // Lines of text start at -8, -2, 4 and 10, so letters are cut at different heights. Text
    // leaves gaps, so the test asks only that some ink appears inside the clip.
    for (int y = -8; y < 12; y += 6) {
        painter.draw_text({-6, y}, "WMWMWMW", font, kInk);
    }
    expect_only_inside_clip();
    EXPECT_GT(test::count_of(surface, kInk), 0);
}

// The first four cut one side each, and the last cuts all of them at once. The four numbers keep
// the test names distinct; they must not be negative, as a minus sign is not allowed in a name.
INSTANTIATE_TEST_SUITE_P(Edges, ClipTest,
                         ::testing::Values(Rect{3, 0, 12, 10},  // left
                                           Rect{0, 0, 8, 10},   // right
                                           Rect{0, 4, 12, 10},  // top
                                           Rect{0, 0, 12, 6},   // bottom
                                           Rect{2, 3, 9, 7}),   // all four
                         ovira::test::named([](const Rect& clip) {
                             return "Clip" + std::to_string(clip.left) + "_" +
                                    std::to_string(clip.top) + "_" + std::to_string(clip.right) +
                                    "_" + std::to_string(clip.bottom);
                         }));

// The requested clip is cut down to the surface, so code that loops over clip() or tests against
// it never reaches a pixel outside.
TEST_F(PainterTest, ClipNeverLeavesTheSurface) {
    painter.set_clip({-5, -5, 50, 50});
    EXPECT_EQ(painter.clip(), surface.bounds());
}

// A source whose every pixel says where it came from.
Surface numbered(int width, int height) {
    // Red holds x and green holds y, so sizes must stay within 256 for the numbers to be unique.
    // The blue value of 7 keeps each pixel different from white paper, which lets ink_bounds see
    // the whole copy.
    Surface s(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            s.set_pixel(x, y, rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7).pixel());
        }
    }
    return s;
}

// The source rectangle's corner (1, 2) lands on (4, 3), and its last pixel (3, 4) on (6, 5),
// because right and bottom are exclusive.
TEST_F(PainterTest, BlitCopiesTheSourceRectangle) {
    const Surface source = numbered(6, 6);
    painter.blit({4, 3}, source, {1, 2, 4, 5});
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{4, 3, 7, 6}));
    EXPECT_EQ(surface.color_at(4, 3), rgb(1, 2, 7));
    EXPECT_EQ(surface.color_at(6, 5), rgb(3, 4, 7));
}

// Cutting the source rectangle must shift the target as well: source pixel (0, 0) is 2 right and 1
// down from the rectangle's corner, so it lands on (2, 1). Ignoring the shift would draw the
// picture at (0, 0).
TEST_F(PainterTest, BlitBeyondTheSourceLeavesTheDestination) {
    const Surface source = numbered(3, 3);
    painter.blit({0, 0}, source, {-2, -1, 5, 5});
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{2, 1, 5, 4}));
    EXPECT_EQ(surface.color_at(2, 1), rgb(0, 0, 7));
}

TEST_F(PainterTest, BlitOperationsCombineWithTheDestination) {
    const Surface source(1, 1, Depth::colour, rgb(0x0F, 0xF0, 0x55));
    struct Case {
        BlitOp op;
        Color expected;
    };
    const Color under = rgb(0x33, 0x33, 0x33);
    // The operations work bit by bit on each channel. For red, with 0x0F over 0x33: and gives
    // 0x03, or gives 0x3F, and exclusive-or gives 0x3C, while copy and invert ignore what was
    // underneath.
    for (const Case c : {Case{BlitOp::copy, rgb(0x0F, 0xF0, 0x55)},
                         Case{BlitOp::invert_source, rgb(0xF0, 0x0F, 0xAA)},
                         Case{BlitOp::and_source, rgb(0x03, 0x30, 0x11)},
                         Case{BlitOp::or_source, rgb(0x3F, 0xF3, 0x77)},
                         Case{BlitOp::xor_source, rgb(0x3C, 0xC3, 0x66)}}) {
        // Restored in each round, or the next operation would combine with the previous result.
        painter.set_pixel({0, 0}, under);
        painter.blit({0, 0}, source, source.bounds(), c.op);
        EXPECT_EQ(surface.color_at(0, 0), c.expected) << static_cast<int>(c.op);
    }
}

// Black source pixels take the first colour, the text colour, and white ones take the second, the
// background.
TEST_F(PainterTest, MonochromeSourceTakesTextAndBackgroundColours) {
    Surface mono(2, 1, Depth::mono, kWhite);
    mono.set_pixel(0, 0, kBlack.pixel());
    const MonoColors colors{rgb(0, 0, 255), rgb(0, 255, 0)};
    painter.blit({0, 0}, mono, mono.bounds(), BlitOp::copy, colors);
    EXPECT_EQ(surface.color_at(0, 0), rgb(0, 0, 255));
    EXPECT_EQ(surface.color_at(1, 0), rgb(0, 255, 0));
}

// In this direction only an exact match with the background colour becomes white. Brightness does
// not count, so even pure white turns black when the background is grey.
TEST(PainterDepths, ColourToMonochromeMakesTheBackgroundWhite) {
    Surface colour(3, 1, Depth::colour, rgb(192, 192, 192));
    colour.set_pixel(1, 0, rgb(255, 255, 255).pixel());
    colour.set_pixel(2, 0, rgb(10, 10, 10).pixel());
    Surface mono(3, 1, Depth::mono, kBlack);
    Painter painter(mono);
    painter.blit({0, 0}, colour, colour.bounds(), BlitOp::copy, {kBlack, rgb(192, 192, 192)});
    EXPECT_EQ(mono.color_at(0, 0), kWhite);
    EXPECT_EQ(mono.color_at(1, 0), kBlack);  // white, but not the background
    EXPECT_EQ(mono.color_at(2, 0), kBlack);
}

// Two pixels each way are spread over 4 columns and 6 rows, so each source pixel becomes 2 wide
// and 3 high. Row 4 still shows source row 0, and row 5 is the first to show row 1.
TEST_F(PainterTest, StretchRepeatsPixelsWhenEnlarging) {
    const Surface source = numbered(2, 2);
    painter.stretch_blit({2, 2, 6, 8}, source, source.bounds());
    EXPECT_EQ(test::ink_bounds(surface, kPaper), (Rect{2, 2, 6, 8}));
    EXPECT_EQ(surface.color_at(2, 2), rgb(0, 0, 7));
    EXPECT_EQ(surface.color_at(3, 4), rgb(0, 0, 7));
    EXPECT_EQ(surface.color_at(4, 4), rgb(1, 0, 7));
    EXPECT_EQ(surface.color_at(2, 5), rgb(0, 1, 7));
    EXPECT_EQ(surface.color_at(5, 7), rgb(1, 1, 7));
}

// Six columns shrink to three, so the centres fall at 0.5 * 2 = 1, 1.5 * 2 = 3 and 2.5 * 2 = 5.
// The rows keep their size and map one to one.
TEST_F(PainterTest, StretchLeavesPixelsOutWhenShrinking) {
    const Surface source = numbered(6, 3);
    painter.stretch_blit({0, 0, 3, 3}, source, source.bounds());
    // Each destination pixel shows the source pixel under its centre.
    EXPECT_EQ(surface.color_at(0, 0), rgb(1, 0, 7));
    EXPECT_EQ(surface.color_at(1, 1), rgb(3, 1, 7));
    EXPECT_EQ(surface.color_at(2, 2), rgb(5, 2, 7));
}

TEST_F(PainterTest, ScrollMovesPixelsAndReportsTheUncoveredStrip) {
    painter.blit({0, 0}, numbered(12, 10), {0, 0, 12, 10});
    // The chart's tick: left by 3 over the whole bitmap, from x = -1.
    const Rect uncovered = painter.scroll({-1, 0, 12, 10}, {-1, 0, 12, 10}, -3, 0);
    // Moved left by 3, column 0 shows old column 3 and column 8 shows old column 11. Columns 9 to
    // 11 have no source and are reported.
    EXPECT_EQ(uncovered, (Rect{9, 0, 12, 10}));
    EXPECT_EQ(surface.color_at(0, 0), rgb(3, 0, 7));
    EXPECT_EQ(surface.color_at(8, 9), rgb(11, 9, 7));
    EXPECT_EQ(surface.color_at(9, 4), rgb(9, 4, 7));  // untouched, for the caller to paint
}

// The second rectangle limits where pixels may change, not where they may come from. With the
// origin at (1, 1), the limit starts at device row 3, and that row is filled from device row 1,
// which lies above the limit but inside the area.
TEST_F(PainterTest, ScrollChangesNothingOutsideItsLimit) {
    painter.blit({0, 0}, numbered(12, 10), {0, 0, 12, 10});
    painter.set_origin({1, 1});
    const Rect uncovered = painter.scroll({0, 0, 10, 8}, {0, 2, 10, 8}, 0, 2);
    EXPECT_EQ(uncovered, Rect{});                     // pixels from above the limit filled it all
    EXPECT_EQ(surface.color_at(1, 2), rgb(1, 2, 7));  // above the limit: kept
    EXPECT_EQ(surface.color_at(1, 5), rgb(1, 3, 7));  // moved in from inside the area
    EXPECT_EQ(surface.color_at(1, 3), rgb(1, 1, 7));  // moved in from above the limit
}

// Here the limit equals the area, so its two top rows get nothing new and are reported. The result
// is in logical coordinates: {0, 0, 10, 2} means device rows 1 and 2.
TEST_F(PainterTest, ScrollDownUncoversTheTopRows) {
    painter.blit({0, 0}, numbered(12, 10), {0, 0, 12, 10});
    painter.set_origin({1, 1});
    const Rect uncovered = painter.scroll({0, 0, 10, 8}, {0, 0, 10, 8}, 0, 2);
    EXPECT_EQ(uncovered, (Rect{0, 0, 10, 2}));
    EXPECT_EQ(surface.color_at(4, 3), rgb(4, 1, 7));
    EXPECT_EQ(surface.color_at(4, 9), rgb(4, 9, 7));  // below the area: kept
}

// Within one surface every row must be read before it is overwritten,
// whichever way the pixels move.
TEST_F(PainterTest, ScrollWithinOneSurfaceMovesEveryRowWhole) {
    struct Case {
        int dx, dy;
    };
    // Down, up, left and two diagonal moves. Copying rows from the top while moving down by 2
    // would write row 0 over row 2 before row 2 was read, and row 4 would then show row 0. Moving
    // up has the opposite problem, and moving sideways has it within a row.
    for (const Case c : {Case{0, 2}, Case{0, -2}, Case{-3, 0}, Case{2, 1}, Case{-1, -3}}) {
        // Starts each round from the full numbered picture, since the last scroll left it shifted.
        painter.blit({0, 0}, numbered(12, 10), {0, 0, 12, 10});
        const Rect all{0, 0, 12, 10};
        painter.scroll(all, all, c.dx, c.dy);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                // Works backwards from the target: after a move by (2, 1), the pixel at (5, 4)
                // must show the numbers of (3, 3).
                const int from_x = x - c.dx;
                const int from_y = y - c.dy;
                // Skips the uncovered pixels, whose source would lie outside the picture; they are
                // left for the caller to paint.
                if (all.contains({from_x, from_y})) {
                    ASSERT_EQ(surface.color_at(x, y), rgb(from_x, from_y, 7))
                        << c.dx << "," << c.dy << " at " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
}  // namespace gdi
