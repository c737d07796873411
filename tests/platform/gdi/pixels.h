#pragma once
// Helpers for reading test surfaces.

#include <set>

#include "platform/gdi/surface.h"

namespace gdi::test {

// The smallest rectangle holding every pixel that differs from `background`.
inline Rect ink_bounds(const Surface& s, Color background) {
    Rect bounds;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.color_at(x, y) != background) {
                bounds = bounds.unite({x, y, x + 1, y + 1});
            }
        }
    }
    return bounds;
}

inline int count_of(const Surface& s, Color color) {
    int count = 0;
    for (const Pixel p : s.pixels()) {
        count += p == color.pixel() ? 1 : 0;
    }
    return count;
}

inline std::set<Pixel> distinct_pixels(const Surface& s) {
    return {s.pixels().begin(), s.pixels().end()};
}

}  // namespace gdi::test
