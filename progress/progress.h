#pragma once
// The progress window's drawing, the same for the Seeklog maker and the
// Seeklog loader: a bar framed in black that fills in teal, and one line
// of text centred under it, on the button face.
//
// It draws through the window's own device context, so it may be called
// from WM_PAINT and from the work between messages alike.

#include <cstdint>

#include "platform/win16/types.h"

namespace progress {

// The bar and text rectangles, in client coordinates.
inline constexpr RECT kBarRect = {10, 10, 390, 30};
inline constexpr RECT kTextRect = {10, 40, 390, 95};
inline constexpr COLORREF kBarColor = RGB(0, 128, 128);

// Percentages with a meaning of their own.
inline constexpr int32_t kEmptyBar = -1;
inline constexpr int32_t kTextOnly = -2;

struct ProgressLook {
    HBRUSH bar_brush;         // fills the done part
    HBRUSH background_brush;  // clears the bar
    RECT bar;
    RECT text;
};

// The two brushes (the bar's teal and the button face) and the rectangles.
// The brushes are the caller's to delete with FreeProgressLook.
void MakeProgressLook(ProgressLook* look);
void FreeProgressLook(ProgressLook* look);

// Draws the bar filled to `percent` (0 to 100; more draws a full bar),
// kEmptyBar for an empty one or kTextOnly to leave the bar alone, and then
// `text` centred in the text rectangle, its lines cleared first.
void DrawProgress(HWND window, const ProgressLook* look, int32_t percent, const char* text);

}  // namespace progress
