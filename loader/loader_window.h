#pragma once
// Ovipre's progress window: its class, its creation and its drawing.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovipre {

// Ovimon knows a loader runs by a window of this class.
inline constexpr char kLoaderClass[] = "Ovipre";

// The class, as the maker registers its own: redrawn whole on resizing,
// the program's icon, the button-face background brush.
BOOL RegisterLoaderClass(HINSTANCE instance, HBRUSH background);

// The 400 x 100 window, shown minimized in automatic mode.
HWND CreateLoaderWindow(HINSTANCE instance, BOOL automatic);

LRESULT OVIPREPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The bar at `percent` (or progress::kEmptyBar, progress::kTextOnly) and the
// line "Loaded ... of ... sectors (...% done)." of the loader's state.
void DrawLoaderProgress(HWND window, int32_t percent);

}  // namespace ovipre
