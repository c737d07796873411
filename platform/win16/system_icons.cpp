// The system's icons, drawn here in 32 x 32 pixels from shapes: a disc, a
// speech balloon and a triangle, each outlined in a darker line, with a
// sign in pixel art on top.

#include "platform/win16/system_icons.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/gdi/icon.h"
#include "platform/gdi/pixel_art.h"
#include "platform/session/icons.h"

namespace win16 {

namespace {

constexpr int kSize = 32;
using Shape = std::function<bool(int x, int y)>;

// Fills the shape, outlines the pixels of it next to one outside it, and
// lets the background through everywhere else.
std::shared_ptr<gdi::Icon> shaped(const Shape& inside, gdi::Color fill, gdi::Color outline) {
    auto icon = std::make_shared<gdi::Icon>();
    icon->colour = gdi::Surface(kSize, kSize, gdi::Depth::colour, gdi::kBlack);
    icon->mask = gdi::Surface(kSize, kSize, gdi::Depth::mono, gdi::kWhite);
    gdi::Painter colour(icon->colour);
    gdi::Painter mask(icon->mask);
    const auto in = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kSize && y < kSize && inside(x, y);
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            if (!in(x, y)) {
                continue;
            }
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            colour.set_pixel({x, y}, edge ? outline : fill);
            mask.set_pixel({x, y}, gdi::kBlack);
        }
    }
    return icon;
}

bool in_disc(int x, int y, double cx, double cy, double rx, double ry) {
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void sign(gdi::Icon& icon, gdi::classic::PixelArt art, gdi::Color color) {
    gdi::Painter painter(icon.colour);
    const gdi::Point at{(kSize - gdi::classic::art_width(art)) / 2,
                        (kSize - gdi::classic::art_height(art)) / 2};
    gdi::classic::draw_pixel_art(painter, at, art, color);
}

constexpr std::string_view kCross[] = {
    "##......##", "###....###", ".###..###.", "..######..", "...####...",
    "...####...", "..######..", ".###..###.", "###....###", "##......##",
};
constexpr std::string_view kQuestion[] = {
    "..#####..", ".###.###.", "###...###", "###...###", "......###", ".....###.",
    "....###..", "...###...", "...###...", ".........", "...###...", "...###...",
};
constexpr std::string_view kExclaim[] = {
    "..###..", ".#####.", ".#####.", ".#####.", "..###..", "..###..", "..###..",
    "..###..", "...#...", ".......", "..###..", ".#####.", "..###..",
};
constexpr std::string_view kInfo[] = {
    "..###..", "..###..", ".......", ".......", "####...", "..###..",
    "..###..", "..###..", "..###..", "..###..", "..###..", "#######",
};

constexpr gdi::Color kRed{224, 0, 0};
constexpr gdi::Color kDarkRed{128, 0, 0};
constexpr gdi::Color kBlue{0, 0, 224};
constexpr gdi::Color kYellow{255, 255, 0};

std::shared_ptr<gdi::Icon> application() {
    auto image = std::make_shared<gdi::Icon>();
    image->colour = gdi::Surface(kSize, kSize, gdi::Depth::colour, gdi::kWhite);
    image->mask = gdi::Surface(kSize, kSize, gdi::Depth::mono, gdi::kBlack);
    gdi::Painter painter(image->colour);
    painter.frame_rect({2, 4, 30, 28}, gdi::kBlack);
    painter.fill_rect({3, 5, 29, 9}, gdi::Color{0, 0, 128});
    return image;
}

std::shared_ptr<gdi::Icon> stop() {
    auto icon =
        shaped([](int x, int y) { return in_disc(x, y, 16, 16, 14.5, 14.5); }, kRed, kDarkRed);
    sign(*icon, kCross, gdi::kWhite);
    return icon;
}

// A round balloon with its tail at the lower left.
bool in_balloon(int x, int y) {
    if (in_disc(x, y, 16, 13.5, 14.5, 12.5)) {
        return true;
    }
    return y >= 22 && y <= 30 && x >= 6 && x <= 6 + (30 - y) && x <= 13;
}

std::shared_ptr<gdi::Icon> question() {
    auto icon = shaped(in_balloon, gdi::kWhite, gdi::kBlack);
    gdi::Painter painter(icon->colour);
    gdi::classic::draw_pixel_art(painter, {12, 7}, kQuestion, kBlue);
    return icon;
}

std::shared_ptr<gdi::Icon> exclamation() {
    auto icon = shaped(
        [](int x, int y) {
            return y >= 2 && y <= 29 && std::abs(x + 0.5 - 16.0) <= (y - 1) * 15.0 / 28.0 + 0.5;
        },
        kYellow, gdi::kBlack);
    gdi::Painter painter(icon->colour);
    gdi::classic::draw_pixel_art(painter, {13, 11}, kExclaim, gdi::kBlack);
    return icon;
}

std::shared_ptr<gdi::Icon> information() {
    auto icon = shaped(in_balloon, gdi::kWhite, gdi::kBlack);
    gdi::Painter painter(icon->colour);
    gdi::classic::draw_pixel_art(painter, {12, 5}, kInfo, kBlue);
    return icon;
}

}  // namespace

HICON system_icon(uint16_t number) {
    static const HICON icons[] = {
        session::add_icon(application()), session::add_icon(stop()),
        session::add_icon(question()),    session::add_icon(exclamation()),
        session::add_icon(information()),
    };
    return number >= 32512 && number <= 32516 ? icons[number - 32512] : HICON{0};
}

}  // namespace win16
