#pragma once
// The system's icons that LoadIcon(0, ...) gives: the application's window
// and the four pictures of message boxes.

#include <cstdint>

#include "platform/win16/types.h"

namespace win16 {

// The icon of a system icon number (32512 to 32516), made once; 0 for another.
[[nodiscard]] HICON system_icon(uint16_t number);

}  // namespace win16
