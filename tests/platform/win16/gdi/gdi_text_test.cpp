// Text: metrics and extents of the system font and of Arial at the sizes
// the programs use, TextOut's alignment and current position, DrawText's
// formats, and the helpers MulDiv and wsprintf.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win16/windows.h"

namespace {

// Wide and high enough for the DrawText rectangles below, which reach x = 190 and y = 55.
constexpr int16_t kWidth = 200;
constexpr int16_t kHeight = 60;
// Must stay the colour of WHITE_BRUSH, because clear() paints with that brush and ink() compares
// with this constant.
constexpr COLORREF kPaper = RGB(255, 255, 255);

// A memory context on a white kWidth x kHeight colour bitmap.
class TextCanvas : public ::testing::Test {
  protected:
    // The bitmap starts with undefined contents, so it is cleared before ink() can mean anything.
    void SetUp() override {
        dc_ = CreateCompatibleDC(0);
        bitmap_ = CreateBitmap(kWidth, kHeight, 1, 24, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        clear();
    }
    void TearDown() override {
        // The last Arial font is still selected and could not be deleted, so the system font takes
        // its place first. The bitmap leaves the context before its own deletion for the same
        // reason.
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        for (const HFONT font : fonts_) {
            DeleteObject(font);
        }
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }

    // Wipes the pixels and nothing else. Colours, background mode, alignment and font set earlier
    // in a test stay in force.
    void clear() {
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc_, &all, GetStockObject(WHITE_BRUSH));
    }

    // Selects Arial at a point size, made as the programs make it.
    void select_arial(int16_t points) {
        LOGFONT lf{};
        // Negative height asks for character height, without internal leading. At 96 dots per inch
        // 8 points are 8 * 96 / 72 = 10.67, which MulDiv rounds to 11.
        lf.lfHeight = static_cast<int16_t>(-MulDiv(points, GetDeviceCaps(dc_, LOGPIXELSY), 72));
        lf.lfPitchAndFamily = FF_SWISS;
        std::strcpy(lf.lfFaceName, "Arial");
        // The font stays selected after this returns, so the handle is kept and deleted in
        // TearDown. A test may call this several times.
        fonts_.push_back(CreateFontIndirect(&lf));
        SelectObject(dc_, fonts_.back());
    }

    // Describes the font selected at the time of the call, so read it again after select_arial.
    TEXTMETRIC metrics() {
        TEXTMETRIC tm{};
        EXPECT_EQ(GetTextMetrics(dc_, &tm), TRUE);
        return tm;
    }

    // The smallest rectangle holding every pixel that is not white.
    RECT ink() {
        // Starts inside out, so the first inked pixel sets all four edges and later ones only
        // widen them.
        RECT r{kWidth, kHeight, 0, 0};
        for (int16_t y = 0; y < kHeight; ++y) {
            for (int16_t x = 0; x < kWidth; ++x) {
                if (GetPixel(dc_, x, y) != kPaper) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    // One is added because right and bottom are exclusive. A single inked pixel at
                    // x = 10 gives left 10 and right 11.
                    r.right = std::max<int16_t>(r.right, static_cast<int16_t>(x + 1));
                    r.bottom = std::max<int16_t>(r.bottom, static_cast<int16_t>(y + 1));
                }
            }
        }
        // An inked pixel makes right at least 1, so 0 means a blank canvas. Tests rely on this
        // when they check ink().right for 0.
        return r.right == 0 ? RECT{} : r;
    }

    HDC dc_ = 0;
    HBITMAP bitmap_ = 0;
    HGDIOBJ old_ = 0;
    // Owns the fonts made by select_arial until TearDown.
    std::vector<HFONT> fonts_;
};

TEST_F(TextCanvas, DefaultFontIsTheBoldSystemFont) {
    const TEXTMETRIC tm = metrics();
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmDigitizedAspectY, 96);
    char face[LF_FACESIZE];
    // The count includes the terminating null: six letters plus one.
    EXPECT_EQ(GetTextFace(dc_, sizeof face, face), 7);
    EXPECT_STREQ(face, "System");
    EXPECT_EQ(GetTextFace(dc_, 0, nullptr), 7);
    // A buffer of 4 gets three letters and the null, so a short buffer still holds a terminated
    // string.
    EXPECT_EQ(GetTextFace(dc_, 4, face), 4);
    EXPECT_STREQ(face, "Sys");
}

TEST_F(TextCanvas, ArialHeightsFollowThePointSizeAt96Dpi) {
    struct Case {
        int16_t points;
        int16_t character_height;
        int16_t cell_height;
    };
    // The difference between the heights is the internal leading: 9 points give 12 pixels of
    // character in a cell of 14, so 2 of leading. For 8 and 6 points it is 1.
    for (const Case c : {Case{8, 11, 12}, Case{9, 12, 14}, Case{6, 8, 9}}) {
        SCOPED_TRACE(c.points);
        select_arial(c.points);
        const TEXTMETRIC tm = metrics();
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.character_height);
        EXPECT_EQ(tm.tmHeight, c.cell_height);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
        // The extent's high word is the cell height of the font, however small the glyph is.
        EXPECT_EQ(HIWORD(GetTextExtent(dc_, "^", 1)), c.cell_height);
    }
}

TEST_F(TextCanvas, TextExtentAddsTheCharacterWidthsOfTheCountGiven) {
    // 0 stands for the system font that the context starts with.
    for (const int16_t points : {int16_t{0}, int16_t{8}, int16_t{9}}) {
        SCOPED_TRACE(points);
        if (points != 0) {
            select_arial(points);
        }
        // The text has 11 characters but the count is 10, so the full stop must not be measured.
        // The loop below adds up the same ten characters.
        const DWORD whole = GetTextExtent(dc_, "Hits: 100%.", 10);
        int sum = 0;
        for (const char c : std::string("Hits: 100%")) {
            // &c points to a single character without a terminator, so the call must go by the
            // count.
            sum += LOWORD(GetTextExtent(dc_, &c, 1));
        }
        EXPECT_EQ(LOWORD(whole), sum);
        EXPECT_EQ(HIWORD(whole), metrics().tmHeight);
        EXPECT_EQ(LOWORD(GetTextExtent(dc_, "Hits", 0)), 0);
        // All digits have one width, so "95 " measures as "10 " does.
        EXPECT_EQ(GetTextExtent(dc_, "95 ", 3), GetTextExtent(dc_, "10 ", 3));
        SIZE size{};
        EXPECT_EQ(GetTextExtentPoint(dc_, "Hits: 100%", 10, &size), TRUE);
        EXPECT_EQ(size.cx, LOWORD(whole));
    }
}

// A new context draws opaque, so the cell behind the text is painted too. With a background that
// is not white, ink() therefore measures the whole cell and not just the glyphs.
TEST_F(TextCanvas, OpaqueTextFillsItsCellWithTheBackgroundColour) {
    SetBkColor(dc_, RGB(0, 0, 255));
    TextOut(dc_, 10, 5, "Hi", 2);
    const DWORD extent = GetTextExtent(dc_, "Hi", 2);
    EXPECT_EQ(ink().left, 10);
    EXPECT_EQ(ink().top, 5);
    EXPECT_EQ(ink().right, 10 + LOWORD(extent));
    EXPECT_EQ(ink().bottom, 5 + HIWORD(extent));
    EXPECT_EQ(GetPixel(dc_, 10, 5), RGB(0, 0, 255));

    clear();
    // Without the fill only glyph pixels are left, so the corner of the cell shows the paper
    // again.
    SetBkMode(dc_, TRANSPARENT);
    TextOut(dc_, 10, 5, "Hi", 2);
    EXPECT_EQ(GetPixel(dc_, 10, 5), kPaper);
    EXPECT_GT(ink().top, 5);  // only glyph pixels, below the internal leading
}

TEST_F(TextCanvas, TextAlignPlacesTheReferencePoint) {
    SetBkMode(dc_, TRANSPARENT);
    const int16_t width = static_cast<int16_t>(LOWORD(GetTextExtent(dc_, "HHH", 3)));
    const TEXTMETRIC tm = metrics();
    // The point (100, 40) is now the bottom right corner of the cell, not the top left.
    SetTextAlign(dc_, TA_RIGHT | TA_BOTTOM);
    TextOut(dc_, 100, 40, "HHH", 3);
    const RECT right_bottom = ink();
    EXPECT_LE(right_bottom.right, 100);
    // The glyph may stop short of the cell's edge by its side bearing, so up to 3 pixels are
    // allowed.
    EXPECT_GT(right_bottom.right, 100 - 4);
    EXPECT_LE(right_bottom.bottom, 40);
    EXPECT_GE(right_bottom.left, 100 - width);

    clear();
    SetTextAlign(dc_, TA_CENTER | TA_BASELINE);
    TextOut(dc_, 100, 40, "HHH", 3);
    const RECT centred = ink();
    // Bottom is exclusive, so the lowest inked row is 39, just above the baseline.
    EXPECT_EQ(centred.bottom, 40);  // 'H' stands on the baseline
    EXPECT_LT(centred.top, 40 - tm.tmAscent / 2);
    EXPECT_GE(centred.top, 40 - tm.tmAscent);
    // The tolerance takes up integer halving and the side bearings of the letters.
    EXPECT_NEAR((centred.left + centred.right) / 2, 100, 2);
}

TEST_F(TextCanvas, UpdateCpDrawsAtTheCurrentPositionAndMovesIt) {
    SetBkMode(dc_, TRANSPARENT);
    const WORD width = LOWORD(GetTextExtent(dc_, "ab", 2));
    // SetTextAlign returns the flags it replaces.
    EXPECT_EQ(SetTextAlign(dc_, TA_UPDATECP), TA_NOUPDATECP);
    MoveTo(dc_, 5, 10);
    // With TA_UPDATECP the coordinates passed in are ignored. The ink check below would fail if
    // anything were drawn near x = 150.
    TextOut(dc_, 150, 50, "ab", 2);
    EXPECT_EQ(GetCurrentPosition(dc_), static_cast<DWORD>(MAKELONG(5 + width, 10)));
    EXPECT_LT(ink().right, 5 + width + 2);
    // No MoveTo comes between, so this text starts at 5 + width and leaves the position at 5 + 2 *
    // width.
    TextOut(dc_, 0, 0, "ab", 2);
    EXPECT_EQ(LOWORD(GetCurrentPosition(dc_)), 5 + 2 * width);
    EXPECT_EQ(GetTextAlign(dc_), TA_UPDATECP);
}

TEST_F(TextCanvas, ExtTextOutOpaqueFillsTheRectangleAndClipsToIt) {
    const RECT box{20, 10, 40, 30};
    SetBkColor(dc_, RGB(255, 255, 0));
    // Eight wide letters starting at x = 30 would run past the box's right edge at 40, so ink
    // ending exactly there shows the clipping. The fill accounts for the other edges.
    EXPECT_EQ(ExtTextOut(dc_, 30, 12, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWWWWWW", 8, nullptr),
              TRUE);
    const RECT painted = ink();
    EXPECT_EQ(painted.left, 20);
    EXPECT_EQ(painted.top, 10);
    EXPECT_EQ(painted.right, 40);
    EXPECT_EQ(painted.bottom, 30);
    // Lies left of the text's start at x = 30, so it can only come from the fill.
    EXPECT_EQ(GetPixel(dc_, 21, 29), RGB(255, 255, 0));
    // Only the rectangle, no text: a cheap way to fill with a colour.
    clear();
    // A null text is accepted here because the count is 0.
    EXPECT_EQ(ExtTextOut(dc_, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr), TRUE);
    EXPECT_EQ(ink().right, 40);
}

TEST_F(TextCanvas, DrawTextFormatsTable) {
    // The expected values are worked out from the measured font, so the table holds if the metrics
    // change.
    const TEXTMETRIC tm = metrics();
    const int16_t h = tm.tmHeight;
    const int16_t w = static_cast<int16_t>(LOWORD(GetTextExtent(dc_, "Hits", 4)));
    struct Case {
        const char* name;
        UINT format;
        RECT rect;
        // Counted from the top of the rectangle to the bottom of the text. For a 16-pixel cell in
        // 50 rows, centring gives 17 + 16 = 33 and bottom alignment gives the full 50.
        int16_t height;     // DrawText's result
        int16_t cell_left;  // where the text's cell starts (opaque: its fill)
        int16_t cell_top;
    };
    // 180 wide and 50 high, the numbers used in the table's sums.
    const RECT r{10, 5, 190, 55};
    const Case cases[] = {
        {"left top", DT_LEFT | DT_TOP, r, h, 10, 5},
        {"centred", DT_CENTER, r, h, static_cast<int16_t>(10 + (180 - w) / 2), 5},
        {"right", DT_RIGHT, r, h, static_cast<int16_t>(190 - w), 5},
        // DT_VCENTER and DT_BOTTOM need DT_SINGLELINE.
        {"vcenter alone", DT_CENTER | DT_VCENTER, r, h, static_cast<int16_t>(10 + (180 - w) / 2),
         5},
        {"bottom alone", DT_BOTTOM, r, h, 10, 5},
        {"single line vcenter", DT_SINGLELINE | DT_VCENTER, r,
         static_cast<int16_t>((50 - h) / 2 + h), 10, static_cast<int16_t>(5 + (50 - h) / 2)},
        {"single line bottom", DT_SINGLELINE | DT_BOTTOM, r, 50, 10, static_cast<int16_t>(55 - h)},
    };
    // A background that is not white makes ink() return the whole cell, so its edges can be
    // compared exactly.
    SetBkColor(dc_, RGB(0, 255, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        // DrawText takes a rectangle it may write to, so each case works on a copy.
        RECT rect = c.rect;
        EXPECT_EQ(DrawText(dc_, "Hits", -1, &rect, c.format), c.height);
        const RECT painted = ink();
        EXPECT_EQ(painted.left, c.cell_left);
        EXPECT_EQ(painted.top, c.cell_top);
        EXPECT_EQ(painted.right - painted.left, w);
        EXPECT_EQ(painted.bottom - painted.top, h);
        EXPECT_EQ(rect.right, c.rect.right);  // only DT_CALCRECT changes it
    }
}

TEST_F(TextCanvas, DrawTextWrapsWordsAndCountsLines) {
    const int16_t h = metrics().tmHeight;
    const int16_t word = static_cast<int16_t>(LOWORD(GetTextExtent(dc_, "Examined", 8)));
    // Room for the first word and 4 pixels more, so the text has to break after it.
    RECT narrow{0, 0, static_cast<int16_t>(word + 4), kHeight};
    // The result is the height of both lines together.
    EXPECT_EQ(DrawText(dc_, "Examined 5 of 9", -1, &narrow, DT_WORDBREAK), 2 * h);
    EXPECT_GT(ink().bottom, h);
    EXPECT_LE(ink().bottom, 2 * h);
    clear();
    RECT wide{0, 0, kWidth, kHeight};
    EXPECT_EQ(DrawText(dc_, "Examined 5 of 9", -1, &wide, DT_WORDBREAK), h);
    // Newlines break lines even without DT_WORDBREAK; only DT_SINGLELINE, tried next, turns them
    // off.
    EXPECT_EQ(DrawText(dc_, "one\ntwo\nthree", -1, &wide, 0), 3 * h);
    EXPECT_EQ(DrawText(dc_, "one\ntwo", -1, &wide, DT_SINGLELINE), h);
    // Seven characters reach just to the end of "two", so the third line is neither drawn nor
    // counted.
    EXPECT_EQ(DrawText(dc_, "one\ntwo\nthree", 7, &wide, 0), 2 * h);
}

TEST_F(TextCanvas, DrawTextCalcRectMeasuresWithoutDrawing) {
    const int16_t h = metrics().tmHeight;
    const int16_t w = static_cast<int16_t>(LOWORD(GetTextExtent(dc_, "Red=Misses", 10)));
    RECT rect{3, 4, 190, 50};
    EXPECT_EQ(DrawText(dc_, "Red=Misses", -1, &rect, DT_CALCRECT), h);
    EXPECT_EQ(rect.left, 3);
    EXPECT_EQ(rect.top, 4);
    // DT_CALCRECT keeps the top left corner and pulls right and bottom in to the text: 190 becomes
    // 3 + w and 50 becomes 4 + h.
    EXPECT_EQ(rect.right, 3 + w);
    EXPECT_EQ(rect.bottom, 4 + h);
    EXPECT_EQ(ink().right, 0);
}

// The count decides, not the text. With -1 an empty string still has the height of one line, while
// a count of 0 gives height 0 and leaves the rectangle alone even under DT_CALCRECT.
TEST_F(TextCanvas, DrawTextOfAnEmptyTextIsOneLineAndOfNoCharactersNothing) {
    const int16_t h = metrics().tmHeight;
    struct Case {
        const char* name;
        const char* text;
        int16_t count;
        UINT format;
        int16_t height;  // DrawText's result
        // For the empty line DT_CALCRECT brings right back to left, so the width is 0 but the
        // height is h.
        RECT after;      // the rectangle it leaves
    };
    const RECT r{10, 5, 190, 55};
    const Case cases[] = {
        {"empty, -1", "", -1, 0, h, r},
        {"empty, -1, calcrect", "", -1, DT_CALCRECT, h, {10, 5, 10, static_cast<int16_t>(5 + h)}},
        {"empty, -1, calcrect wordbreak", "", -1, DT_CALCRECT | DT_WORDBREAK, h,
         {10, 5, 10, static_cast<int16_t>(5 + h)}},
        {"count 0", "Hits", 0, 0, 0, r},
        {"count 0, calcrect", "Hits", 0, DT_CALCRECT, 0, r},
        {"empty, count 0, calcrect", "", 0, DT_CALCRECT | DT_SINGLELINE, 0, r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        RECT rect = r;
        EXPECT_EQ(DrawText(dc_, c.text, c.count, &rect, c.format), c.height);
        EXPECT_EQ(rect.left, c.after.left);
        EXPECT_EQ(rect.top, c.after.top);
        EXPECT_EQ(rect.right, c.after.right);
        EXPECT_EQ(rect.bottom, c.after.bottom);
        EXPECT_EQ(ink().right, 0) << "nothing drawn";
    }
}

TEST_F(TextCanvas, DrawTextClipsToItsRectangleUnlessNoClip) {
    SetBkColor(dc_, RGB(0, 255, 0));
    // Only 10 x 4 pixels, less than the text needs in both directions.
    RECT small{10, 10, 20, 14};
    // The opaque fill reaches the edges of the clip, so the ink ends exactly at 20 and 14.
    DrawText(dc_, "Hits: 100%", -1, &small, 0);
    EXPECT_EQ(ink().right, 20);
    EXPECT_EQ(ink().bottom, 14);
    clear();
    DrawText(dc_, "Hits: 100%", -1, &small, DT_NOCLIP);
    EXPECT_GT(ink().right, 20);
    EXPECT_GT(ink().bottom, 14);
}

TEST_F(TextCanvas, DrawTextUnderlinesTheMnemonicUnlessNoPrefix) {
    // Transparent, so that ink() sees just the glyphs and the underline.
    SetBkMode(dc_, TRANSPARENT);
    RECT rect{0, 0, kWidth, kHeight};
    const int16_t h = metrics().tmHeight;
    // Without DT_NOPREFIX the '&' is taken out of the text and the letter after it is underlined.
    DrawText(dc_, "&File", -1, &rect, 0);
    const RECT with_mark = ink();
    clear();
    DrawText(dc_, "&File", -1, &rect, DT_NOPREFIX);
    const RECT literal = ink();
    // The '&' is drawn, so the text is wider, and there is no underline.
    EXPECT_GT(literal.right, with_mark.right);
    // No letter of "File" goes below the baseline, so ink lower down can only be the underline.
    // The next check keeps it within the text's cell.
    EXPECT_GT(with_mark.bottom, literal.bottom);
    EXPECT_LE(with_mark.bottom, h);
}

// Halves round away from zero: 1 * 1 / 2 gives 1 and -1 * 1 / 2 gives -1, while 7 / 3 = 2.33 gives
// 2. The product needs more than 16 bits, as in 300 * 300 / 3 = 30000. A result out of range, or a
// zero divisor, gives the limit with the product's sign.
TEST(MulDiv, RoundsAndSaturatesAsThe16BitGdiDid) {
    struct Case {
        int16_t a, b, c, expected;
    };
    for (const Case t :
         {Case{9, 96, 72, 12}, Case{8, 96, 72, 11}, Case{6, 96, 72, 8}, Case{-9, 96, 72, -12},
          Case{9, -96, 72, -12}, Case{9, 96, -72, -12}, Case{-9, -96, 72, 12}, Case{1, 1, 2, 1},
          Case{-1, 1, 2, -1}, Case{3, 1, 2, 2}, Case{5, 1, 3, 2}, Case{7, 1, 3, 2},
          Case{0, 5, 7, 0}, Case{300, 300, 3, 30000}, Case{1000, 1000, 1, 32767},
          Case{-1000, 1000, 1, -32768}, Case{5, 5, 0, 32767}, Case{-5, 5, 0, -32768}}) {
        EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << " * " << t.b << " / " << t.c;
    }
}

// A plain conversion reads 16 bits and one with l reads 32. So 70000 under %d leaves 70000 - 65536
// = 4464. A 16-bit argument under %ld is widened by its own signedness: int16_t -1 stays -1 and
// uint16_t 65535 stays 65535.
TEST(Wsprintf, ArgumentsKeepTheWidthsOfTheirTypes) {
    struct Case {
        const char* expected;
        // A callable per case lets each pass arguments of its own types, which a plain table of
        // values would turn into one type.
        std::function<int16_t(char*)> call;
    };
    // The lambdas that use name and buffer_text hold them by reference, so both must outlive the
    // table.
    const char* name = "CD-ROM";
    // An array that is not const, to check that %s takes a writable buffer as well as a literal.
    char buffer_text[] = "abc";
    const Case cases[] = {
        {"-1", [](char* out) { return wsprintf(out, "%d", int16_t{-1}); }},
        {"65535", [](char* out) { return wsprintf(out, "%u", int16_t{-1}); }},
        {"65535", [](char* out) { return wsprintf(out, "%u", -1); }},
        {"-1", [](char* out) { return wsprintf(out, "%d", -1); }},
        // %d reads the low word of a 32-bit int, as of the API's 16-bit int.
        {"4464", [](char* out) { return wsprintf(out, "%d", 70000); }},
        {"70000", [](char* out) { return wsprintf(out, "%ld", 70000); }},
        {"70000", [](char* out) { return wsprintf(out, "%ld", LONG{70000}); }},
        {"-1", [](char* out) { return wsprintf(out, "%ld", int16_t{-1}); }},
        {"65535", [](char* out) { return wsprintf(out, "%ld", uint16_t{65535}); }},
        {"4294967295", [](char* out) { return wsprintf(out, "%lu", -1); }},
        {"deadbeef", [](char* out) { return wsprintf(out, "%lx", DWORD{0xDEADBEEF}); }},
        {"70000", [](char* out) { return wsprintf(out, "%ld", 70000L); }},
        {"Hits: 77%", [](char* out) { return wsprintf(out, "Hits: %d%%", 77); }},
        {"Drive E: CD-ROM", [&](char* out) { return wsprintf(out, "Drive %c: %s", 'E', name); }},
        {"abc", [&](char* out) { return wsprintf(out, "%s", buffer_text); }},
        {"(null)", [](char* out) { return wsprintf(out, "%s", nullptr); }},
        {"Examined 5 of 100 sectors (5% done).",
         [](char* out) {
             // The third argument is an expression of type LONG, 5 * 100 / 100 = 5, and must match
             // %ld as the named values do.
             const LONG examined = 5;
             const LONG slots = 100;
             return wsprintf(out, "Examined %ld of %ld sectors (%ld%% done).", examined, slots,
                             examined * 100 / slots);
         }},
        {"no arguments", [](char* out) { return wsprintf(out, "no arguments"); }},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so a call that writes nothing or leaves off the terminator cannot
        // pass.
        char out[1024] = "garbage";
        // The result counts the characters written without the terminating null.
        EXPECT_EQ(c.call(out), static_cast<int16_t>(std::strlen(c.expected))) << c.expected;
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(Wsprintf, NullBufferOrFormatGivesNothing) {
    EXPECT_EQ(wsprintf(nullptr, "%d", 5), 0);
    char out[8] = "x";
    // A null format still empties the buffer, so a caller that ignores the result does not show
    // old text.
    EXPECT_EQ(wsprintf(out, nullptr, 5), 0);
    EXPECT_STREQ(out, "");
}

}  // namespace
