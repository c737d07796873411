// LoadBitmap: a program's BITMAP resources, at every depth the resource
// compiler passes on, by name and by integer id.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/resources/resource_table.h"
#include "tests/platform/win16/gdi/session_fixture.h"

namespace gdi_api_test {
namespace {

// Builds small .bmp files in memory, gives them to a test program as its resource table and checks
// what LoadBitmap makes of them. bmp_file writes a picture, supplied as a function of x and y, at
// 1, 4, 8 or 24 bits, and make_table gathers the results under names along with one damaged entry.
// SetUp runs loader_main, which leaves its handles in the global loaded. The tests read that
// global, so they depend on SetUp having started the program and settled the session first.
constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Low byte first, as the .bmp format stores its numbers. Bits above the sixteenth are dropped, so
// put32 can be built from two calls.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A .bmp file, bottom-up as they usually are. `value` gives a palette index
// for 8 bits or fewer, else the colour as 0x00RRGGBB.
std::vector<uint8_t> bmp_file(int bits, const std::vector<COLORREF>& palette,
                              const std::function<uint32_t(int, int)>& value) {
    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 whole units, so 16 bytes, of which 15 hold pixels.
    const size_t stride = (static_cast<size_t>(kWidth * bits) + 31) / 32 * 4;
    // A 14-byte file header, a 40-byte info header and 4 bytes for each palette entry. This is
    // also the offset of the pixels: 70 with four colours, 54 with none.
    const auto header_bytes = static_cast<uint32_t>(14 + 40 + 4 * palette.size());
    const auto image_bytes = static_cast<uint32_t>(stride * kHeight);
    std::vector<uint8_t> out{'B', 'M'};
    put32(out, header_bytes + image_bytes);
    put32(out, 0);
    put32(out, header_bytes);
    put32(out, 40);
    put32(out, kWidth);
    // A positive height says that the bottom row comes first, which the loop over y below has to
    // match.
    put32(out, kHeight);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);
    put32(out, image_bytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(palette.size()));
    put32(out, 0);
    for (const COLORREF c : palette) {
        // Palette entries are stored blue, green, red and a zero byte, the reverse of the order in
        // which RGB takes them.
        out.push_back(GetBValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetRValue(c));
        out.push_back(0);
    }
    for (int y = kHeight - 1; y >= 0; --y) {
        // Starts at zero because the 1-bit and 4-bit cases OR their pixels in, and because the
        // padding is written out too.
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t v = value(x, y);
            const auto ux = static_cast<size_t>(x);
            switch (bits) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 4 is shifted left by 3. The value
                    // must be 0 or 1, or it would spill into its neighbours.
                    row[ux / 8] |= static_cast<uint8_t>(v << (7 - ux % 8));
                    break;
                case 4:
                    // Two pixels share a byte, the even x in the high half. With five pixels the
                    // low half of the third byte stays zero.
                    row[ux / 2] |= static_cast<uint8_t>(ux % 2 == 0 ? v << 4 : v);
                    break;
                case 8:
                    row[ux] = static_cast<uint8_t>(v);
                    break;
                default:
                    row[ux * 3] = static_cast<uint8_t>(v);
                    row[ux * 3 + 1] = static_cast<uint8_t>(v >> 8);
                    row[ux * 3 + 2] = static_cast<uint8_t>(v >> 16);
                    break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The picture every bitmap shows: a diagonal of one colour on another,
// and the top-right pixel in a third where the depth has one.
const std::vector<COLORREF> kPalette = {RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 128, 128),
                                        RGB(255, 0, 0)};

// Gives an index into kPalette: 3 at (4, 0), 2 at (0, 0), (1, 1) and (2, 2), and 0 elsewhere. The
// corner is tested first, but it does not lie on the diagonal, so the two rules do not compete.
uint32_t indexed(int x, int y) {
    if (x == kWidth - 1 && y == 0) {
        return 3;
    }
    return x == y ? 2 : 0;
}

// The same picture as a colour for 24 bits. A COLORREF keeps red in its low byte while bmp_file
// wants it in bits 16 to 23, so the ends are swapped: RGB(255, 0, 0) is 0x0000FF and becomes
// 0xFF0000.
uint32_t direct(int x, int y) {
    const uint32_t index = indexed(x, y);
    const COLORREF c = kPalette[index];
    return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

ovira::resources::ResourceTable make_table() {
    ovira::resources::ResourceTable table;
    // Here the diagonal is index 0, black, and the rest index 1, white. Two colours leave no room
    // for the third one in the corner.
    table.bitmaps.push_back({"MONO", bmp_file(1, {RGB(0, 0, 0), RGB(255, 255, 255)},
                                              [](int x, int y) { return x == y ? 0u : 1u; })});
    table.bitmaps.push_back({"Four", bmp_file(4, kPalette, indexed)});
    table.bitmaps.push_back({"EIGHT", bmp_file(8, kPalette, indexed)});
    table.bitmaps.push_back({"TRUE", bmp_file(24, {}, direct)});
    // An integer id is written as a name with a number sign; loader_main asks for this one with
    // the integer 7.
    table.bitmaps.push_back({"#7", bmp_file(24, {}, direct)});
    // Begins with the right signature but ends after five bytes, well inside the 14-byte file
    // header.
    table.bitmaps.push_back({"BROKEN", {'B', 'M', 1, 2, 3}});
    return table;
}

struct Loaded {
    HBITMAP mono = 0;
    HBITMAP four = 0;
    HBITMAP eight = 0;
    HBITMAP true_colour = 0;
    HBITMAP by_id = 0;
    HBITMAP missing = 0;
    HBITMAP broken = 0;
    HBITMAP other_instance = 0;
};
Loaded loaded;

// Entry point of the test program. The handles go into the global because the return value could
// not carry them to the tests.
int loader_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    loaded.mono = LoadBitmap(instance, "MONO");
    loaded.four = LoadBitmap(instance, "four");  // names match in any case
    loaded.eight = LoadBitmap(instance, "EIGHT");
    loaded.true_colour = LoadBitmap(instance, "TRUE");
    // An integer id travels in the pointer argument itself: the value 7 is no address, and there
    // is no string behind it.
    loaded.by_id = LoadBitmap(instance, reinterpret_cast<const char*>(uintptr_t{7}));
    loaded.missing = LoadBitmap(instance, "NOTHERE");
    loaded.broken = LoadBitmap(instance, "BROKEN");
    // The name does exist in the table, so a result of 0 here comes from the instance handle and
    // not from a failed search.
    loaded.other_instance = LoadBitmap(static_cast<HINSTANCE>(instance + 2), "TRUE");
    return 0;
}

class LoadBitmapTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        // The global outlives each test, so handles of an earlier session have to be cleared
        // before the loader starts.
        loaded = Loaded{};
        ASSERT_GE(start("loader", loader_main, &table_), 32u);
        session_->settle();
    }

    // Reads a bitmap's pixels through a memory context.
    static std::vector<COLORREF> pixels_of(HBITMAP bitmap) {
        std::vector<COLORREF> pixels;
        const HDC dc = CreateCompatibleDC(0);
        // The former bitmap goes back in before the context is deleted, which leaves the tested
        // one free to be selected or deleted later. Pixels are gathered row by row from the top,
        // so (x, y) is at y * kWidth + x.
        const HGDIOBJ old = SelectObject(dc, bitmap);
        for (int16_t y = 0; y < kHeight; ++y) {
            for (int16_t x = 0; x < kWidth; ++x) {
                pixels.push_back(GetPixel(dc, x, y));
            }
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        return pixels;
    }

    static BITMAP info(HBITMAP bitmap) {
        // Zeroed first, so that a GetObject that fills nothing shows up as a size of 0 in the
        // comparisons.
        BITMAP bm{};
        GetObject(bitmap, sizeof bm, &bm);
        return bm;
    }

    const ovira::resources::ResourceTable table_ = make_table();
};

TEST_F(LoadBitmapTest, EveryDepthShowsThePicture) {
    std::vector<COLORREF> expected;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            expected.push_back(kPalette[indexed(x, y)]);
        }
    }
    for (const HBITMAP bitmap : {loaded.four, loaded.eight, loaded.true_colour, loaded.by_id}) {
        ASSERT_NE(bitmap, 0);
        EXPECT_EQ(pixels_of(bitmap), expected);
        EXPECT_EQ(info(bitmap).bmWidth, kWidth);
        EXPECT_EQ(info(bitmap).bmHeight, kHeight);
        // The 4-bit and 8-bit resources are expected as 24-bit bitmaps too, not at the depth they
        // were stored in.
        EXPECT_EQ(info(bitmap).bmBitsPixel, 24);
    }
}

TEST_F(LoadBitmapTest, OneBitResourceGivesAMonochromeBitmap) {
    ASSERT_NE(loaded.mono, 0);
    EXPECT_EQ(info(loaded.mono).bmBitsPixel, 1);
    const std::vector<COLORREF> pixels = pixels_of(loaded.mono);
    EXPECT_EQ(pixels[0], RGB(0, 0, 0));           // (0, 0) on the diagonal
    EXPECT_EQ(pixels[1], RGB(255, 255, 255));     // (1, 0)
    EXPECT_EQ(pixels[kWidth + 1], RGB(0, 0, 0));  // (1, 1)
    // Index 14 is (4, 2), the last pixel and off the diagonal.
    EXPECT_EQ(pixels[2 * kWidth + 4], RGB(255, 255, 255));
}

TEST_F(LoadBitmapTest, UnknownNamesDamagedBitmapsAndOtherInstancesGiveNothing) {
    EXPECT_EQ(loaded.missing, 0);
    EXPECT_EQ(loaded.broken, 0);
    EXPECT_EQ(loaded.other_instance, 0);
}

TEST_F(LoadBitmapTest, LoadedBitmapCanBeBlittedAndDeleted) {
    const HBITMAP target = CreateBitmap(kWidth, kHeight, 1, 24, nullptr);
    const HDC dest = CreateCompatibleDC(0);
    const HDC source = CreateCompatibleDC(0);
    const HGDIOBJ old_dest = SelectObject(dest, target);
    const HGDIOBJ old_source = SelectObject(source, loaded.eight);
    EXPECT_EQ(BitBlt(dest, 0, 0, kWidth, kHeight, source, 0, 0, SRCCOPY), TRUE);
    // Two pixels tell that the picture arrived the right way up: the red corner at (4, 0) and the
    // end of the diagonal at (2, 2).
    EXPECT_EQ(GetPixel(dest, kWidth - 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dest, 2, 2), RGB(0, 128, 128));
    // Both bitmaps have to leave their contexts before DeleteObject, since a bitmap still selected
    // cannot be deleted.
    SelectObject(dest, old_dest);
    SelectObject(source, old_source);
    DeleteDC(dest);
    DeleteDC(source);
    EXPECT_EQ(DeleteObject(loaded.eight), TRUE);
    EXPECT_EQ(DeleteObject(target), TRUE);
}

}  // namespace
}  // namespace gdi_api_test
