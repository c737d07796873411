#pragma once
// The session's icons and cursors by handle. Icons are shared by every task,
// as the 16-bit USER heap shared them; the cursor is the session's one.

#include <cstdint>
#include <memory>

#include "platform/gdi/icon.h"
#include "platform/wintypes/types.h"

namespace session {

// Keeps an icon; returns its handle (never 0).
HICON add_icon(std::shared_ptr<const gdi::Icon> icon);
// The icon behind a handle, or null.
[[nodiscard]] std::shared_ptr<const gdi::Icon> find_icon(HICON handle);
bool remove_icon(HICON handle);

}  // namespace session
