// Painter's pixel transfers: blit, stretch blit and scroll.

#include <cstring>
#include <optional>
#include <vector>

#include "platform/gdi/painter.h"

namespace gdi {
namespace {

constexpr Pixel kAllBits = 0x00FFFFFF;

Pixel convert(Pixel source, bool source_mono, bool target_mono, MonoColors colors) {
    if (source_mono && !target_mono) {
        return source == kWhite.pixel() ? colors.background.pixel() : colors.foreground.pixel();
    }
    if (!source_mono && target_mono) {
        return source == colors.background.pixel() ? kWhite.pixel() : kBlack.pixel();
    }
    return source;
}

Pixel combine(Pixel destination, Pixel source, BlitOp op) {
    switch (op) {
        case BlitOp::invert_source:
            return ~source & kAllBits;
        case BlitOp::and_source:
            return destination & source;
        case BlitOp::or_source:
            return destination | source;
        case BlitOp::xor_source:
            return destination ^ source;
        case BlitOp::copy:
            break;
    }
    return source;
}

}  // namespace

void Painter::blit(Point to, const Surface& source, const Rect& from, BlitOp op,
                   MonoColors colors) {
    // Only pixels that exist in the source are copied.
    const Rect readable = from.intersect(source.bounds());
    const Point shift = to + origin_ - from.top_left();  // source to surface coordinates
    const Rect area = readable.offset(shift).intersect(clip_);
    if (area.empty()) {
        return;
    }
    const bool source_mono = source.is_mono();
    const bool target_mono = target_.is_mono();
    if (op == BlitOp::copy && source_mono == target_mono) {
        // Between surfaces of one depth a copy keeps every pixel as it is,
        // so whole rows move at once. Within one surface the rows go in the
        // order that reads each before it is overwritten.
        const int rows = area.height();
        const auto width = static_cast<size_t>(area.width());
        const bool upward = &source == &target_ && shift.y > 0;
        for (int i = 0; i < rows; ++i) {
            const int y = upward ? area.bottom - 1 - i : area.top + i;
            const Pixel* from_row = source.row(y - shift.y).data() + (area.left - shift.x);
            Pixel* to_row = target_.row(y).data() + area.left;
            std::memmove(to_row, from_row, width * sizeof(Pixel));
        }
        return;
    }
    // A blit within one surface may overlap itself: read the source first.
    std::vector<Pixel> copied;
    copied.reserve(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
    for (int y = area.top; y < area.bottom; ++y) {
        const auto row = source.row(y - shift.y);
        for (int x = area.left; x < area.right; ++x) {
            copied.push_back(
                convert(row[static_cast<size_t>(x - shift.x)], source_mono, target_mono, colors));
        }
    }
    auto next = copied.begin();
    for (int y = area.top; y < area.bottom; ++y) {
        auto row = target_.row(y);
        for (int x = area.left; x < area.right; ++x, ++next) {
            auto& pixel = row[static_cast<size_t>(x)];
            pixel = target_.store(combine(pixel, *next, op));
        }
    }
}

void Painter::stretch_blit(const Rect& to, const Surface& source, const Rect& from, BlitOp op,
                           MonoColors colors) {
    if (to.empty() || from.empty()) {
        return;
    }
    if (to.size() == from.size()) {
        blit(to.top_left(), source, from, op, colors);
        return;
    }
    const Rect target = to.offset(origin_);
    const Rect area = target.intersect(clip_);
    if (area.empty()) {
        return;
    }
    const int64_t dw = target.width();
    const int64_t dh = target.height();
    const int64_t sw = from.width();
    const int64_t sh = from.height();
    // Each destination pixel takes the source pixel under its centre.
    std::vector<int> source_x(static_cast<size_t>(area.width()));
    for (int x = area.left; x < area.right; ++x) {
        const int64_t i = x - target.left;
        source_x[static_cast<size_t>(x - area.left)] =
            from.left + static_cast<int>((2 * i + 1) * sw / (2 * dw));
    }
    const bool source_mono = source.is_mono();
    const bool target_mono = target_.is_mono();
    const Rect readable = source.bounds();
    // Staged first, so that stretching within one surface reads unchanged
    // pixels; where the source has no pixel the destination keeps its own.
    std::vector<std::optional<Pixel>> staged;
    staged.reserve(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
    for (int y = area.top; y < area.bottom; ++y) {
        const int64_t j = y - target.top;
        const int sy = from.top + static_cast<int>((2 * j + 1) * sh / (2 * dh));
        for (const int sx : source_x) {
            if (readable.contains({sx, sy})) {
                staged.emplace_back(
                    convert(source.pixel(sx, sy), source_mono, target_mono, colors));
            } else {
                staged.emplace_back();
            }
        }
    }
    auto next = staged.begin();
    for (int y = area.top; y < area.bottom; ++y) {
        auto row = target_.row(y);
        for (int x = area.left; x < area.right; ++x, ++next) {
            if (*next) {
                auto& pixel = row[static_cast<size_t>(x)];
                pixel = target_.store(combine(pixel, **next, op));
            }
        }
    }
}

Rect Painter::scroll(const Rect& area, const Rect& limit, int dx, int dy) {
    const Rect source = area.offset(origin_).intersect(clip_);
    const Rect allowed = limit.offset(origin_).intersect(clip_);
    const Rect moved = source.offset(dx, dy).intersect(allowed);
    if (!moved.empty()) {
        blit(Point{moved.left, moved.top} - origin_, target_, moved.offset(-dx, -dy));
    }
    const Rect exposed = subtract_bounds(source.intersect(allowed), moved);
    return exposed.empty() ? Rect{} : exposed.offset(Point{} - origin_);
}

}  // namespace gdi
