#pragma once
// The progress window itself, the same for the Seeklog maker and the
// Seeklog loader: a class with the program's icon and no menu, and a
// window of 400 by 100 pixels with a caption and the system menu's boxes.

#include "platform/win16/types.h"

namespace progress {

// Registers the class with the button-face brush as its background and
// 30 extra window bytes. Its menu name names a menu the programs do not
// have, so their windows show none.
ATOM RegisterProgressClass(HINSTANCE instance, WNDPROC proc, const char* class_name,
                           const char* icon, HBRUSH background);

// Creates the window at the default position; the caller shows it.
HWND CreateProgressWindow(HINSTANCE instance, const char* class_name, const char* caption);

}  // namespace progress
