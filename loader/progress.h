#pragma once
// The progress window's drawing: a bar that fills from the left and a line
// of text below it, drawn straight into the window's client area.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovipre {

struct ProgressLook {
    HBRUSH bar_brush;         // the filled part
    HBRUSH background_brush;  // the empty bar, in the button face's colour
    RECT bar;
    RECT text;
};

// Percentages with a meaning of their own.
inline constexpr int32_t kProgressEmptyBar = -1;
inline constexpr int32_t kProgressTextOnly = -2;

// Draws the bar filled to `percent` (0 to 100; more draws a full bar),
// kProgressEmptyBar for an empty one or kProgressTextOnly to leave the bar
// alone, and then `text` centred in the text rectangle, its lines cleared
// first.
void DrawProgress(HWND window, const ProgressLook* look, int32_t percent, const char* text);

}  // namespace ovipre
