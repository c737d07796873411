#include "platform/gdi/painter.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace gdi {
namespace {

constexpr Pixel kAllBits = 0x00FFFFFF;

Rect normalised(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Eight pixels a step, which the compiler makes into wide stores; a plain
// loop (or std::fill) stores one pixel at a time.
void fill_pixels(Pixel* at, size_t count, Pixel value) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (size_t k = 0; k < 8; ++k) {
            at[i + k] = value;
        }
    }
    for (; i < count; ++i) {
        at[i] = value;
    }
}

}  // namespace

Pixel Painter::mixed(Pixel existing, Pixel pen) const {
    switch (mix_) {
        case Mix::xor_pen:
            return existing ^ pen;
        case Mix::invert:
            return ~existing & kAllBits;
        case Mix::copy:
            break;
    }
    return pen;
}

void Painter::set_pixel(Point p, Color color) {
    const Point d = p + origin_;
    if (clip_.contains(d)) {
        plot(d.x, d.y, color.pixel());
    }
}

std::optional<Color> Painter::pixel(Point p) const {
    const Point d = p + origin_;
    if (!clip_.contains(d)) {
        return std::nullopt;
    }
    return target_.color_at(d.x, d.y);
}

void Painter::fill_device(const Rect& device, Pixel pen) {
    const Rect area = device.intersect(clip_);
    if (area.left >= area.right) {
        return;
    }
    if (mix_ == Mix::copy) {
        // Every pixel becomes the pen: rows filled whole.
        const Pixel stored = target_.store(pen);
        for (int y = area.top; y < area.bottom; ++y) {
            fill_pixels(target_.row(y).data() + area.left,
                        static_cast<size_t>(area.right - area.left), stored);
        }
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        auto row = target_.row(y);
        for (int x = area.left; x < area.right; ++x) {
            row[static_cast<size_t>(x)] = target_.store(mixed(row[static_cast<size_t>(x)], pen));
        }
    }
}

void Painter::fill_rect(const Rect& rect, Color color) {
    fill_device(rect.offset(origin_), color.pixel());
}

void Painter::fill_pattern(const Rect& rect, const Pattern& pattern, Color foreground,
                           Color background) {
    const Rect area = rect.offset(origin_).intersect(clip_);
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t bits = pattern.rows[static_cast<size_t>(y & 7)];
        for (int x = area.left; x < area.right; ++x) {
            const bool set = ((bits >> (7 - (x & 7))) & 1) != 0;
            plot(x, y, (set ? foreground : background).pixel());
        }
    }
}

void Painter::frame_rect(const Rect& rect, Color color, int thickness) {
    const Rect r = normalised(rect);
    const int t = std::min({thickness, (r.width() + 1) / 2, (r.height() + 1) / 2});
    if (t <= 0) {
        return;
    }
    fill_rect({r.left, r.top, r.right, r.top + t}, color);
    fill_rect({r.left, r.bottom - t, r.right, r.bottom}, color);
    fill_rect({r.left, r.top + t, r.left + t, r.bottom - t}, color);
    fill_rect({r.right - t, r.top + t, r.right, r.bottom - t}, color);
}

void Painter::invert_rect(const Rect& rect) {
    const Mix saved = std::exchange(mix_, Mix::invert);
    fill_device(rect.offset(origin_), 0);
    mix_ = saved;
}

void Painter::line(Point from, Point to, const Pen& pen) {
    const Point a = from + origin_;
    const Point b = to + origin_;
    if (pen.width <= 1 && (a.x == b.x) != (a.y == b.y)) {
        // A thin line along a row or a column: the pixels from its start
        // up to its end (left out), clipped as a rectangle one pixel wide.
        const int first_x = a.x < b.x ? a.x : (a.x > b.x ? b.x + 1 : a.x);
        const int first_y = a.y < b.y ? a.y : (a.y > b.y ? b.y + 1 : a.y);
        const int last_x = a.x > b.x ? a.x : (a.x < b.x ? b.x - 1 : a.x);
        const int last_y = a.y > b.y ? a.y : (a.y < b.y ? b.y - 1 : a.y);
        fill_device({first_x, first_y, last_x + 1, last_y + 1}, pen.color.pixel());
        return;
    }
    const int dx = std::abs(b.x - a.x);
    const int dy = -std::abs(b.y - a.y);
    const int step_x = a.x < b.x ? 1 : -1;
    const int step_y = a.y < b.y ? 1 : -1;
    const bool x_major = dx >= -dy;
    const int width = std::max(pen.width, 1);
    const int spread_from = -(width / 2);
    const Pixel colour = pen.color.pixel();
    int err = dx + dy;
    int x = a.x;
    int y = a.y;
    for (;;) {
        const bool at_end = x == b.x && y == b.y;
        if (at_end && width == 1) {
            break;  // thin lines leave out their last point
        }
        // Wide pens spread across the line's main direction, so that no
        // pixel is painted twice.
        for (int s = spread_from; s < spread_from + width; ++s) {
            const Point p = x_major ? Point{x, y + s} : Point{x + s, y};
            if (clip_.contains(p)) {
                plot(p.x, p.y, colour);
            }
        }
        if (at_end) {
            break;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += step_x;
        }
        if (e2 <= dx) {
            err += dx;
            y += step_y;
        }
    }
}

void Painter::rectangle(const Rect& rect, const std::optional<Pen>& pen,
                        const std::optional<Color>& brush) {
    const Rect r = normalised(rect);
    if (!pen) {
        if (brush) {
            fill_rect({r.left, r.top, r.right - 1, r.bottom - 1}, *brush);
        }
        return;
    }
    if (brush) {
        fill_rect(r.deflate(1), *brush);
    }
    if (pen->width <= 1 && (r.width() <= 2 || r.height() <= 2)) {
        fill_rect(r, pen->color);  // all border, no inside
        return;
    }
    const Point corners[] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    for (size_t i = 0; i < 4; ++i) {
        line(corners[i], corners[(i + 1) % 4], *pen);
    }
}

void Painter::draw_glyph(const Glyph& glyph, Point pen_device, Pixel color) {
    const int left = pen_device.x + glyph.left;
    const int top = pen_device.y - glyph.top;
    const Rect area = Rect{left, top, left + glyph.width, top + glyph.rows}.intersect(clip_);
    if (mix_ == Mix::copy) {
        // The pen replaces every pixel with ink: one row of the mask
        // against one row of the surface.
        const Pixel stored = target_.store(color);
        for (int y = area.top; y < area.bottom; ++y) {
            const uint8_t* ink = glyph.mask.data() +
                                 static_cast<size_t>(y - top) * static_cast<size_t>(glyph.width) +
                                 static_cast<size_t>(area.left - left);
            Pixel* row = target_.row(y).data();
            for (int x = area.left; x < area.right; ++x, ++ink) {
                if (*ink != 0) {
                    row[x] = stored;
                }
            }
        }
        return;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (glyph.ink(x - left, y - top)) {
                plot(x, y, color);
            }
        }
    }
}

int Painter::draw_text(Point top_left, std::string_view text, const Font& font, Color color,
                       std::optional<Color> background) {
    const Size extent = font.text_extent(text);
    const Rect cell = Rect::from_size(top_left, extent);
    const Mix saved = std::exchange(mix_, Mix::copy);
    if (background) {
        fill_rect(cell, *background);
    }
    const Point start = top_left + origin_;
    Point pen{start.x, start.y + font.metrics().ascent};
    for (const char c : text) {
        const Glyph& glyph = font.glyph(static_cast<uint8_t>(c));
        draw_glyph(glyph, pen, color.pixel());
        pen.x += glyph.advance;
    }
    const Decorations& d = font.decorations();
    if (font.metrics().underlined) {
        fill_rect({cell.left, cell.top + d.underline_row, cell.right,
                   cell.top + d.underline_row + d.underline_height},
                  color);
    }
    if (font.metrics().struck_out) {
        fill_rect({cell.left, cell.top + d.strikeout_row, cell.right,
                   cell.top + d.strikeout_row + d.strikeout_height},
                  color);
    }
    mix_ = saved;
    return extent.width;
}

}  // namespace gdi
