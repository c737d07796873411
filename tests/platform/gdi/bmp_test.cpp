/*
 * Builds small BMP images byte by byte, decodes them and compares the pixels with the picture they
 * were built from. The bytes pass through three stages: pixel_rows packs the rows, packed_dib puts
 * a header and colour table before them, and bmp_file adds the file header. The good cases run one
 * picture through several depths in both row orders. The bad cases damage an otherwise valid file
 * and look for a word in the error text.
 */
#include "platform/gdi/bmp.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/dib.h"
#include "tests/support/case_names.h"

namespace gdi {
namespace {

// A 3 x 2 picture in palette indices (or, for 24 bits, colours):
//   row 0: A B C
//   row 1: D A B
constexpr Color kA = rgb(255, 0, 0);
constexpr Color kB = rgb(0, 255, 0);
constexpr Color kC = rgb(0, 0, 255);
constexpr Color kD = rgb(10, 20, 30);
// The order is the link to kIndices: index 0 is kA and index 3 is kD, so reordering either table
// changes the expected picture.
const std::vector<Color> kPalette = {kA, kB, kC, kD};
const std::vector<std::vector<int>> kIndices = {{0, 1, 2}, {3, 0, 1}};

// Low byte first, and anything above 16 bits is dropped: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first, so the four bytes come out little-endian: 40 becomes 28 00 00 00 in
// hex.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The pixel rows, padded to four bytes, in file order.
std::vector<uint8_t> pixel_rows(int bits, bool top_down, const std::vector<Color>& palette) {
    std::vector<uint8_t> out;
    const int rows = static_cast<int>(kIndices.size());
    for (int i = 0; i < rows; ++i) {
        // Bottom-up files store the last row first: with two rows, i = 0 takes row 1 and i = 1
        // takes row 0.
        const auto& row = kIndices[static_cast<size_t>(top_down ? i : rows - 1 - i)];
        // The row's bits are rounded up to whole 32-bit units. At 24 bits, (72 + 31) / 32 * 4
        // gives 12 bytes, 9 of pixels and 3 of zero padding; at 1 bit it gives 4.
        std::vector<uint8_t> line((row.size() * static_cast<size_t>(bits) + 31) / 32 * 4, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const int v = row[x];
            switch (bits) {
                case 1:
                    // The leftmost pixel sits in the highest bit. Masking with 1 turns indices 2
                    // and 3 into 0 and 1, so row 0 (0, 1, 2) packs as 0x40 and row 1 (3, 0, 1) as
                    // 0xA0.
                    line[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    // The even pixel takes the high nibble: 0, 1, 2 packs as 0x01 0x20.
                    line[x / 2] |= static_cast<uint8_t>(v << (x % 2 == 0 ? 4 : 0));
                    break;
                case 8:
                    line[x] = static_cast<uint8_t>(v);
                    break;
                default: {
                    const Color c = palette[static_cast<size_t>(v)];
                    // Colours are stored blue first, here and in the colour tables below.
                    line[x * 3] = c.b;
                    line[x * 3 + 1] = c.g;
                    line[x * 3 + 2] = c.r;
                }
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

// The result has no file header, which is the form decode_packed_dib takes; bmp_file wraps it for
// decode_bmp.
std::vector<uint8_t> packed_dib(int bits, bool top_down, const std::vector<Color>& palette,
                                uint32_t compression = 0) {
    std::vector<uint8_t> b;
    // The header starts with its own size, which tells this 40-byte layout from the 12-byte core
    // header used further down.
    put32(b, 40);
    put32(b, 3);
    // A negative height marks top-down rows. The cast wraps -2 to 0xFFFFFFFE, the same bits as the
    // signed value.
    put32(b, static_cast<uint32_t>(top_down ? -2 : 2));
    put16(b, 1);
    put16(b, static_cast<uint32_t>(bits));
    put32(b, compression);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    // Gives the real number of table entries. A decoder that assumed 256 colours at 8 bits would
    // look for the pixels far too late.
    put32(b, bits <= 8 ? static_cast<uint32_t>(palette.size()) : 0);
    put32(b, 0);
    if (bits <= 8) {
        for (const Color c : palette) {
            b.insert(b.end(), {c.b, c.g, c.r, 0});
        }
    }
    const auto rows = pixel_rows(bits, top_down, palette);
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// palette_entries must match the table inside dib, or the pixel offset is wrong: four entries give
// 14 + 40 + 16 = 70, and a 24-bit image with none gives 54.
std::vector<uint8_t> bmp_file(const std::vector<uint8_t>& dib, size_t palette_entries) {
    std::vector<uint8_t> b = {'B', 'M'};
    put32(b, static_cast<uint32_t>(14 + dib.size()));
    put32(b, 0);
    put32(b, static_cast<uint32_t>(14 + 40 + palette_entries * 4));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

struct DepthCase {
    int bits;
    bool top_down;
};

class BmpDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepthTest, ReadsEveryPixelInPlace) {
    const DepthCase c = GetParam();
    // One bit holds only indices 0 and 1.
    const std::vector<Color> palette = c.bits == 1 ? std::vector<Color>{kA, kB} : kPalette;
    const auto dib = packed_dib(c.bits, c.top_down, palette);
    const auto file = bmp_file(dib, c.bits <= 8 ? palette.size() : 0);
    std::string error;
    const auto surface = decode_bmp(file, MonoDib::to_colour, error);
    // An assertion rather than an expectation, because the lines below dereference the surface.
    ASSERT_TRUE(surface) << error;
    ASSERT_EQ(surface->size(), (Size{3, 2}));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Applies the same masking as pixel_rows: at one bit, D (index 3) at the start of row
            // 1 is expected as palette entry 1, kB.
            const int v =
                kIndices[static_cast<size_t>(y)][static_cast<size_t>(x)] & (c.bits == 1 ? 1 : 0xFF);
            EXPECT_EQ(surface->color_at(x, y), palette[static_cast<size_t>(v)])
                << c.bits << " bits at " << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpDepthTest,
                         ::testing::Values(DepthCase{1, false}, DepthCase{1, true},
                                           DepthCase{4, false}, DepthCase{4, true},
                                           DepthCase{8, false}, DepthCase{8, true},
                                           DepthCase{24, false}, DepthCase{24, true}),
                         ovira::test::named([](const DepthCase& c) {
                             return std::to_string(c.bits) + (c.top_down ? "BitsTopDown" : "Bits");
                         }));

// keep_mono matters only for one-bit input: the 8-bit image decoded with the same flag must still
// come out in colour.
TEST(Dib, MonochromeResourceStaysMonochrome) {
    const auto dib = packed_dib(1, false, {kBlack, kWhite});
    std::string error;
    const auto mono = decode_packed_dib(dib, MonoDib::keep_mono, error);
    ASSERT_TRUE(mono) << error;
    EXPECT_TRUE(mono->is_mono());
    EXPECT_EQ(mono->color_at(0, 0), kBlack);
    EXPECT_EQ(mono->color_at(1, 0), kWhite);
    const auto colour =
        decode_packed_dib(packed_dib(8, false, kPalette), MonoDib::keep_mono, error);
    ASSERT_TRUE(colour) << error;
    EXPECT_FALSE(colour->is_mono());
}

// The core header has 16-bit sizes and no field for the number of colours, so an 8-bit image must
// carry a full table of 256 three-byte entries.
TEST(Dib, CoreHeaderWithThreeByteColoursIsRead) {
    std::vector<uint8_t> b;
    put32(b, 12);
    put16(b, 3);
    put16(b, 2);
    put16(b, 1);
    put16(b, 8);
    for (const Color c : kPalette) {
        b.insert(b.end(), {c.b, c.g, c.r});
    }
    // Fills the table up to 4 + 252 = 256 entries, so the pixels start where the decoder expects
    // them.
    for (int i = 0; i < 252; ++i) {
        b.insert(b.end(), {0, 0, 0});
    }
    const auto rows = pixel_rows(8, false, kPalette);
    b.insert(b.end(), rows.begin(), rows.end());
    std::string error;
    const auto surface = decode_packed_dib(b, MonoDib::to_colour, error);
    ASSERT_TRUE(surface) << error;
    EXPECT_EQ(surface->color_at(0, 1), kD);
    EXPECT_EQ(surface->color_at(2, 0), kC);
}

struct BadCase {
    const char* what;
    std::vector<uint8_t> file;
    const char* message_part;
};

class BadBmpTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBmpTest, RefusesWithAReason) {
    const BadCase& c = GetParam();
    std::string error;
    EXPECT_FALSE(decode_bmp(c.file, MonoDib::to_colour, error)) << c.what;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.what << ": " << error;
}

// n must not exceed the size of b, or the end iterator would fall before the beginning.
std::vector<uint8_t> without_last(const std::vector<uint8_t>& b, size_t n) {
    return {b.begin(), b.end() - static_cast<ptrdiff_t>(n)};
}

// Works on its own copy of the bytes. The index is not checked, so at must lie within the file.
std::vector<uint8_t> with_byte(std::vector<uint8_t> b, size_t at, uint8_t value) {
    b[at] = value;
    return b;
}

// The byte positions follow the layout above. Dropping one byte removes only row padding, yet must
// count as truncated. Dropping 40 of 78 bytes ends the file inside the info header. Byte 28 is the
// low byte of the bit depth (14 + 14), and byte 11 the second byte of the pixel offset, so 0x40
// there moves the offset from 54 to 16438 in a 78-byte file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBmpTest,
    ::testing::Values(
        BadCase{"truncated pixels", without_last(bmp_file(packed_dib(24, false, kPalette), 0), 1),
                "truncated"},
        BadCase{"truncated header", without_last(bmp_file(packed_dib(8, false, kPalette), 4), 40),
                "truncated"},
        BadCase{"no magic", with_byte(bmp_file(packed_dib(8, false, kPalette), 4), 0, 'X'),
                "not a BMP"},
        BadCase{"run-length compressed", bmp_file(packed_dib(8, false, kPalette, 1), 4),
                "compressed"},
        BadCase{"sixteen bits", with_byte(bmp_file(packed_dib(24, false, kPalette), 0), 28, 16),
                "depth"},
        BadCase{"pixel offset past the end",
                with_byte(bmp_file(packed_dib(24, false, kPalette), 0), 11, 0x40), "offset"},
        BadCase{"empty file", {}, "not a BMP"}),
    ovira::test::named_by(&BadCase::what));

TEST(Bmp, MissingFileIsNamedInTheError) {
    std::string error;
    EXPECT_FALSE(read_bmp("no-such-picture.bmp", MonoDib::to_colour, error));
    EXPECT_NE(error.find("no-such-picture.bmp"), std::string::npos) << error;
}

}  // namespace
}  // namespace gdi
