#pragma once
// Painting one captured static (markup_paint.cpp): the button-face
// background, the prefixes of its text, then the renderer.

#include "platform/win16/types.h"

namespace dialogs {

void PaintMarkupStatic(HWND child, const char* text);

// The value of a pair of hexadecimal digits, high digit first.
[[nodiscard]] int16_t HexPair(const char* digits);

}  // namespace dialogs
