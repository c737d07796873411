/*
 * Checks colour conversion to and from COLORREF and pixel values, and how a surface handles
 * monochrome depth and a negative size.
 */
#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include "platform/gdi/color.h"

namespace gdi {
namespace {

TEST(Color, ConvertsBetweenColorrefAndPixel) {
    // The byte orders are opposite: red is the lowest byte of a COLORREF but the third byte of a
    // pixel.
    const Color teal = Color::from_colorref(0x00808000);
    EXPECT_EQ(teal, rgb(0, 128, 128));
    EXPECT_EQ(teal.pixel(), 0x00008080u);
    EXPECT_EQ(teal.colorref(), 0x00808000u);
    EXPECT_EQ(Color::from_pixel(rgb(1, 2, 3).pixel()), rgb(1, 2, 3));
    // The top byte of a COLORREF selects palette entries; it is no colour.
    EXPECT_EQ(Color::from_colorref(0x020000FF), rgb(255, 0, 0));
}

TEST(Surface, MonochromeKeepsOnlyBlackAndWhite) {
    Surface mono(3, 1, Depth::mono, rgb(200, 200, 200));
    EXPECT_EQ(mono.color_at(0, 0), kWhite);
    // Dark blue turns black, while middle grey already counts as white.
    mono.set_pixel(1, 0, rgb(0, 0, 128).pixel());
    mono.set_pixel(2, 0, rgb(128, 128, 128).pixel());
    EXPECT_EQ(mono.color_at(1, 0), kBlack);
    EXPECT_EQ(mono.color_at(2, 0), kWhite);
}

TEST(Surface, NegativeSizeGivesAnEmptySurface) {
    const Surface s(-4, 10);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.pixels().size(), 0u);
}

}  // namespace
}  // namespace gdi
