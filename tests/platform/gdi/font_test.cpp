/*
 * Checks how a font request turns into a face, metrics and glyphs, and how a painter puts those
 * glyphs on a surface. The first tests look at sizes, names and weights without drawing. The
 * FontPainting tests then draw text and compare the pixels with the font's own extents, metrics
 * and masks. The last group points font creation at a temporary folder to see what happens when
 * the font file is missing or damaged. The exact numbers and file names tie the tests to the
 * Liberation Sans faces.
 */
#include "platform/gdi/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/gdi/painter.h"
#include "tests/platform/gdi/font_fixture.h"
#include "tests/platform/gdi/pixels.h"
#include "tests/support/case_names.h"

namespace gdi {
namespace {

// LOGPIXELSY of the session's display.
constexpr int kDpi = 96;

// MulDiv's rounding, as programs compute a point size's height.
int points_to_height(int points) {
    // Adding 36, half of 72, rounds to the nearest pixel: 8 points give 804 / 72 = 11, and 6
    // points give 612 / 72 = 8. This holds for sizes from zero up, as integer division cuts
    // towards zero. The minus sign asks for a character height instead of a cell height.
    return -((points * kDpi + 36) / 72);
}

using test::make_font;

struct PointSizeCase {
    int points;
    int character_height;  // what was asked for: the em
    int cell_height;       // tmHeight: the face's ascent and descent at that em
};

class PointSizeTest : public ::testing::TestWithParam<PointSizeCase> {};

// The cell is the em plus the internal leading. At 8 points the request is -11, the cell is 12
// pixels high, and the leading must therefore be 1.
TEST_P(PointSizeTest, NegativeHeightIsTheCharacterHeight) {
    const PointSizeCase c = GetParam();
    const Font font = make_font({"Arial", points_to_height(c.points)});
    const TextMetrics& m = font.metrics();
    EXPECT_EQ(-points_to_height(c.points), c.character_height);
    EXPECT_EQ(m.height - m.internal_leading, c.character_height);
    EXPECT_EQ(m.height, c.cell_height);
    EXPECT_EQ(m.height, m.ascent + m.descent);
}

INSTANTIATE_TEST_SUITE_P(DialogFonts, PointSizeTest,
                         ::testing::Values(PointSizeCase{8, 11, 12}, PointSizeCase{9, 12, 14},
                                           PointSizeCase{6, 8, 9}),
                         ovira::test::named([](const PointSizeCase& c) {
                             return std::to_string(c.points) + "Points";
                         }));

// A positive height includes the leading, so the em must come out smaller than requested. The same
// number with a minus sign would give larger letters.
TEST(Font, PositiveHeightIsTheCellHeight) {
    for (const int height : {9, 13, 16, 24}) {
        const Font font = make_font({"Arial", height});
        EXPECT_EQ(font.metrics().height, height);
        EXPECT_GT(font.metrics().internal_leading, 0);
    }
}

TEST(Font, AverageWidthIsTheWeightedLetterWidth) {
    // What text of these faces measures, not the mean over every glyph.
    EXPECT_EQ(make_font({"Arial", -11}).metrics().average_char_width, 5);
    EXPECT_EQ(make_font({"System", 16}).metrics().average_char_width, 7);
}

// The old names must lead to the same face file whatever their case, and text must measure the
// same under each of them.
TEST(Font, ArialMsSansSerifAndHelvAreTheSameFace) {
    const Font arial = make_font({"Arial", -11});
    for (const char* name : {"MS Sans Serif", "Helv", "ms sans serif"}) {
        const Font other = make_font({name, -11});
        EXPECT_EQ(other.face_file(), arial.face_file()) << name;
        EXPECT_EQ(other.metrics().height, arial.metrics().height) << name;
        EXPECT_EQ(other.text_extent("Hits: 100%").width, arial.text_extent("Hits: 100%").width);
    }
    EXPECT_EQ(arial.face_file(), "LiberationSans-Regular.ttf");
}

// The request names no weight, so both the bold file and the weight of 700 must follow from the
// face name.
TEST(Font, SystemFontIsTheBoldFace) {
    const Font system = make_font({"System", 16});
    const Font regular = make_font({"Arial", 16});
    EXPECT_EQ(system.face_file(), "LiberationSans-Bold.ttf");
    EXPECT_EQ(system.metrics().weight, 700);
    EXPECT_GT(system.text_extent("Red=Misses").width, regular.text_extent("Red=Misses").width);
}

// The weight is the third field of the request; 400 and 700 must choose different files for the
// same name and height.
TEST(Font, BoldWeightChoosesTheBoldFile) {
    EXPECT_EQ(make_font({"Arial", -11, 700}).face_file(), "LiberationSans-Bold.ttf");
    EXPECT_EQ(make_font({"Arial", -11, 400}).face_file(), "LiberationSans-Regular.ttf");
}

// Checked at the small size of 6 points, a height of -8, where rounding could easily make one
// digit a pixel wider. With equal widths, a changing number keeps its text the same length.
TEST(Font, DigitsShareOneWidth) {
    const Font tag = make_font({"Arial", points_to_height(6)});
    for (char digit = '1'; digit <= '9'; ++digit) {
        EXPECT_EQ(tag.char_width(static_cast<uint8_t>(digit)), tag.char_width('0')) << digit;
    }
    EXPECT_EQ(tag.text_extent("95 ").width, tag.text_extent("10 ").width);
}

// The width is the plain sum of the advances, with no adjustment between pairs of letters. The
// height is that of the cell and does not depend on which letters are used.
TEST(Font, TextExtentAddsTheAdvances) {
    const Font font = make_font({"Arial", -12});
    const Size extent = font.text_extent("Wi");
    EXPECT_EQ(extent.width, font.char_width('W') + font.char_width('i'));
    EXPECT_EQ(extent.height, font.metrics().height);
    EXPECT_EQ(font.text_extent("").width, 0);
}

// Compares addresses, not contents: both fonts must hand out the very same glyph object. The
// second request uses another name for the face and asks for an underline, so neither may lead to
// a separate set of glyphs.
TEST(Font, SameRequestSharesRenderedGlyphs) {
    const Font a = make_font({"Arial", -12});
    const Font b = make_font({"Helv", -12, 0, false, true});
    EXPECT_EQ(&a.glyph('g'), &b.glyph('g'));
}

// The paper is grey so that a white text background still counts as a change from it. The painter
// is built from the surface and must stay declared after it.
class FontPainting : public ::testing::Test {
  protected:
    static constexpr Color kPaper = rgb(192, 192, 192);
    static constexpr Color kInk = rgb(0, 0, 128);
    Surface surface{160, 40, Depth::colour, kPaper};
    Painter painter{surface};
};

TEST_F(FontPainting, TextStaysInsideItsExtent) {
    const Font font = make_font({"Arial", -12});
    const std::string_view text = "Hits: 77% (jg)";
    const int width = painter.draw_text({5, 6}, text, font, kInk);
    const Rect cell = Rect::from_size({5, 6}, font.text_extent(text));
    // The width that draw_text returns must agree with text_extent, so a caller can place the next
    // piece of text by either.
    EXPECT_EQ(width, cell.width());
    const Rect ink = test::ink_bounds(surface, kPaper);
    EXPECT_TRUE(cell.encloses(ink))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    // The ink spans most of the cell: the text was drawn, not just a dot.
    EXPECT_GT(ink.width(), cell.width() * 8 / 10);
    // draw_text takes the top left of the cell, so the baseline lies one ascent below that point.
    const int baseline = cell.top + font.metrics().ascent;
    EXPECT_GT(ink.bottom, baseline);   // "j" and "g" reach below it
    EXPECT_LT(ink.top, baseline - 6);  // capitals rise well above it
}

// The set must hold exactly two values, paper and ink. A single blended pixel at the edge of a
// letter would add a third.
TEST_F(FontPainting, GlyphsAreDrawnWithoutSmoothing) {
    const Font font = make_font({"Arial", -16, 0, true});
    painter.draw_text({2, 2}, "Smooth? No: &@%Wg", font, kInk);
    EXPECT_EQ(test::distinct_pixels(surface), (std::set<Pixel>{kPaper.pixel(), kInk.pixel()}));
}

// Every pixel against the glyphs' masks, on a background where no two
// neighbours are alike: ink exactly where a mask has it, every other pixel
// as it was, for letters of many widths, whole and cut by the clip.
TEST_F(FontPainting, InkFallsExactlyWhereTheMasksHaveIt) {
    const Font font = make_font({"Arial", -16});
    const std::string_view text = "Examined 123 of 456 sectors (27% done) Wm|il";
    // The whole surface, a box that cuts the text inside the picture, and a strip three pixels
    // wide at the left edge.
    const Rect clips[] = {surface.bounds(), {7, 5, 131, 17}, {0, 0, 3, 40}};
    for (const Rect& clip : clips) {
        SCOPED_TRACE(clip.left);
        Surface expected{160, 40, Depth::colour, kPaper};
        for (int y = 0; y < surface.height(); ++y) {
            for (int x = 0; x < surface.width(); ++x) {
                const Pixel background = rgb(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                                              static_cast<uint8_t>(x + y))
                                              .pixel();
                // Both pictures start from the same background in each round, which also clears
                // the text of the round before. Writing to the surface directly matters: the
                // painter still has the previous clip set and would leave pixels outside it
                // unchanged.
                surface.set_pixel(x, y, background);
                expected.set_pixel(x, y, background);
            }
        }
        painter.set_clip(clip);
        painter.draw_text({-2, 3}, text, font, kInk);
        // Follows the drawing by hand. The pen starts at the baseline, one ascent below the cell's
        // top, and at x = -2, so the left edge of the surface can cut the first letter too.
        Point pen{-2, 3 + font.metrics().ascent};
        for (const char c : text) {
            const Glyph& glyph = font.glyph(static_cast<uint8_t>(c));
            for (int row = 0; row < glyph.rows; ++row) {
                for (int column = 0; column < glyph.width; ++column) {
                    // left counts to the right from the pen, but top counts upwards from the
                    // baseline, so it is subtracted: with top = 11, mask row 0 lands 11 pixels
                    // above the baseline.
                    const Point at{pen.x + glyph.left + column, pen.y - glyph.top + row};
                    // The clip stays within the surface, so this test also keeps set_pixel away
                    // from coordinates outside the picture.
                    if (glyph.ink(column, row) && painter.clip().contains(at)) {
                        expected.set_pixel(at.x, at.y, kInk.pixel());
                    }
                }
            }
            // Comes after the mask and applies to each character, spaces included, since their
            // advance counts even without ink.
            pen.x += glyph.advance;
        }
        // This form of std::equal needs the second range to be at least as long as the first; both
        // surfaces are 160 x 40.
        ASSERT_TRUE(std::equal(surface.pixels().begin(), surface.pixels().end(),
                               expected.pixels().begin()));
    }
}

// Passing a background colour makes draw_text paint the whole cell. ink_bounds then finds the full
// extent, not just the box around the letters.
TEST_F(FontPainting, OpaqueTextFillsItsCell) {
    const Font font = make_font({"Arial", -11});
    const Color back = rgb(255, 255, 255);
    painter.draw_text({3, 4}, "ab", font, kInk, back);
    EXPECT_EQ(test::ink_bounds(surface, kPaper), Rect::from_size({3, 4}, font.text_extent("ab")));
}

// The line must run unbroken from the start to the returned width, through the gaps between
// letters, and lie below the baseline yet inside the cell.
TEST_F(FontPainting, UnderlinedFontDrawsALineAcrossTheText) {
    const Font font = make_font({"Arial", -12, 0, false, true});
    const int width = painter.draw_text({0, 0}, "under", font, kInk);
    const int row = font.decorations().underline_row;
    EXPECT_GE(row, font.metrics().ascent);
    EXPECT_LT(row, font.metrics().height);
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(surface.color_at(x, row), kInk) << x;
    }
}

// Gives each test an empty folder of its own. The test name and a random number go into the path
// to keep tests that run at the same time from sharing or deleting each other's files.
class FontFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder =
            std::filesystem::temp_directory_path() / ("ovira-gdi-" + std::string(test->name()) +
                                                      "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// The folder is empty, so creation must fail. The message has to name the file, the folder
// searched and the package that supplies the fonts.
TEST_F(FontFolderTest, MissingFontFileSaysWhichAndWhere) {
    std::string error;
    EXPECT_FALSE(Font::create({"Arial", -11}, folder, error));
    EXPECT_NE(error.find("LiberationSans-Regular.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-liberation"), std::string::npos) << error;
}

TEST_F(FontFolderTest, DamagedFontFileIsRefused) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the font is created from it.
    std::ofstream(folder / "LiberationSans-Bold.ttf") << "not a font at all";
    std::string error;
    EXPECT_FALSE(Font::create({"System", 16}, folder, error));
    EXPECT_NE(error.find("LiberationSans-Bold.ttf"), std::string::npos) << error;
    // The real face still loads afterwards.
    EXPECT_TRUE(Font::create({"System", 16}, error)) << error;
}

}  // namespace
}  // namespace gdi
