#include "platform/session/window_store.h"

#include <algorithm>

#include "platform/base/text.h"

namespace session {

namespace {
std::string key(std::string_view name) {
    return base::lower(name);
}
}  // namespace

bool WindowStore::register_class(const WNDCLASS& info, std::string_view program) {
    if (info.lpszClassName == nullptr) {
        return false;
    }
    auto& slot = classes_[{std::string(program), key(info.lpszClassName)}];
    if (slot) {
        return false;
    }
    slot = std::make_unique<WindowClass>();
    slot->name = info.lpszClassName;
    slot->program = std::string(program);
    slot->instance = info.hInstance;
    slot->info = info;
    slot->info.lpszClassName = slot->name.c_str();
    slot->extra.assign(static_cast<size_t>(std::max<int16_t>(info.cbClsExtra, 0)), 0);
    return true;
}

bool WindowStore::unregister_class(std::string_view name, std::string_view program) {
    const auto it = classes_.find({std::string(program), key(name)});
    if (it == classes_.end()) {
        return false;
    }
    for (const auto& entry : windows_) {
        if (entry.second->window_class == it->second.get()) {
            return false;  // still in use
        }
    }
    classes_.erase(it);
    return true;
}

void WindowStore::forget_program(std::string_view program) {
    std::erase_if(classes_, [&](const auto& entry) { return entry.first.first == program; });
}

WindowClass* WindowStore::find_class(std::string_view name, std::string_view program) {
    for (const std::string& owner : {std::string(program), std::string()}) {
        const auto it = classes_.find({owner, key(name)});
        if (it != classes_.end()) {
            return it->second.get();
        }
    }
    return nullptr;
}

HWND WindowStore::new_handle() {
    constexpr HWND kFirst = 0x2004;
    constexpr HWND kLast = 0xFFFC;
    for (int tried = 0; tried < (kLast - kFirst) / 4 + 1; ++tried) {
        last_handle_ = last_handle_ < kFirst || last_handle_ >= kLast
                           ? kFirst
                           : static_cast<HWND>(last_handle_ + 4);
        if (!exists(last_handle_)) {
            return last_handle_;
        }
    }
    return 0;
}

Window& WindowStore::add(HWND handle) {
    auto& slot = windows_[handle];
    slot = std::make_unique<Window>(paint_count_);
    slot->handle = handle;
    return *slot;
}

void WindowStore::remove(HWND handle) {
    windows_.erase(handle);
    z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
}

Window* WindowStore::get(HWND handle) {
    const auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second.get();
}

bool WindowStore::visible(HWND handle) {
    for (const Window* window = get(handle); window != nullptr; window = get(window->parent)) {
        if ((window->style & WS_VISIBLE) == 0) {
            return false;
        }
        if (window->parent == 0) {
            return true;
        }
    }
    return false;
}

void WindowStore::bring_to_top(HWND handle) {
    z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), handle), z_order_.end());
    z_order_.insert(z_order_.begin(), handle);
}

HWND WindowStore::find(const char* class_name, const char* title) {
    for (HWND handle : z_order_) {
        const Window* window = get(handle);
        if (window == nullptr || window->destroying) {
            continue;
        }
        if (class_name != nullptr && !base::iequals(window->window_class->name, class_name)) {
            continue;
        }
        if (title != nullptr && window->text != title) {
            continue;
        }
        return handle;
    }
    return 0;
}

std::vector<HWND> WindowStore::windows_of(const Task& task) const {
    std::vector<HWND> handles;
    for (const auto& [handle, window] : windows_) {
        if (window->task == &task) {
            handles.push_back(handle);
        }
    }
    return handles;
}

HWND WindowStore::paint_due(const Task& task, HWND filter) {
    if (paint_count_ == 0) {
        return 0;
    }
    for (const auto& [handle, window] : windows_) {
        if (window->task == &task && window->needs_paint && !window->destroying &&
            (filter == 0 || handle == filter) && visible(handle)) {
            return handle;
        }
    }
    return 0;
}

}  // namespace session
