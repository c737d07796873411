#pragma once
// The session's icons and cursors by handle. Icons are shared by every task,
// as the 16-bit USER heap shared them; the cursor is the session's one.

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gdi/icon.h"
#include "platform/wintypes/types.h"

namespace session {

// Keeps an icon; returns its handle, or 0 when every handle is taken.
HICON add_icon(std::shared_ptr<const gdi::Icon> icon);
// The icon of a resource, decoded on its first load: loading the same
// resource again gives the same handle, as a module's icons are loaded once.
// 0 if it cannot be decoded or kept.
HICON resource_icon(const void* resource,
                    const std::function<std::shared_ptr<const gdi::Icon>()>& decode);
// The icon behind a handle, or null.
[[nodiscard]] std::shared_ptr<const gdi::Icon> find_icon(HICON handle);
bool remove_icon(HICON handle);

}  // namespace session
