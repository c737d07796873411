#include "platform/session/icons.h"

#include <functional>
#include <map>
#include <mutex>

namespace session {

namespace {
std::mutex mutex;
std::map<HICON, std::shared_ptr<const gdi::Icon>> icons;
// The icons loaded from resources, by the resource they came from.
std::map<const void*, HICON> loaded;
// Icon handles are odd, so that they never meet window or GDI handles.
constexpr HICON kFirstHandle = 0x0101;
constexpr size_t kHandles = (0xFFFF - kFirstHandle) / 2 + 1;
HICON next_handle = kFirstHandle;

HICON add_locked(std::shared_ptr<const gdi::Icon> icon) {
    if (icons.size() >= kHandles) {
        return 0;
    }
    do {
        const int after = next_handle + 2;
        next_handle = after > 0xFFFF ? kFirstHandle : static_cast<HICON>(after);
    } while (icons.count(next_handle) != 0);
    icons[next_handle] = std::move(icon);
    return next_handle;
}
}  // namespace

HICON add_icon(std::shared_ptr<const gdi::Icon> icon) {
    std::lock_guard guard(mutex);
    return add_locked(std::move(icon));
}

HICON resource_icon(const void* resource,
                    const std::function<std::shared_ptr<const gdi::Icon>()>& decode) {
    std::lock_guard guard(mutex);
    if (const auto it = loaded.find(resource); it != loaded.end()) {
        return it->second;
    }
    auto icon = decode();
    if (!icon) {
        return 0;
    }
    const HICON handle = add_locked(std::move(icon));
    if (handle != 0) {
        loaded[resource] = handle;
    }
    return handle;
}

std::shared_ptr<const gdi::Icon> find_icon(HICON handle) {
    std::lock_guard guard(mutex);
    const auto it = icons.find(handle);
    return it == icons.end() ? nullptr : it->second;
}

bool remove_icon(HICON handle) {
    std::lock_guard guard(mutex);
    std::erase_if(loaded, [handle](const auto& entry) { return entry.second == handle; });
    return icons.erase(handle) == 1;
}

}  // namespace session
