// Drawing on bitmaps in memory contexts, read back with GetPixel: raster
// operations, blits between depths, stretching, scrolling, lines, mixes,
// frames and clipping.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win16/windows.h"

namespace {

// Serves both as the default bitmap side and as the range changed() scans, whatever size a Canvas
// was built with. A smaller canvas would count the pixels beyond its edge, since GetPixel gives
// CLR_INVALID there and that is not kPaper.
constexpr int16_t kSize = 16;
// The three channels differ and each mixes set and clear bits, so a swapped channel or a wrong
// bitwise operation shows in the result. RGB puts red in the low byte, which makes this 0x550FF0.
constexpr COLORREF kPaper = RGB(0xF0, 0x0F, 0x55);

// A memory context holding a kSize x kSize colour bitmap filled with kPaper.
class Canvas {
  public:
    // Null bits leave the new bitmap's contents undefined, so the constructor paints the whole
    // bitmap before a test can compare against kPaper.
    explicit Canvas(int16_t width = kSize, int16_t height = kSize, BYTE bits = 24) {
        dc = CreateCompatibleDC(0);
        bitmap = CreateBitmap(width, height, 1, bits, nullptr);
        // The previous bitmap is kept because the destructor must select it again before it can
        // delete this one.
        old = SelectObject(dc, bitmap);
        const HBRUSH paper = CreateSolidBrush(kPaper);
        // Right and bottom are exclusive, so a width of 16 covers columns 0 to 15.
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, paper);
        DeleteObject(paper);
    }
    ~Canvas() {
        // The bitmap has to leave the context before DeleteObject, which refuses an object that is
        // still selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // A copy would own the same handles and its destructor would delete them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Gives CLR_INVALID, not a colour, for a point outside the bitmap or outside the context's
    // current clip.
    [[nodiscard]] COLORREF at(int16_t x, int16_t y) const { return GetPixel(dc, x, y); }
    // How many pixels differ from the paper.
    [[nodiscard]] int changed() const {
        // Since CLR_INVALID also differs from kPaper, a clip left on the context makes the pixels
        // it hides count as changed. Restore the clip before calling this.
        int count = 0;
        for (int16_t y = 0; y < kSize; ++y) {
            for (int16_t x = 0; x < kSize; ++x) {
                count += at(x, y) != kPaper ? 1 : 0;
            }
        }
        return count;
    }

    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
};

// Each case blits one pixel from source (0, 0) to destination (5, 6) with the pattern brush
// selected, then compares it with the same operation done on plain integers.
TEST(RasterOps, EachOperationCombinesSourcePatternAndDestination) {
    // Worked by byte with the paper 0x550FF0 and this source 0xAAC33C: AND gives 0x000330, OR
    // gives 0xFFCFFC and XOR gives 0xFFCCCC.
    constexpr COLORREF kSource = RGB(0x3C, 0xC3, 0xAA);
    constexpr COLORREF kPattern = RGB(0x81, 0x42, 0x24);
    struct Case {
        DWORD rop;
        COLORREF expected;
    };
    constexpr auto d = kPaper;
    constexpr auto s = kSource;
    constexpr auto p = kPattern;
    // The complements are masked with 0xFFFFFF because ~ also sets the top byte, which is zero in
    // an RGB value. For the paper, ~0x550FF0 masked is 0xAAF00F.
    for (const Case c :
         {Case{SRCCOPY, s}, Case{SRCAND, d & s}, Case{SRCPAINT, d | s}, Case{SRCINVERT, d ^ s},
          Case{NOTSRCCOPY, ~s & 0xFFFFFF}, Case{PATCOPY, p}, Case{PATINVERT, d ^ p},
          Case{DSTINVERT, ~d & 0xFFFFFF}, Case{BLACKNESS, 0}, Case{WHITENESS, 0xFFFFFF}}) {
        SCOPED_TRACE(c.rop);
        Canvas dest;
        Canvas source;
        // The rest of the source stays paper, so a blit that reads from the wrong place gives a
        // different result.
        SetPixel(source.dc, 0, 0, kSource);
        const HBRUSH brush = CreateSolidBrush(kPattern);
        const HGDIOBJ old = SelectObject(dest.dc, brush);
        EXPECT_EQ(BitBlt(dest.dc, 5, 6, 1, 1, source.dc, 0, 0, c.rop), TRUE);
        // The brush must be out of the context before DeleteObject can succeed.
        SelectObject(dest.dc, old);
        DeleteObject(brush);
        EXPECT_EQ(dest.at(5, 6), c.expected);
        // A count of 1 shows that a 1 x 1 blit left its neighbours alone.
        EXPECT_EQ(dest.changed(), c.expected == kPaper ? 0 : 1);
    }
}

// From (4, 4), extents of -2 and -3 cover columns 2 to 3 and rows 1 to 3, which is 6 pixels. The
// starting corner itself stays outside, hence the paper at (4, 4).
TEST(RasterOps, PatBltTakesNegativeExtentsFromTheOtherCorner) {
    Canvas canvas;
    EXPECT_EQ(PatBlt(canvas.dc, 4, 4, -2, -3, BLACKNESS), TRUE);
    EXPECT_EQ(canvas.changed(), 6);
    EXPECT_EQ(canvas.at(2, 1), 0u);
    EXPECT_EQ(canvas.at(3, 3), 0u);
    EXPECT_EQ(canvas.at(4, 4), kPaper);
}

TEST(Blits, MonochromeSourceTakesTheTextAndBackgroundColours) {
    // One row of 8 pixels: four white, then four black.
    const uint8_t bits[] = {0xF0, 0x00};
    // The highest bit is the leftmost pixel, so 0xF0 sets x = 0 to 3. The second byte only pads
    // the row to a whole 16-bit word.
    const HBITMAP mono = CreateBitmap(8, 1, 1, 1, bits);
    const HDC source = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(source, mono);
    Canvas dest;
    // The colours come from the destination context: clear bits take its text colour and set bits
    // its background colour. Setting them on the source context would not give these results.
    SetTextColor(dest.dc, RGB(255, 0, 0));
    SetBkColor(dest.dc, RGB(0, 0, 255));
    BitBlt(dest.dc, 0, 0, 8, 1, source, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.at(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.at(3, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.at(4, 0), RGB(255, 0, 0));
    EXPECT_EQ(dest.at(7, 0), RGB(255, 0, 0));
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(mono);
}

// A source pixel equal to the source context's background colour becomes white and other colours
// become black. Brightness plays no part, which is why the white pixel at (1, 0) ends up black.
TEST(Blits, ColourToMonochromeMakesTheSourceBackgroundWhite) {
    Canvas source;
    SetPixel(source.dc, 1, 0, RGB(255, 255, 255));  // light, yet not the background
    // In this direction the colour is read from the source context, the reverse of the monochrome
    // to colour blit.
    SetBkColor(source.dc, kPaper);
    const HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
    const HDC dest = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dest, mono);
    BitBlt(dest, 0, 0, 4, 1, source.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dest, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dest, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dest, 2, 0), RGB(255, 255, 255));
    SelectObject(dest, old);
    DeleteDC(dest);
    DeleteObject(mono);
}

// Going from 4 x 4 to 8 x 8, source pixel (1, 0) covers columns 2 to 3 and rows 0 to 1, so 4
// pixels change. The other copied pixels are paper on paper and do not count.
TEST(Blits, StretchBltRepeatsPixelsToDoubleAndDropsThemToHalve) {
    Canvas source;
    SetPixel(source.dc, 1, 0, RGB(0, 0, 0));
    Canvas dest;
    EXPECT_EQ(StretchBlt(dest.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, SRCCOPY), TRUE);
    EXPECT_EQ(dest.at(2, 0), 0u);
    EXPECT_EQ(dest.at(3, 1), 0u);
    EXPECT_EQ(dest.at(4, 0), kPaper);
    EXPECT_EQ(dest.at(1, 0), kPaper);
    EXPECT_EQ(dest.changed(), 4);

    Canvas halved;
    // The black pixel at (1, 0) is still in the source. Halving must drop it, which the paper at
    // (0, 0) of the result confirms.
    SetPixel(source.dc, 3, 3, RGB(0, 0, 0));
    StretchBlt(halved.dc, 0, 0, 2, 2, source.dc, 0, 0, 4, 4, SRCCOPY);
    // Each pixel takes the source pixel under its centre: (1, 1) and (3, 3).
    EXPECT_EQ(halved.at(0, 0), kPaper);
    EXPECT_EQ(halved.at(1, 1), 0u);
    // A destination width of -8 against a source width of 4 is refused, not drawn mirrored.
    EXPECT_EQ(StretchBlt(dest.dc, 0, 0, -8, 8, source.dc, 0, 0, 4, 4, SRCCOPY), FALSE);
}

TEST(Blits, ScrollDcMovesTheChartLeftAndReportsTheUncoveredStrip) {
    // The chart's scroll: 3 pixels left, with scroll and clip rectangles that
    // start one pixel left of the bitmap.
    Canvas chart;
    SetPixel(chart.dc, 3, 5, RGB(0, 255, 0));
    // Column 15 moves to 12, but its old copy stays in the uncovered strip, so this one pixel
    // counts twice afterwards.
    SetPixel(chart.dc, kSize - 1, 5, RGB(255, 0, 0));
    // Column 1 would move to -2, so this pixel is lost.
    SetPixel(chart.dc, 1, 5, RGB(0, 0, 255));
    const RECT scroll{-1, 0, kSize, kSize};
    RECT update{};
    EXPECT_EQ(ScrollDC(chart.dc, -3, 0, &scroll, &scroll, 0, &update), TRUE);
    EXPECT_EQ(chart.at(0, 5), RGB(0, 255, 0));
    EXPECT_EQ(chart.at(kSize - 4, 5), RGB(255, 0, 0));
    // What scrolled off the left edge is gone; the strip on the right keeps
    // its old pixels until the program fills it.
    EXPECT_EQ(chart.changed(), 2 + 1);
    // The uncovered strip is columns 13 to 15. It is cut to the bitmap even though the rectangles
    // passed in start at -1.
    EXPECT_EQ(update.left, kSize - 3);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, kSize);
    EXPECT_EQ(update.bottom, kSize);
    // The update rectangle is optional, but a null context fails.
    EXPECT_EQ(ScrollDC(chart.dc, -3, 0, &scroll, &scroll, 0, nullptr), TRUE);
    EXPECT_EQ(ScrollDC(0, -3, 0, &scroll, &scroll, 0, &update), FALSE);
}

TEST(Blits, ScrollDcMovesOnlyPixelsInsideTheClip) {
    Canvas canvas;
    SetPixel(canvas.dc, 2, 2, RGB(0, 0, 0));
    SetPixel(canvas.dc, 2, 10, RGB(0, 0, 0));
    const RECT clip{0, 0, kSize, 8};
    // A null scroll rectangle leaves the clip as the only limit: row 2 moves to row 4, while row
    // 10 lies below the clip's last row, 7, and is not copied to row 12.
    ScrollDC(canvas.dc, 0, 2, nullptr, &clip, 0, nullptr);
    EXPECT_EQ(canvas.at(2, 4), 0u);
    EXPECT_EQ(canvas.at(2, 10), 0u);  // outside the clip: left alone
    EXPECT_EQ(canvas.at(2, 12), kPaper);
}

TEST(Lines, ThinLinesLeaveOutTheirEndPointWidePensDoNot) {
    struct Case {
        int16_t width;
        int expected_pixels;
    };
    // From x = 3 to 8, widths 0 and 1 draw columns 3 to 7, which is 5 pixels. Wider pens include
    // the end column, giving 6 columns times the width: 12 for 2 and 18 for 3.
    for (const Case c : {Case{0, 5}, Case{1, 5}, Case{2, 12}, Case{3, 18}}) {
        SCOPED_TRACE(c.width);
        Canvas canvas;
        const HPEN pen = CreatePen(PS_SOLID, c.width, RGB(0, 0, 0));
        const HGDIOBJ old = SelectObject(canvas.dc, pen);
        MoveTo(canvas.dc, 3, 8);
        EXPECT_EQ(LineTo(canvas.dc, 8, 8), TRUE);
        EXPECT_EQ(canvas.changed(), c.expected_pixels);
        EXPECT_EQ(canvas.at(3, 8), 0u);
        // The position moves to the end point even when that pixel was not drawn, so a following
        // LineTo starts there.
        EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(8, 8)));
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
    }
}

TEST(Lines, MoveToReturnsThePreviousPositionPackedInADword) {
    Canvas canvas;
    // The result is 0 because a new context starts at (0, 0).
    EXPECT_EQ(MoveTo(canvas.dc, -5, 7), 0u);
    const DWORD previous = MoveTo(canvas.dc, 1, 2);
    // Each half of the DWORD is unsigned: -5 is stored as 0xFFFB, and only the cast to int16_t
    // gives the sign back.
    EXPECT_EQ(static_cast<int16_t>(LOWORD(previous)), -5);
    EXPECT_EQ(static_cast<int16_t>(HIWORD(previous)), 7);
    POINT old{};
    EXPECT_EQ(MoveToEx(canvas.dc, 3, 4, &old), TRUE);
    EXPECT_EQ(old.x, 1);
    EXPECT_EQ(old.y, 2);
}

TEST(Lines, NullPenDrawsNothingButMovesTheCurrentPosition) {
    Canvas canvas;
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    MoveTo(canvas.dc, 0, 0);
    LineTo(canvas.dc, 10, 0);
    EXPECT_EQ(canvas.changed(), 0);
    EXPECT_EQ(GetCurrentPosition(canvas.dc), static_cast<DWORD>(MAKELONG(10, 0)));
    // A stock pen goes back in so the canvas ends with its default pen.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
}

TEST(Lines, XorPenDrawnTwiceLeavesThePictureAsItWas) {
    Canvas canvas;
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0x00, 0xFF));
    const HGDIOBJ old = SelectObject(canvas.dc, pen);
    // SetROP2 returns the mode it replaces, which is R2_COPYPEN in a new context.
    EXPECT_EQ(SetROP2(canvas.dc, R2_XORPEN), R2_COPYPEN);
    MoveTo(canvas.dc, 0, 3);
    LineTo(canvas.dc, 10, 3);
    // By channel this is 0xF0 ^ 0xFF = 0x0F, 0x0F ^ 0x00 = 0x0F and 0x55 ^ 0xFF = 0xAA.
    EXPECT_EQ(canvas.at(4, 3), kPaper ^ RGB(0xFF, 0x00, 0xFF));
    // LineTo left the position at (10, 3), so the second pass must move back to cover the same
    // pixels. A pixel covered by one pass alone would stay inverted.
    MoveTo(canvas.dc, 0, 3);
    LineTo(canvas.dc, 10, 3);
    EXPECT_EQ(canvas.changed(), 0);
    // R2_NOT inverts the destination and ignores the pen's colour.
    SetROP2(canvas.dc, R2_NOT);
    MoveTo(canvas.dc, 0, 3);
    LineTo(canvas.dc, 2, 3);
    EXPECT_EQ(canvas.at(0, 3), ~kPaper & 0xFFFFFF);
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
}

TEST(Rectangles, RectangleWithANullBrushDrawsOnlyTheOutline) {
    Canvas canvas;
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc, 2, 2, 7, 6);
    // Right and bottom are exclusive, so the outline spans columns 2 to 6 and rows 2 to 5: two
    // rows of 5 plus two more pixels in each side column, 14 in all.
    EXPECT_EQ(canvas.changed(), 2 * 5 + 2 * 2);
    EXPECT_EQ(canvas.at(4, 4), kPaper);
    EXPECT_EQ(canvas.at(6, 5), 0u);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
}

TEST(Rectangles, FrameRectDrawsOnePixelJustInsideTheRectangle) {
    Canvas canvas;
    const RECT r{1, 1, 5, 4};
    EXPECT_EQ(FrameRect(canvas.dc, &r, GetStockObject(BLACK_BRUSH)), 1);
    // The frame covers columns 1 to 4 and rows 1 to 3: two rows of 4 plus one pixel on each side,
    // 10 in all.
    EXPECT_EQ(canvas.changed(), 2 * 4 + 2 * 1);
    EXPECT_EQ(canvas.at(4, 3), 0u);
    EXPECT_EQ(canvas.at(2, 2), kPaper);
    // Left lies right of right, so the rectangle is empty and the count must stay at 10.
    const RECT inside_out{5, 1, 1, 4};
    FrameRect(canvas.dc, &inside_out, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(canvas.changed(), 10);
}

TEST(Rectangles, FillRectTakesASystemColourIndexPlusOneForABrush) {
    Canvas canvas;
    const RECT r{0, 0, 2, 2};
    // Adding 1 keeps colour index 0 apart from a null brush handle. FillRect takes the 1 off
    // again.
    FillRect(canvas.dc, &r, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
    EXPECT_EQ(canvas.at(1, 1), RGB(128, 128, 128));
    EXPECT_EQ(canvas.changed(), 4);
}

TEST(Clipping, IntersectClipRectKeepsDrawingInsideIt) {
    Canvas canvas;
    // The state is saved before the clip is narrowed, because IntersectClipRect can only shrink a
    // clip.
    const int16_t saved = SaveDC(canvas.dc);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 2, 2, 6, 6), SIMPLEREGION);
    const RECT all{0, 0, kSize, kSize};
    // The fill asks for the whole bitmap, yet only columns and rows 2 to 5 lie in the clip, which
    // gives the 16 pixels counted below.
    FillRect(canvas.dc, &all, GetStockObject(BLACK_BRUSH));
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.bottom, 6);
    // Outside the clip nothing is drawn, nor read.
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), CLR_INVALID);
    // This intersects with the clip already set, not with the whole bitmap. The two squares do not
    // overlap, so nothing is left to draw on.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 10, 10, 12, 12), NULLREGION);
    EXPECT_EQ(SetPixel(canvas.dc, 3, 3, RGB(1, 1, 1)), CLR_INVALID);
    // Restoring the state takes the clip away again.
    RestoreDC(canvas.dc, saved);
    // Counted after RestoreDC, since under the empty clip each read would give CLR_INVALID and
    // count as changed.
    EXPECT_EQ(canvas.changed(), 16);
    EXPECT_EQ(canvas.at(2, 2), 0u);
    EXPECT_EQ(canvas.at(5, 5), 0u);
}

TEST(Pixels, SetPixelReturnsTheColourTheBitmapKeeps) {
    Canvas colour;
    EXPECT_EQ(SetPixel(colour.dc, 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    // The last column is kSize - 1, so x = kSize is one past the edge.
    EXPECT_EQ(SetPixel(colour.dc, kSize, 0, RGB(10, 20, 30)), CLR_INVALID);
    EXPECT_EQ(GetPixel(colour.dc, -1, 0), CLR_INVALID);

    const HBITMAP mono = CreateBitmap(2, 2, 1, 1, nullptr);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, mono);
    // With one bit per pixel SetPixel stores the nearer of black and white and returns that, so
    // 200 becomes white and 100 black. The background colour has no say here, unlike in a blit.
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(100, 100, 100)), RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mono);
}

}  // namespace
