#pragma once
// What the browser is sent of the desktop: the rectangle that changed
// between two frames, as a small PNG, or the whole frame for a new viewer.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/geometry.h"
#include "platform/gdi/surface.h"

namespace web {

// The smallest rectangle holding every pixel that differs; the whole of
// `after` when the sizes differ; nothing when the frames are equal.
[[nodiscard]] std::optional<gdi::Rect> changed_rect(const gdi::Surface& before,
                                                    const gdi::Surface& after);

// The part `rect` of the surface (clipped to it) as a 24-bit PNG, packed
// for speed rather than size: a frame goes out while the user waits.
[[nodiscard]] std::vector<uint8_t> encode_png(const gdi::Surface& surface, gdi::Rect rect);

// One frame message of the WebSocket: a header of six little-endian 16-bit
// words (screen width and height, the rectangle's left, top, width and
// height), then the rectangle's PNG.
[[nodiscard]] std::vector<uint8_t> frame_message(const gdi::Surface& surface, gdi::Rect rect);

}  // namespace web
