// Where windows go: moving and sizing, icon slots and the rectangles that
// minimised and maximised windows go back to.

#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/session/window_surface.h"

namespace session {

namespace {

int16_t width_of(const RECT& r) {
    return static_cast<int16_t>(r.right - r.left);
}
int16_t height_of(const RECT& r) {
    return static_cast<int16_t>(r.bottom - r.top);
}

// Only a menu the window has: a class menu that did not load draws no bar.
bool has_menu_bar(const Window& w) {
    return (w.style & WS_CHILD) == 0 && w.menu != 0;
}

void shift(WindowStore& windows, Window& w, int16_t dx, int16_t dy) {
    for (RECT* r : {&w.rect, &w.client}) {
        r->left = static_cast<int16_t>(r->left + dx);
        r->right = static_cast<int16_t>(r->right + dx);
        r->top = static_cast<int16_t>(r->top + dy);
        r->bottom = static_cast<int16_t>(r->bottom + dy);
    }
    for (HWND child : w.children) {
        if (Window* c = windows.get(child)) {
            shift(windows, *c, dx, dy);
        }
    }
}

// Icons sit in a row along the bottom of the desktop, the next row above it.
constexpr int16_t kIconSlotSize = 64;
constexpr int16_t kIconSlotStep = 76;
constexpr int16_t kIconMargin = 8;

// Where minimised windows wait while the taskbar stands for them.
constexpr int16_t kOffScreen = -32000;

RECT slot_rect(int slot, const RECT& area) {
    const int per_row = (area.right - area.left - kIconMargin) / kIconSlotStep;
    const auto left =
        static_cast<int16_t>(area.left + kIconMargin + (slot % per_row) * kIconSlotStep);
    const auto top =
        static_cast<int16_t>(area.bottom - kIconSlotSize - 6 - (slot / per_row) * kIconSlotStep);
    return RECT{left, top, static_cast<int16_t>(left + kIconSlotSize),
                static_cast<int16_t>(top + kIconSlotSize)};
}

}  // namespace

void WindowManager::invalidate(HWND window) {
    Window* w = get(window);
    if (w == nullptr) {
        return;
    }
    w->needs_paint = true;
    w->needs_erase = true;
    w->update = RECT{0, 0, width_of(w->client), height_of(w->client)};
    for (HWND child : w->children) {
        invalidate(child);
    }
    session_.baton().notify();
}

void WindowManager::place(HWND window, const RECT& rect, bool repaint) {
    Window* w = get(window);
    if (w == nullptr) {
        return;
    }
    const RECT old_client = w->client;
    shift(session_.windows(), *w, static_cast<int16_t>(rect.left - w->rect.left),
          static_cast<int16_t>(rect.top - w->rect.top));
    w->rect = rect;
    w->client = frame::client_rect(w->style, has_menu_bar(*w), rect);
    fit_surface(*w);
    frame_changed(window);
    screen_changed();
    if (w->client.left != old_client.left || w->client.top != old_client.top) {
        POINT origin{w->client.left, w->client.top};
        if (const Window* parent = get(w->parent)) {
            origin.x = static_cast<int16_t>(origin.x - parent->client.left);
            origin.y = static_cast<int16_t>(origin.y - parent->client.top);
        }
        tell(window, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
    w = get(window);
    if (w != nullptr && (width_of(w->client) != width_of(old_client) ||
                         height_of(w->client) != height_of(old_client))) {
        const WPARAM kind = (w->style & WS_MINIMIZE) != 0   ? SIZE_MINIMIZED
                            : (w->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED
                                                            : SIZE_RESTORED;
        tell(window, WM_SIZE, kind, MAKELPARAM(width_of(w->client), height_of(w->client)));
    }
    if (repaint && get(window) != nullptr) {
        invalidate(window);
    }
    session_.baton().notify();
}

RECT WindowManager::icon_slot(HWND window) {
    if (icons_off_screen_) {
        return RECT{kOffScreen, kOffScreen, static_cast<int16_t>(kOffScreen + kIconSlotSize),
                    static_cast<int16_t>(kOffScreen + kIconSlotSize)};
    }
    for (int slot = 0;; ++slot) {
        const RECT candidate = slot_rect(slot, work_area_);
        bool taken = false;
        for (HWND other : session_.windows().z_order()) {
            const Window* w = get(other);
            if (other != window && w != nullptr && (w->style & WS_MINIMIZE) != 0 &&
                w->rect.left == candidate.left && w->rect.top == candidate.top) {
                taken = true;
                break;
            }
        }
        if (!taken || candidate.top < 0) {
            return candidate;
        }
    }
}

void WindowManager::save_restore_rect(HWND window, const RECT& rect) {
    restore_rects_[window] = rect;
}

std::optional<RECT> WindowManager::take_restore_rect(HWND window) {
    const auto it = restore_rects_.find(window);
    if (it == restore_rects_.end()) {
        return std::nullopt;
    }
    const RECT rect = it->second;
    restore_rects_.erase(it);
    return rect;
}

}  // namespace session
