#pragma once
// The sizes of window frames, captions and menu bars in the Windows 95
// look, and the client rectangle they leave.

#include "platform/wintypes/types.h"

namespace session::frame {

inline constexpr int16_t kCaptionHeight = 18;
inline constexpr int16_t kMenuBarHeight = 19;
inline constexpr int16_t kSizingBorder = 4;
inline constexpr int16_t kDialogBorder = 3;
inline constexpr int16_t kThinBorder = 1;

inline constexpr int16_t kScreenWidth = 800;
inline constexpr int16_t kScreenHeight = 600;

// The width of the frame on each side for a window of this style.
[[nodiscard]] int16_t border_width(DWORD style);
[[nodiscard]] bool has_caption(DWORD style);
// The client rectangle inside the window rectangle `window`.
[[nodiscard]] RECT client_rect(DWORD style, bool has_menu_bar, const RECT& window);
// The window rectangle around the client rectangle `client` (AdjustWindowRect).
[[nodiscard]] RECT window_rect(DWORD style, bool has_menu_bar, const RECT& client);

}  // namespace session::frame
