#pragma once
// Icons: a colour picture and a mask of the pixels that let the background
// through, from .ico files (the first 32 x 32 image, or the first image) or
// from plain bitmaps (no transparent pixels).

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gdi/painter.h"
#include "platform/gdi/surface.h"

namespace gdi {

struct Icon {
    Surface colour;
    Surface mask;  // white where the background shows through
};

[[nodiscard]] std::optional<Icon> decode_icon(std::span<const uint8_t> file, std::string& error);

// Draws the icon with its top-left corner at `at` (logical coordinates).
void draw_icon(Painter& painter, Point at, const Icon& icon);
// The icon shrunk or stretched to fill `rect`.
void draw_icon_fitted(Painter& painter, const Rect& rect, const Icon& icon);

}  // namespace gdi
