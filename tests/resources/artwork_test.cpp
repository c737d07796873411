// The programs' icons and bitmaps as the programs get them: compiled into a
// resource table by ovira-rc, loaded with LoadIcon and LoadBitmap, drawn
// with DrawIcon and StretchBlt, and read back pixel by pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/resource_table.h"
#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace artwork_test {
const ovira::resources::ResourceTable& resources();

namespace {

// The pixels of a picture read with GetPixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
    std::vector<COLORREF> pixels;

    [[nodiscard]] COLORREF at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    [[nodiscard]] int count(COLORREF colour) const {
        int n = 0;
        for (const COLORREF p : pixels) {
            n += p == colour ? 1 : 0;
        }
        return n;
    }
};

// What the program saw: each icon drawn on a background of kBackdrop, and
// each bitmap as loaded. A missing resource leaves its picture empty.
struct Seen {
    std::map<std::string, Picture> icons;
    std::map<std::string, Picture> bitmaps;
    Picture logo_in_about_box;  // the logo at a third of its size
};
Seen seen;

// A colour none of the pictures uses, to show where icons let it through.
constexpr COLORREF kBackdrop = RGB(10, 200, 30);
constexpr int kIconSize = 32;

Picture read_pixels(HDC dc, int width, int height) {
    Picture picture{width, height, 0, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(
                GetPixel(dc, static_cast<int16_t>(x), static_cast<int16_t>(y)));
        }
    }
    return picture;
}

Picture draw_icon(HINSTANCE instance, const char* name) {
    const HICON icon = LoadIcon(instance, name);
    if (icon == 0) {
        return {};
    }
    const HDC dc = CreateCompatibleDC(0);
    const HBITMAP target = CreateBitmap(kIconSize, kIconSize, 1, 24, nullptr);
    const HGDIOBJ old = SelectObject(dc, target);
    const HBRUSH backdrop = CreateSolidBrush(kBackdrop);
    const RECT all{0, 0, kIconSize, kIconSize};
    FillRect(dc, &all, backdrop);
    DrawIcon(dc, 0, 0, icon);
    Picture picture = read_pixels(dc, kIconSize, kIconSize);
    SelectObject(dc, old);
    DeleteObject(backdrop);
    DeleteObject(target);
    DeleteDC(dc);
    DestroyIcon(icon);
    return picture;
}

Picture read_bitmap(HBITMAP bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    Picture picture = read_pixels(dc, info.bmWidth, info.bmHeight);
    picture.bits_per_pixel = info.bmBitsPixel;
    SelectObject(dc, old);
    DeleteDC(dc);
    return picture;
}

// The About box shows the logo at 285 x 100 in its usual size.
Picture shrink(HBITMAP logo, int width, int height) {
    BITMAP info{};
    GetObject(logo, sizeof info, &info);
    const HDC source = CreateCompatibleDC(0);
    const HDC dest = CreateCompatibleDC(0);
    const HBITMAP target =
        CreateBitmap(static_cast<int16_t>(width), static_cast<int16_t>(height), 1, 24, nullptr);
    const HGDIOBJ old_source = SelectObject(source, logo);
    const HGDIOBJ old_dest = SelectObject(dest, target);
    StretchBlt(dest, 0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height), source, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
    Picture picture = read_pixels(dest, width, height);
    SelectObject(dest, old_dest);
    SelectObject(source, old_source);
    DeleteObject(target);
    DeleteDC(dest);
    DeleteDC(source);
    return picture;
}

int artwork_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    for (const char* name : {"MINIMIZED", "OVIREC", "OVIPRE"}) {
        seen.icons[name] = draw_icon(instance, name);
    }
    for (const char* name : {"fmv1", "fmv2", "LOGO"}) {
        const HBITMAP bitmap = LoadBitmap(instance, name);
        if (bitmap == 0) {
            continue;
        }
        seen.bitmaps[name] = read_bitmap(bitmap);
        if (std::string(name) == "LOGO") {
            seen.logo_in_about_box = shrink(bitmap, 285, 100);
        }
        DeleteObject(bitmap);
    }
    return 0;
}

// The program runs once for the whole suite: what it saw does not change.
class Artwork : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<testing_support::TempDir>();
        auto machine = testing_support::MachineBuilder().boot(dir_->path() / "m");
        ASSERT_NE(machine, nullptr);
        session::Session session(*machine);
        session.register_program("artwork", artwork_main, &resources());
        {
            session::BatonGuard guard(session.baton());
            ASSERT_GE(session.start("artwork", SW_SHOW, machine->shell()), 32u);
        }
        session.settle();
    }
    static void TearDownTestSuite() {
        dir_.reset();
    }

    static const Picture& icon(const std::string& name) { return seen.icons[name]; }
    static const Picture& bitmap(const std::string& name) { return seen.bitmaps[name]; }

    static std::unique_ptr<testing_support::TempDir> dir_;
};
std::unique_ptr<testing_support::TempDir> Artwork::dir_;

constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Point {
    int x, y;
};

struct IconCase {
    const char* name;
    Point hole;     // the middle of the disc's hole
    Point surface;  // a plain part of the disc
    Point detail;   // a pixel of what the icon adds to the disc
    COLORREF detail_colour;
};

const IconCase kIcons[] = {
    {"MINIMIZED", {13, 13}, {4, 10}, {27, 25}, kRed},        // the tallest bar
    {"OVIREC", {12, 12}, {4, 9}, {18, 16}, RGB(0, 0, 128)},  // a written line
    {"OVIPRE", {11, 11}, {4, 8}, {22, 12}, kRed},            // the arrow
};

TEST_F(Artwork, EachIconIsADiscWithItsHoleAndCornersTransparent) {
    for (const IconCase& c : kIcons) {
        SCOPED_TRACE(c.name);
        const Picture& p = icon(c.name);
        ASSERT_EQ(p.pixels.size(), size_t{kIconSize * kIconSize}) << "icon not loaded";
        EXPECT_EQ(p.at(c.hole.x, c.hole.y), kBackdrop);
        EXPECT_EQ(p.at(0, 0), kBackdrop);
        EXPECT_EQ(p.at(kIconSize - 1, 0), kBackdrop);
        EXPECT_EQ(p.at(0, kIconSize - 1), kBackdrop);
        EXPECT_EQ(p.at(c.surface.x, c.surface.y), kSilver);
        EXPECT_EQ(p.at(c.detail.x, c.detail.y), c.detail_colour);
        // Most of the square is picture, not background.
        EXPECT_LT(p.count(kBackdrop), kIconSize * kIconSize / 2);
    }
}

TEST_F(Artwork, TheThreeIconsDiffer) {
    EXPECT_NE(icon("MINIMIZED").pixels, icon("OVIREC").pixels);
    EXPECT_NE(icon("MINIMIZED").pixels, icon("OVIPRE").pixels);
    EXPECT_NE(icon("OVIREC").pixels, icon("OVIPRE").pixels);
}

TEST_F(Artwork, FilesHaveTheDepthsTheProgramsAskFor) {
    const auto& table = resources();
    for (const auto& [name, bits] : {std::pair{"fmv1", 8}, {"fmv2", 8}, {"LOGO", 1}}) {
        SCOPED_TRACE(name);
        const auto* resource = table.find_bitmap(name);
        ASSERT_NE(resource, nullptr);
        // The bit count sits at offset 28 of a .bmp file's headers.
        ASSERT_GT(resource->bytes.size(), 30u);
        EXPECT_EQ(resource->bytes[28] | resource->bytes[29] << 8, bits);
    }
    for (const char* name : {"MINIMIZED", "OVIREC", "OVIPRE"}) {
        SCOPED_TRACE(name);
        const auto* resource = table.find_icon(name);
        ASSERT_NE(resource, nullptr);
        // One image in the directory, 32 x 32 in 16 colours, 4 bits a pixel.
        ASSERT_GT(resource->bytes.size(), 22u + 40u);
        EXPECT_EQ(resource->bytes[4], 1);
        EXPECT_EQ(resource->bytes[6], 32);
        EXPECT_EQ(resource->bytes[7], 32);
        EXPECT_EQ(resource->bytes[8], 16);
        EXPECT_EQ(resource->bytes[22 + 14], 4);
    }
}

TEST_F(Artwork, FmvPicturesAreTheFilmedDiscAndTheSameCrossedOut) {
    const Picture& on = bitmap("fmv1");
    const Picture& off = bitmap("fmv2");
    ASSERT_EQ(on.width, 60);
    ASSERT_EQ(on.height, 54);
    ASSERT_EQ(off.width, 63);
    ASSERT_EQ(off.height, 54);
    EXPECT_EQ(on.at(29, 22), kSilver);  // the background through the hole
    EXPECT_EQ(on.at(8, 20), kBlack);    // the disc's edge
    EXPECT_EQ(on.at(2, 36), kWhite);    // a sprocket hole of the film
    EXPECT_EQ(on.count(kRed), 0);
    EXPECT_GT(off.count(kRed), 600);
    EXPECT_EQ(off.at(31, 27), kRed);  // the bar through the middle
    EXPECT_EQ(off.at(31, 2), kRed);   // the top of the ring
    // Outside the sign, the crossed-out picture is the first one moved a
    // pixel to the right.
    int compared = 0;
    for (int y = 0; y < on.height; ++y) {
        for (int x = 0; x < on.width; ++x) {
            const double dx = x + 1 + 0.5 - 31.5;
            const double dy = y + 0.5 - 27;
            if (dx * dx + dy * dy > 27.5 * 27.5) {
                ASSERT_EQ(off.at(x + 1, y), on.at(x, y)) << x << ", " << y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 500);
}

TEST_F(Artwork, LogoIsMonochromeBlackOnWhiteWithTheDiscForItsO) {
    const Picture& logo = bitmap("LOGO");
    ASSERT_EQ(logo.width, 856);
    ASSERT_EQ(logo.height, 302);
    EXPECT_EQ(logo.bits_per_pixel, 1);
    EXPECT_EQ(logo.count(kBlack) + logo.count(kWhite), 856 * 302);
    EXPECT_EQ(logo.at(0, 0), kWhite);
    EXPECT_EQ(logo.at(855, 301), kWhite);
    EXPECT_EQ(logo.at(146, 151), kWhite);  // the disc's hole
    EXPECT_EQ(logo.at(146, 115), kBlack);  // the disc around it
    const int ink = logo.count(kBlack);
    EXPECT_GT(ink, 856 * 302 / 5);  // bold letters
    EXPECT_LT(ink, 856 * 302 / 2);

    // Shrunk to the About box's size, the hole and the letters survive.
    const Picture& small = seen.logo_in_about_box;
    ASSERT_EQ(small.pixels.size(), size_t{285 * 100});
    EXPECT_EQ(small.at(48, 50), kWhite);
    EXPECT_EQ(small.at(48, 38), kBlack);
    EXPECT_GT(small.count(kBlack), 285 * 100 / 5);
}

}  // namespace
}  // namespace artwork_test
