// USER: where windows are, whether they show, and what needs painting.

#include <algorithm>

#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/user.h"

using session::Session;
using session::Window;

namespace {

Session* active() OVIRA_ASSERT_CAPABILITY(session::the_baton) { return Session::current(); }

Window* window_of(HWND handle) {
    Session* s = active();
    return s == nullptr ? nullptr : s->windows().get(handle);
}

int16_t width_of(const RECT& r) { return static_cast<int16_t>(r.right - r.left); }
int16_t height_of(const RECT& r) { return static_cast<int16_t>(r.bottom - r.top); }

session::WindowManager& manager() OVIRA_ASSERT_CAPABILITY(session::the_baton) {
    return active()->window_manager();
}

}  // namespace

HWND SetActiveWindow(HWND window) {
    return active() == nullptr ? 0 : manager().activate(window);
}

HWND GetActiveWindow() {
    return active() == nullptr ? 0 : manager().active();
}

BOOL BringWindowToTop(HWND window) {
    if (window_of(window) == nullptr) {
        return FALSE;
    }
    SetActiveWindow(window);
    return TRUE;
}

HWND SetFocus(HWND window) {
    return active() == nullptr ? 0 : manager().set_focus(window);
}

HWND GetFocus() {
    return active() == nullptr ? 0 : manager().focus();
}

HWND SetCapture(HWND window) {
    return active() == nullptr ? 0 : manager().set_capture(window);
}

void ReleaseCapture() {
    if (active() != nullptr) {
        manager().release_capture();
    }
}

HWND GetCapture() {
    return active() == nullptr ? 0 : manager().capture();
}

namespace {

bool is_minimize(int16_t command) {
    return command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
}

void minimize(Window& w) {
    session::WindowManager& wm = manager();
    if ((w.style & WS_MINIMIZE) != 0) {
        return;
    }
    if ((w.style & WS_MAXIMIZE) == 0) {
        wm.save_restore_rect(w.handle, w.rect);
    }
    w.style = (w.style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    wm.place(w.handle, wm.icon_slot(w.handle), true);
}

void maximize(Window& w) {
    if ((w.style & WS_MAXIMIZE) != 0) {
        return;
    }
    if ((w.style & WS_MINIMIZE) == 0) {
        manager().save_restore_rect(w.handle, w.rect);
    }
    // A maximised window fills the work area, its frame just off it.
    MINMAXINFO info{};
    const int16_t border = session::frame::border_width(w.style);
    const RECT area = manager().work_area();
    info.ptMaxSize = {static_cast<int16_t>(area.right - area.left + 2 * border),
                      static_cast<int16_t>(area.bottom - area.top + 2 * border)};
    info.ptMaxPosition = {static_cast<int16_t>(area.left - border),
                          static_cast<int16_t>(area.top - border)};
    const HWND handle = w.handle;
    SendMessage(handle, WM_GETMINMAXINFO, 0, PtrToLParam(&info));
    if (!IsWindow(handle)) {
        return;
    }
    w.style = (w.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    manager().place(handle,
                    RECT{info.ptMaxPosition.x, info.ptMaxPosition.y,
                         static_cast<int16_t>(info.ptMaxPosition.x + info.ptMaxSize.x),
                         static_cast<int16_t>(info.ptMaxPosition.y + info.ptMaxSize.y)},
                    true);
}

void restore(Window& w) {
    w.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (const auto saved = manager().take_restore_rect(w.handle)) {
        manager().place(w.handle, *saved, true);
    } else {
        manager().frame_changed(w.handle);
    }
}

}  // namespace

BOOL ShowWindow(HWND window, int16_t command) {
    Session* s = active();
    Window* w = window_of(window);
    if (w == nullptr) {
        return FALSE;
    }
    session::WindowManager& wm = s->window_manager();
    const bool was_visible = (w->style & WS_VISIBLE) != 0;
    const bool top_level = (w->style & WS_CHILD) == 0;
    if (command == SW_HIDE) {
        if (was_visible) {
            SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
            if (!IsWindow(window)) {
                return TRUE;
            }
            w->style &= ~WS_VISIBLE;
            wm.screen_changed();
            if (top_level && window == wm.active()) {
                wm.activate_next(window);
            }
            s->baton().notify();
        }
        return was_visible ? TRUE : FALSE;
    }
    if (!was_visible) {
        SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        if (!IsWindow(window)) {
            return FALSE;
        }
        w->style |= WS_VISIBLE;
        wm.screen_changed();
    }
    const bool minimized = (w->style & WS_MINIMIZE) != 0;
    const bool maximized = (w->style & WS_MAXIMIZE) != 0;
    if (top_level && is_minimize(command)) {
        minimize(*w);
    } else if (top_level && command == SW_MAXIMIZE) {
        maximize(*w);
    } else if (top_level && (command == SW_RESTORE || command == SW_SHOWNORMAL) &&
               (minimized || maximized)) {
        restore(*w);
    }
    if (!IsWindow(window)) {
        return was_visible ? TRUE : FALSE;
    }
    if (top_level && command == SW_MINIMIZE) {
        // SW_MINIMIZE hands activation on; SW_SHOWMINIMIZED keeps it.
        if (window == wm.active()) {
            wm.activate_next(window);
        }
    } else if (top_level && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
               command != SW_SHOWMINNOACTIVE) {
        wm.activate(window);
    }
    if (IsWindow(window)) {
        wm.invalidate(window);
    }
    return was_visible ? TRUE : FALSE;
}

namespace {

// A top-level window that is overlapped or has a sizing border is asked
// for its tracking sizes whenever it is sized, and the size is kept within
// them, as Windows keeps it. The session asks no minimum of its own, so
// only what the window answers limits it; a minimised window is not held
// to its minimum.
void keep_within_tracking_size(HWND window, int16_t& width, int16_t& height) {
    const Window* w = window_of(window);
    if ((w->style & WS_CHILD) != 0 || (w->style & WS_MINIMIZE) != 0 ||
        ((w->style & WS_POPUP) != 0 && (w->style & WS_THICKFRAME) == 0)) {
        return;
    }
    MINMAXINFO info{};
    const int16_t border = session::frame::border_width(w->style);
    info.ptMaxSize = {static_cast<int16_t>(session::frame::kScreenWidth + 2 * border),
                      static_cast<int16_t>(session::frame::kScreenHeight + 2 * border)};
    info.ptMaxPosition = {static_cast<int16_t>(-border), static_cast<int16_t>(-border)};
    info.ptMinTrackSize = {0, 0};
    info.ptMaxTrackSize = {INT16_MAX, INT16_MAX};
    SendMessage(window, WM_GETMINMAXINFO, 0, PtrToLParam(&info));
    width = std::max(std::min(width, info.ptMaxTrackSize.x), info.ptMinTrackSize.x);
    height = std::max(std::min(height, info.ptMaxTrackSize.y), info.ptMinTrackSize.y);
}

// MoveWindow and SetWindowPos; a move alone keeps the size as it is.
BOOL move_window(HWND window, int16_t x, int16_t y, int16_t width, int16_t height, bool repaint,
                 bool sizing) {
    if (window_of(window) == nullptr) {
        return FALSE;
    }
    if (sizing) {
        keep_within_tracking_size(window, width, height);
    }
    const Window* w = window_of(window);
    if (w == nullptr) {
        return FALSE;
    }
    POINT origin{x, y};
    if (const Window* parent = window_of(w->parent)) {
        origin.x = static_cast<int16_t>(origin.x + parent->client.left);
        origin.y = static_cast<int16_t>(origin.y + parent->client.top);
    }
    manager().place(window,
                    RECT{origin.x, origin.y, static_cast<int16_t>(origin.x + width),
                         static_cast<int16_t>(origin.y + height)},
                    repaint);
    return TRUE;
}

}  // namespace

BOOL MoveWindow(HWND window, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint) {
    return move_window(window, x, y, width, height, repaint != FALSE, true);
}

BOOL SetWindowPos(HWND window, HWND insert_after, int16_t x, int16_t y, int16_t width,
                  int16_t height, UINT flags) {
    Session* s = active();
    Window* w = window_of(window);
    if (w == nullptr) {
        return FALSE;
    }
    if ((flags & SWP_NOZORDER) == 0) {
        if (insert_after == HWND_TOPMOST) {
            w->topmost = true;
        } else if (insert_after == HWND_NOTOPMOST) {
            w->topmost = false;
        }
        // Only top-level windows are stacked; children keep their order.
        if (insert_after != HWND_BOTTOM && w->parent == 0) {
            s->windows().bring_to_top(window);
        }
        s->window_manager().screen_changed();
    }
    RECT rect = w->rect;
    if (const Window* parent = window_of(w->parent)) {
        rect.left = static_cast<int16_t>(rect.left - parent->client.left);
        rect.top = static_cast<int16_t>(rect.top - parent->client.top);
        rect.right = static_cast<int16_t>(rect.right - parent->client.left);
        rect.bottom = static_cast<int16_t>(rect.bottom - parent->client.top);
    }
    if ((flags & SWP_NOMOVE) == 0) {
        rect.right = static_cast<int16_t>(x + width_of(rect));
        rect.bottom = static_cast<int16_t>(y + height_of(rect));
        rect.left = x;
        rect.top = y;
    }
    if ((flags & SWP_NOSIZE) == 0) {
        rect.right = static_cast<int16_t>(rect.left + width);
        rect.bottom = static_cast<int16_t>(rect.top + height);
    }
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        move_window(window, rect.left, rect.top, width_of(rect), height_of(rect),
                    (flags & SWP_NOREDRAW) == 0, (flags & SWP_NOSIZE) == 0);
    }
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(window, (flags & SWP_NOACTIVATE) != 0 ? SW_SHOWNA : SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(window, SW_HIDE);
    }
    s->baton().notify();
    return TRUE;
}

namespace {

// The desktop window is the whole screen, client area and all.
constexpr RECT kScreenRect{0, 0, session::frame::kScreenWidth, session::frame::kScreenHeight};

}  // namespace

void GetWindowRect(HWND window, RECT* rect) {
    const Window* w = window_of(window);
    if (rect != nullptr) {
        *rect = window == GetDesktopWindow() ? kScreenRect : w == nullptr ? RECT{} : w->rect;
    }
}

void GetClientRect(HWND window, RECT* rect) {
    const Window* w = window_of(window);
    if (rect != nullptr) {
        *rect = window == GetDesktopWindow() ? kScreenRect
                : w == nullptr               ? RECT{}
                                             : RECT{0, 0, width_of(w->client), height_of(w->client)};
    }
}

void ScreenToClient(HWND window, POINT* point) {
    const Window* w = window_of(window);
    if (w != nullptr && point != nullptr) {
        point->x = static_cast<int16_t>(point->x - w->client.left);
        point->y = static_cast<int16_t>(point->y - w->client.top);
    }
}

void ClientToScreen(HWND window, POINT* point) {
    const Window* w = window_of(window);
    if (w != nullptr && point != nullptr) {
        point->x = static_cast<int16_t>(point->x + w->client.left);
        point->y = static_cast<int16_t>(point->y + w->client.top);
    }
}

void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (rect != nullptr) {
        *rect = session::frame::window_rect(style, menu != FALSE, *rect);
    }
}

namespace {

// Adds `area` (client coordinates) to the window's update region. A parent
// without WS_CLIPCHILDREN paints under its children, so that the children
// it covers repaint over it: they are invalidated too, where they meet it.
void invalidate_area(Window& w, const RECT& area, bool erase) {
    if (w.needs_paint) {
        w.update = RECT{std::min(w.update.left, area.left), std::min(w.update.top, area.top),
                        std::max(w.update.right, area.right),
                        std::max(w.update.bottom, area.bottom)};
    } else {
        w.update = area;
    }
    w.needs_paint = true;
    w.needs_erase = w.needs_erase || erase;
    if ((w.style & WS_CLIPCHILDREN) != 0) {
        return;
    }
    for (HWND child : w.children) {
        Window* c = window_of(child);
        if (c == nullptr || c->destroying || (c->style & WS_VISIBLE) == 0) {
            continue;
        }
        // The part of the area over the child's client area, in its coordinates.
        const int dx = c->client.left - w.client.left;
        const int dy = c->client.top - w.client.top;
        const RECT over{static_cast<int16_t>(std::max(area.left - dx, 0)),
                        static_cast<int16_t>(std::max(area.top - dy, 0)),
                        static_cast<int16_t>(std::min<int>(area.right - dx, width_of(c->client))),
                        static_cast<int16_t>(std::min<int>(area.bottom - dy, height_of(c->client)))};
        if (over.left < over.right && over.top < over.bottom) {
            invalidate_area(*c, over, erase);
        }
    }
}

}  // namespace

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    Session* s = active();
    Window* w = window_of(window);
    if (w == nullptr) {
        return;
    }
    const RECT whole{0, 0, width_of(w->client), height_of(w->client)};
    invalidate_area(*w, rect == nullptr ? whole : *rect, erase != FALSE);
    s->baton().notify();
}

void ValidateRect(HWND window, const RECT*) {
    if (Window* w = window_of(window)) {
        w->needs_paint = false;
        w->needs_erase = false;
    }
}

void UpdateWindow(HWND window) {
    const Window* w = window_of(window);
    if (w != nullptr && w->needs_paint && IsWindowVisible(window)) {
        SendMessage(window, WM_PAINT, 0, 0);
    }
}
