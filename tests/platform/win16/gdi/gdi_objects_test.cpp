// GDI objects and memory contexts, which need no window: selection, stock
// objects, deletion, GetObject, saved states, device capabilities, system
// colours, and what bad handles and null pointers get.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win16/windows.h"

namespace {

// Gives each test its own memory context. Objects a test creates are the test's to delete, since
// the fixture owns nothing but the context.
class MemoryDcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dc_ = CreateCompatibleDC(0);
        // A fatal check: without a context the test body is skipped.
        ASSERT_NE(dc_, 0);
    }
    // Deleting the context deselects what it still holds but does not delete objects that the test
    // created.
    void TearDown() override { DeleteDC(dc_); }

    HDC dc_ = 0;
};

// Uses EXPECT because a fatal ASSERT needs a function returning void. On failure the caller still
// goes on with whatever bm holds.
BITMAP bitmap_info(HBITMAP bitmap) {
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int16_t>(sizeof bm));
    return bm;
}

TEST_F(MemoryDcTest, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
    // One object of each kind, to show that selecting one does not disturb the other two.
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    const HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    const HFONT font = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    // A new context holds the black pen, the white brush and the system font.
    EXPECT_EQ(SelectObject(dc_, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc_, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc_, font), GetStockObject(SYSTEM_FONT));
    // Each kind has its own slot.
    EXPECT_EQ(SelectObject(dc_, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(SelectObject(dc_, GetStockObject(NULL_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc_, GetStockObject(ANSI_VAR_FONT)), font);
    // The pen slot by now holds NULL_PEN, so a stock object comes back in the same way as a
    // created one.
    EXPECT_EQ(SelectObject(dc_, GetStockObject(BLACK_PEN)), GetStockObject(NULL_PEN));
    // The three objects were replaced in their slots above, so deletion is allowed. Done earlier
    // it would be refused. HGDIOBJ{...} gives the list a single element type.
    for (const HGDIOBJ object : {HGDIOBJ{pen}, HGDIOBJ{brush}, HGDIOBJ{font}}) {
        EXPECT_EQ(DeleteObject(object), TRUE);
    }
}

TEST_F(MemoryDcTest, NewMemoryContextHoldsAOneByOneMonochromeBitmap) {
    const HBITMAP mine = CreateBitmap(4, 4, 1, 1, nullptr);
    // Selecting a bitmap is the way to get hold of the default one, as the replaced object is what
    // SelectObject returns.
    const HBITMAP default_bitmap = SelectObject(dc_, mine);
    ASSERT_NE(default_bitmap, 0);
    const BITMAP bm = bitmap_info(default_bitmap);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // Rows are padded to 16-bit words, so one pixel of one bit still takes 2 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    // Putting the default back returns mine, which also frees it for the deletion that follows.
    EXPECT_EQ(SelectObject(dc_, default_bitmap), mine);
    EXPECT_EQ(DeleteObject(mine), TRUE);
}

TEST_F(MemoryDcTest, CompatibleBitmapFollowsTheBitmapTheContextHolds) {
    // The classic trap: a memory context still holding its default bitmap
    // makes monochrome bitmaps.
    const HBITMAP mono = CreateCompatibleBitmap(dc_, 10, 3);
    EXPECT_EQ(bitmap_info(mono).bmBitsPixel, 1);
    // Ten pixels of one bit need 10 bits, rounded up to one word of 2 bytes.
    EXPECT_EQ(bitmap_info(mono).bmWidthBytes, 2);
    const HDC screen = GetDC(0);
    const HBITMAP colour = CreateCompatibleBitmap(screen, 10, 3);
    // A context from GetDC is given back with ReleaseDC. The bitmap made from it does not depend
    // on it afterwards.
    ReleaseDC(0, screen);
    EXPECT_EQ(bitmap_info(colour).bmBitsPixel, 24);
    // 10 pixels times 3 bytes is 30, already an even number, so there is no padding.
    EXPECT_EQ(bitmap_info(colour).bmWidthBytes, 30);
    // With a 24-bit bitmap selected, the same context now makes 24-bit bitmaps.
    const HGDIOBJ old = SelectObject(dc_, colour);
    const HBITMAP colour_too = CreateCompatibleBitmap(dc_, 2, 2);
    EXPECT_EQ(bitmap_info(colour_too).bmBitsPixel, 24);
    // This takes colour out of the context, without which the loop at the end could not delete it.
    SelectObject(dc_, old);
    // A zero width is not an error but gives a 1 x 1 monochrome bitmap. A negative width, tried
    // below, gives a null handle.
    const HBITMAP empty = CreateCompatibleBitmap(dc_, 0, 5);
    EXPECT_EQ(bitmap_info(empty).bmWidth, 1);
    EXPECT_EQ(bitmap_info(empty).bmBitsPixel, 1);
    EXPECT_EQ(CreateCompatibleBitmap(dc_, -1, 5), 0);
    for (const HBITMAP b : {mono, colour, colour_too, empty}) {
        DeleteObject(b);
    }
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    for (const int16_t index :
         {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
          BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT,
          DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
        SCOPED_TRACE(index);
        const HGDIOBJ object = GetStockObject(index);
        ASSERT_NE(object, 0);
        // DeleteObject reports success on a stock object but does nothing, so code may delete
        // handles without knowing where they came from. The next two checks show that the handle
        // still works.
        EXPECT_EQ(DeleteObject(object), TRUE);
        EXPECT_EQ(GetStockObject(index), object);
        // With a null buffer GetObject returns the size it would need, which is above zero for a
        // live object.
        EXPECT_GT(GetObject(object, 0, nullptr), 0);
    }
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    // Index 9 lies in a gap between the pens and the fonts, so it fails like the indices outside
    // the range.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(GetStockObject(-1), 0);
    EXPECT_EQ(GetStockObject(100), 0);
}

TEST(GdiObjects, StockObjectsHaveTheirColours) {
    struct Case {
        int16_t index;
        COLORREF colour;
    };
    for (const Case c :
         {Case{WHITE_BRUSH, RGB(255, 255, 255)}, Case{LTGRAY_BRUSH, RGB(192, 192, 192)},
          Case{GRAY_BRUSH, RGB(128, 128, 128)}, Case{DKGRAY_BRUSH, RGB(64, 64, 64)},
          Case{BLACK_BRUSH, RGB(0, 0, 0)}}) {
        // Declared inside the loop so that each case starts from zeroes and cannot pass on the
        // previous brush's values.
        LOGBRUSH lb{};
        GetObject(GetStockObject(c.index), sizeof lb, &lb);
        EXPECT_EQ(lb.lbStyle, BS_SOLID) << c.index;
        EXPECT_EQ(lb.lbColor, c.colour) << c.index;
    }
    LOGBRUSH hollow{};
    GetObject(GetStockObject(NULL_BRUSH), sizeof hollow, &hollow);
    // A null brush is told by its style, so its colour is not checked.
    EXPECT_EQ(hollow.lbStyle, BS_NULL);
    LOGPEN pen{};
    GetObject(GetStockObject(WHITE_PEN), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnColor, RGB(255, 255, 255));
    GetObject(GetStockObject(NULL_PEN), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_NULL));
}

// Follows one pen through its life: selected, where deletion is refused and the pen stays usable,
// then deselected and deleted, after which the handle is dead to GetObject, SelectObject and
// DeleteObject alike.
TEST_F(MemoryDcTest, DeletingASelectedObjectIsRefusedUntilItIsDeselected) {
    const HPEN pen = CreatePen(PS_SOLID, 2, RGB(9, 9, 9));
    const HGDIOBJ old = SelectObject(dc_, pen);
    EXPECT_EQ(DeleteObject(pen), FALSE);
    LOGPEN still{};
    // The refused deletion must leave the pen whole, not half destroyed.
    EXPECT_GT(GetObject(pen, sizeof still, &still), 0);
    SelectObject(dc_, old);
    EXPECT_EQ(DeleteObject(pen), TRUE);
    EXPECT_EQ(GetObject(pen, sizeof still, &still), 0);
    EXPECT_EQ(SelectObject(dc_, pen), 0);
    EXPECT_EQ(DeleteObject(pen), FALSE);
}

// While dc_ holds the bitmap, a second context can neither select it nor can it be deleted. It
// becomes available again once dc_ takes its default bitmap back.
TEST_F(MemoryDcTest, BitmapIsSelectedIntoOneContextAtATime) {
    const HBITMAP bitmap = CreateBitmap(8, 8, 1, 24, nullptr);
    const HGDIOBJ old = SelectObject(dc_, bitmap);
    // Fatal, because old is needed below to release the bitmap.
    ASSERT_NE(old, 0);
    const HDC other = CreateCompatibleDC(dc_);
    // A null result means that nothing was selected, so other keeps the bitmap it had.
    EXPECT_EQ(SelectObject(other, bitmap), 0);
    EXPECT_EQ(DeleteObject(bitmap), FALSE);
    // The default bitmap is every memory context's own.
    EXPECT_NE(SelectObject(other, old), 0);
    // Frees the bitmap from dc_, which is what lets other select it on the next line.
    SelectObject(dc_, old);
    EXPECT_NE(SelectObject(other, bitmap), 0);
    DeleteDC(other);  // deselects it
    // This succeeds without an explicit deselect because deleting the context let go of the
    // bitmap.
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

TEST(GdiObjects, BitmapCannotBeSelectedIntoAScreenContext) {
    const HDC screen = GetDC(0);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    // A screen context draws on the display and has no bitmap slot to fill, even for a bitmap made
    // compatible with it.
    EXPECT_EQ(SelectObject(screen, bitmap), 0);
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

TEST(GdiObjects, GetObjectDescribesWhatWasCreated) {
    const HPEN pen = CreatePen(PS_DOT, 3, RGB(10, 20, 30));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int16_t>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
    // The width is a POINT, of which GDI uses x alone.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(10, 20, 30));

    const HBRUSH brush = CreateSolidBrush(RGB(1, 128, 255));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(brush, sizeof lb, &lb), static_cast<int16_t>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(1, 128, 255));

    LOGFONT asked{};
    // A negative height asks for a character height of 11 pixels, and it must come back with its
    // sign.
    asked.lfHeight = -11;
    asked.lfWeight = FW_BOLD;
    asked.lfItalic = 1;
    std::strcpy(asked.lfFaceName, "MS Sans Serif");
    const HFONT font = CreateFontIndirect(&asked);
    LOGFONT got{};
    // GetObject returns the description that was asked for, not the font the mapper chose for it.
    EXPECT_EQ(GetObject(font, sizeof got, &got), static_cast<int16_t>(sizeof got));
    EXPECT_EQ(got.lfHeight, -11);
    EXPECT_EQ(got.lfWeight, FW_BOLD);
    EXPECT_EQ(got.lfItalic, 1);
    EXPECT_STREQ(got.lfFaceName, "MS Sans Serif");

    // A null buffer asks for the size; a short buffer gets what fits.
    EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int16_t>(sizeof(LOGFONT)));
    int16_t height_only = 0;
    // The height is the first field, so a 2-byte buffer receives exactly that, and the result is
    // the number of bytes copied.
    EXPECT_EQ(GetObject(font, sizeof height_only, &height_only), 2);
    EXPECT_EQ(height_only, -11);
    // None of the three was ever selected into a context, so they can be deleted at once.
    for (const HGDIOBJ object : {HGDIOBJ{pen}, HGDIOBJ{brush}, HGDIOBJ{font}}) {
        DeleteObject(object);
    }
}

TEST(GdiObjects, CreatedBitmapReadsItsBitsTopRowFirst) {
    // Two rows of 3 pixels, 24 bits (blue, green, red per pixel), each row
    // padded to a whole number of words.
    const uint8_t bits[] = {0,   0,   255, 0, 255, 0, 255, 0,   0,   0,  //
                            255, 255, 255, 0, 0,   0, 128, 128, 128, 0};
    // A row has 3 x 3 = 9 bytes of pixels plus 1 of padding, so the second row starts at byte 10.
    // Without the padding its colours would be read one byte off.
    const HBITMAP bitmap = CreateBitmap(3, 2, 1, 24, bits);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(128, 128, 128));
    // Column 3 is past the width, so the padding byte cannot be read as a pixel.
    EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Saves two states and unwinds them. Level 1 has text colour (1, 0, 0) with the default pen and
// opaque mode; level 2 has (2, 0, 0) with the created pen and transparent mode. Restoring a level
// also removes it from the stack.
TEST_F(MemoryDcTest, RestoreDcBringsBackASavedState) {
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    SetTextColor(dc_, RGB(1, 0, 0));
    // SaveDC returns the level, counted from 1, which RestoreDC accepts as an absolute target.
    EXPECT_EQ(SaveDC(dc_), 1);
    SetTextColor(dc_, RGB(2, 0, 0));
    SelectObject(dc_, pen);
    SetBkMode(dc_, TRANSPARENT);
    EXPECT_EQ(SaveDC(dc_), 2);
    SetTextColor(dc_, RGB(3, 0, 0));
    SelectObject(dc_, GetStockObject(WHITE_PEN));
    // The saved state still holds the pen.
    EXPECT_EQ(DeleteObject(pen), FALSE);

    // A negative argument counts back from the top of the stack, so -1 takes the latest save,
    // level 2.
    EXPECT_EQ(RestoreDC(dc_, -1), TRUE);
    EXPECT_EQ(GetTextColor(dc_), RGB(2, 0, 0));
    EXPECT_EQ(GetBkMode(dc_), TRANSPARENT);
    // Proves that the pen came back with the state, and at the same time replaces it by a stock
    // pen.
    EXPECT_EQ(SelectObject(dc_, GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(RestoreDC(dc_, 1), TRUE);
    EXPECT_EQ(GetTextColor(dc_), RGB(1, 0, 0));
    EXPECT_EQ(GetBkMode(dc_), OPAQUE);
    // Level 2 is gone and the current state holds another pen, so nothing refers to this one any
    // more.
    EXPECT_EQ(DeleteObject(pen), TRUE);
    // Level 1 was used up by the restore above. With the stack empty, absolute and relative
    // restores both fail.
    EXPECT_EQ(RestoreDC(dc_, 1), FALSE);
    EXPECT_EQ(RestoreDC(dc_, -1), FALSE);
}

TEST_F(MemoryDcTest, DeviceCapsDescribeThe96DpiTrueColourScreen) {
    struct Case {
        int16_t index;
        int16_t value;
    };
    // The context still holds its monochrome bitmap, yet BITSPIXEL is 24: the values describe the
    // device, not the selected bitmap. NUMCOLORS is -1 because a device of more than 8 bits per
    // pixel has no colour table size to report.
    for (const Case c : {Case{LOGPIXELSX, 96}, Case{LOGPIXELSY, 96}, Case{HORZRES, 800},
                         Case{VERTRES, 600}, Case{BITSPIXEL, 24}, Case{PLANES, 1},
                         Case{NUMCOLORS, -1}, Case{TECHNOLOGY, DT_RASDISPLAY}}) {
        EXPECT_EQ(GetDeviceCaps(dc_, c.index), c.value) << c.index;
    }
    const int16_t raster = GetDeviceCaps(dc_, RASTERCAPS);
    EXPECT_NE(raster & RC_BITBLT, 0);
    EXPECT_NE(raster & RC_STRETCHBLT, 0);
    // A null context gives 0, so a caller that divides by the result must check it first.
    EXPECT_EQ(GetDeviceCaps(0, LOGPIXELSY), 0);
}

TEST_F(MemoryDcTest, MapModeIsKeptAndMapsOneLogicalUnitToOnePixel) {
    EXPECT_EQ(GetMapMode(dc_), MM_TEXT);
    EXPECT_EQ(SetMapMode(dc_, MM_LOMETRIC), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc_), MM_LOMETRIC);
    // 0 and 9 lie just outside the valid modes. The call returns 0 and the mode set before stays,
    // as the next GetMapMode shows.
    EXPECT_EQ(SetMapMode(dc_, 0), 0);
    EXPECT_EQ(SetMapMode(dc_, 9), 0);
    EXPECT_EQ(GetMapMode(dc_), MM_LOMETRIC);
    POINT points[2] = {{120, 60}, {-3, 7}};
    // The points come back unchanged under MM_LOMETRIC, because the mode is stored but does not
    // scale.
    EXPECT_EQ(DPtoLP(dc_, points, 2), TRUE);
    EXPECT_EQ(points[0].x, 120);
    EXPECT_EQ(points[1].y, 7);
    // A null array fails only when there are points to convert.
    EXPECT_EQ(DPtoLP(dc_, nullptr, 1), FALSE);
    EXPECT_EQ(DPtoLP(dc_, nullptr, 0), TRUE);
}

// A device coordinate is the logical one minus the window origin plus the viewport origin. Pixel
// (12, 21) with window origin (10, 20) therefore lands on device pixel (2, 1), and the later reads
// look for it there.
TEST_F(MemoryDcTest, WindowOriginShiftsLogicalCoordinates) {
    const HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    const HGDIOBJ old = SelectObject(dc_, bitmap);
    EXPECT_EQ(SetWindowOrg(dc_, 10, 20), 0u);
    POINT p{10, 20};
    LPtoDP(dc_, &p, 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    SetPixel(dc_, 12, 21, RGB(7, 8, 9));
    // The old origin is returned packed with x in the low word, and setting (0, 0) makes logical
    // and device coordinates agree for the next read.
    EXPECT_EQ(SetWindowOrg(dc_, 0, 0), static_cast<DWORD>(MAKELONG(10, 20)));
    EXPECT_EQ(GetPixel(dc_, 2, 1), RGB(7, 8, 9));
    SetViewportOrg(dc_, 4, 4);
    // With the viewport origin at (4, 4), logical (-2, -3) maps to 2 and 1, the same device pixel
    // as before.
    EXPECT_EQ(GetPixel(dc_, -2, -3), RGB(7, 8, 9));
    EXPECT_EQ(GetViewportOrg(dc_), static_cast<DWORD>(MAKELONG(4, 4)));
    SelectObject(dc_, old);
    DeleteObject(bitmap);
}

TEST(SystemColours, AreThoseOfTheStandardScheme) {
    struct Case {
        int16_t index;
        COLORREF colour;
    };
    // The last two cases are just outside the index range. They give 0, which is also black, so
    // the result alone cannot tell a bad index from a black colour such as COLOR_WINDOWTEXT.
    for (const Case c :
         {Case{COLOR_BTNFACE, RGB(192, 192, 192)}, Case{COLOR_BTNSHADOW, RGB(128, 128, 128)},
          Case{COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, Case{COLOR_WINDOW, RGB(255, 255, 255)},
          Case{COLOR_WINDOWTEXT, RGB(0, 0, 0)}, Case{COLOR_DESKTOP, RGB(0, 128, 128)},
          Case{COLOR_ACTIVECAPTION, RGB(0, 0, 128)}, Case{COLOR_HIGHLIGHT, RGB(0, 0, 128)},
          Case{COLOR_INFOBK, RGB(255, 255, 225)}, Case{-1, 0}, Case{25, 0}}) {
        EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
    }
}

TEST(SystemColours, SysColorBrushPaintsTheColourAndIsNeverDeleted) {
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    ASSERT_NE(face, 0);
    // Reports success but leaves the brush alone, as with stock objects. The checks below read it
    // again and get the same handle for the same index.
    EXPECT_EQ(DeleteObject(face), TRUE);
    LOGBRUSH lb{};
    ASSERT_GT(GetObject(face, sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    // Unlike GetSysColor, this can report a bad index, since 0 is not a brush.
    EXPECT_EQ(GetSysColorBrush(99), 0);
}

// Four kinds of bad handle are tried: null, one that was deleted, one that was never handed out,
// and a live one of the wrong type. Each call has to return its own failure value, which may be 0,
// FALSE, CLR_INVALID or ERROR.
TEST(GdiObjects, BadHandlesAndNullPointersFailCleanly) {
    const HDC dc = CreateCompatibleDC(0);
    const HDC other = CreateCompatibleDC(0);
    // Created and deleted at once, so the handle was valid a moment ago.
    const HGDIOBJ stale = CreateSolidBrush(0);
    DeleteObject(stale);
    constexpr HGDIOBJ kNever = 0x1235;
    RECT r{0, 0, 4, 4};
    TEXTMETRIC tm{};
    PAINTSTRUCT ps{};

    EXPECT_EQ(SelectObject(0, GetStockObject(BLACK_PEN)), 0);
    EXPECT_EQ(SelectObject(dc, kNever), 0);
    EXPECT_EQ(SelectObject(dc, stale), 0);
    // A context is a live handle but not something that can be selected.
    EXPECT_EQ(SelectObject(dc, other), 0);
    EXPECT_EQ(DeleteObject(0), FALSE);
    EXPECT_EQ(DeleteObject(kNever), FALSE);
    EXPECT_EQ(DeleteObject(other), FALSE);  // a context goes with DeleteDC
    EXPECT_EQ(GetObject(kNever, sizeof r, &r), 0);
    EXPECT_EQ(GetObject(other, sizeof r, &r), 0);
    EXPECT_EQ(CreateFontIndirect(nullptr), 0);
    EXPECT_EQ(CreatePen(99, 1, 0), 0);
    EXPECT_EQ(CreateBrushIndirect(nullptr), 0);
    EXPECT_EQ(CreateCompatibleDC(kNever), 0);
    EXPECT_EQ(CreateCompatibleBitmap(kNever, 4, 4), 0);
    EXPECT_EQ(DeleteDC(0), FALSE);
    EXPECT_EQ(ReleaseDC(0, dc), 0);  // a memory context is deleted, not released
    // For calls that return a colour, 0 would mean black, so failure is CLR_INVALID.
    EXPECT_EQ(SetBkColor(kNever, 0), CLR_INVALID);
    EXPECT_EQ(GetTextColor(kNever), CLR_INVALID);
    EXPECT_EQ(GetPixel(kNever, 0, 0), CLR_INVALID);
    // An unknown mode returns 0, which is neither TRANSPARENT nor OPAQUE.
    EXPECT_EQ(SetBkMode(dc, 7), 0);
    EXPECT_EQ(SetROP2(dc, 0), 0);
    EXPECT_EQ(FillRect(dc, nullptr, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(FillRect(kNever, &r, GetStockObject(BLACK_BRUSH)), 0);
    EXPECT_EQ(Rectangle(kNever, 0, 0, 2, 2), FALSE);
    EXPECT_EQ(LineTo(kNever, 2, 2), FALSE);
    EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, kNever, 0, 0, SRCCOPY), FALSE);
    // Both contexts are good here, so the refusal comes from the raster operation alone.
    EXPECT_EQ(BitBlt(dc, 0, 0, 1, 1, other, 0, 0, 0x12345678), FALSE);
    // PatBlt has no source context, so an operation that needs one is refused.
    EXPECT_EQ(PatBlt(dc, 0, 0, 1, 1, SRCCOPY), FALSE);
    EXPECT_EQ(TextOut(dc, 0, 0, nullptr, 3), FALSE);
    // TextOut wants a real count. The -1 that DrawText takes for a terminated text is an error
    // here.
    EXPECT_EQ(TextOut(dc, 0, 0, "abc", -1), FALSE);
    EXPECT_EQ(GetTextExtent(kNever, "abc", 3), 0u);
    EXPECT_EQ(GetTextMetrics(dc, nullptr), FALSE);
    EXPECT_EQ(GetTextMetrics(kNever, &tm), FALSE);
    // DrawText returns a height, so 0 is its failure value.
    EXPECT_EQ(DrawText(dc, nullptr, -1, &r, 0), 0);
    EXPECT_EQ(DrawText(dc, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(IntersectClipRect(kNever, 0, 0, 1, 1), ERROR);
    EXPECT_EQ(GetClipBox(dc, nullptr), ERROR);
    // Outside a session there are no windows.
    EXPECT_EQ(GetDC(0x2000), 0);
    EXPECT_EQ(BeginPaint(0x2000, &ps), 0);
    // The structure is left without a context, so a caller that ignores the result has no stray
    // handle to draw with.
    EXPECT_EQ(ps.hdc, 0);
    EXPECT_EQ(BeginPaint(0x2000, nullptr), 0);
    // There is no result to check; the point is that the call returns with a null structure.
    EndPaint(0x2000, nullptr);
    EXPECT_EQ(LoadBitmap(0, "LOGO"), 0);
    EXPECT_EQ(LoadBitmap(0x1234, nullptr), 0);
    DeleteDC(other);
    EXPECT_EQ(DeleteDC(dc), TRUE);
    // The first deletion ended the handle, so a second one is reported and does no harm.
    EXPECT_EQ(DeleteDC(dc), FALSE);
}

}  // namespace
