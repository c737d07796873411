// The taskbar: a topmost strip along the bottom of the screen with the
// Start button, a button for every captioned top-level window that no
// other window owns, and the clock. The window manager tells it of every
// change on the screen; it looks at the windows again then and repaints
// when its buttons changed.

#include <algorithm>
#include <ctime>

#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/shell/shell_internal.h"
#include "platform/win16/dialog_controls.h"
#include "platform/win16/message_box.h"
#include "platform/win16/windows.h"

namespace shell {

namespace detail {

namespace {

// The window manager's word that something on the screen changed.
constexpr UINT kScreenChanged = WM_USER + 0x100;
constexpr UINT kClockTimer = 1;
constexpr uint32_t kMinuteMs = 60 * 1000;

session::Session& current_session() OVIRA_ASSERT_CAPABILITY(session::the_baton) {
    return *session::Session::current();
}

// Whether a window gets a button: shown, top-level, captioned, unowned.
bool has_button(const session::Window& w) {
    return w.parent == 0 && w.owner == 0 && !w.destroying && (w.style & WS_CAPTION) == WS_CAPTION &&
           (w.style & WS_VISIBLE) != 0 && (w.style & WS_CHILD) == 0;
}

int minutes_now() {
    ShellOptions& o = options();
    const uint32_t ms = current_session().machine().clock().now_ms();
    const int minutes = o.minutes_at_boot.value_or(0) + static_cast<int>(ms / kMinuteMs);
    return (minutes % (24 * 60) + 24 * 60) % (24 * 60);
}

std::string clock_text() {
    const auto minutes = static_cast<unsigned>(minutes_now());
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u", minutes / 60 % 24, minutes % 60);
    return text;
}

// The clock changes on the minute: the timer comes then and not before.
void set_clock_timer(HWND window) {
    const uint32_t ms = current_session().machine().clock().now_ms();
    const uint32_t left = kMinuteMs - ms % kMinuteMs;
    SetTimer(window, kClockTimer, static_cast<UINT>(std::min<uint32_t>(left, 0xFFFF)), nullptr);
}

// Looks at the windows again; true when the buttons changed.
bool refresh(Tray& t) {
    session::Session& s = current_session();
    session::WindowManager& wm = s.window_manager();
    std::vector<HWND> windows;
    for (HWND handle : t.windows) {
        const session::Window* w = s.windows().get(handle);
        if (w != nullptr && has_button(*w)) {
            windows.push_back(handle);
        }
    }
    std::vector<HWND> fresh;
    for (HWND handle : s.windows().z_order()) {
        const session::Window* w = s.windows().get(handle);
        if (w != nullptr && has_button(*w) &&
            std::find(windows.begin(), windows.end(), handle) == windows.end()) {
            fresh.push_back(handle);
        }
    }
    std::sort(fresh.begin(), fresh.end());
    windows.insert(windows.end(), fresh.begin(), fresh.end());
    std::vector<std::string> titles;
    std::vector<bool> minimized;
    for (HWND handle : windows) {
        const session::Window* w = s.windows().get(handle);
        titles.push_back(w->text);
        minimized.push_back((w->style & WS_MINIMIZE) != 0);
    }
    HWND active = wm.active();
    if (std::find(windows.begin(), windows.end(), active) != windows.end()) {
        t.last_active = active;
    } else if (active == t.window || (active != 0 && s.windows().get(active) != nullptr &&
                                      s.windows().get(active)->owner == t.window)) {
        // While the taskbar itself is active, the window it was used on stays pressed.
        active = t.last_active;
    } else {
        active = 0;
    }
    const auto index = std::find(windows.begin(), windows.end(), active);
    if (index == windows.end() || minimized[static_cast<size_t>(index - windows.begin())]) {
        active = 0;
    }
    const bool changed = windows != t.windows || titles != t.titles || minimized != t.minimized ||
                         active != t.active;
    t.windows = std::move(windows);
    t.titles = std::move(titles);
    t.minimized = std::move(minimized);
    t.active = active;
    t.rects = button_rects(t.windows.size(), t.clock);
    return changed;
}

// A click on a window's button: the active one shrinks to the taskbar, a
// minimised one comes back, any other comes to the top.
void press_button(Tray& t, HWND window) {
    session::Session& s = current_session();
    const session::Window* w = s.windows().get(window);
    if (w == nullptr) {
        return;
    }
    if ((w->style & WS_MINIMIZE) != 0) {
        ShowWindow(window, SW_RESTORE);
    } else if (window == t.active) {
        ShowWindow(window, SW_MINIMIZE);
        t.last_active = 0;
    } else {
        BringWindowToTop(window);
        SetActiveWindow(window);
    }
    // The window may be disabled by a dialog it owns: that one takes the input.
    for (HWND other : s.windows().z_order()) {
        const session::Window* owned = s.windows().get(other);
        if (owned != nullptr && owned->owner == window && (owned->style & WS_VISIBLE) != 0) {
            SetActiveWindow(other);
            break;
        }
    }
}

void repaint_tray(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

void paint_tray(HWND window) {
    win16::controls::paint(window, 0,
                           [&](gdi::Painter& painter, const gdi::Font&, gdi::Rect client) {
                               draw_taskbar(painter, client, tray());
                           });
}

LRESULT tray_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Tray& t = tray();
    session::Session& s = current_session();
    switch (message) {
        case WM_CREATE: {
            t = Tray{};
            t.window = window;
            t.clock = clock_text();
            session::WindowManager& wm = s.window_manager();
            wm.set_work_area(
                RECT{0, 0, session::frame::kScreenWidth,
                     static_cast<int16_t>(session::frame::kScreenHeight - kTaskbarHeight)});
            wm.set_icons_off_screen(true);
            wm.set_shell_window(window, kScreenChanged);
            set_clock_timer(window);
            return 0;
        }
        case kScreenChanged:
            s.window_manager().shell_heard();
            if (refresh(t)) {
                repaint_tray(window);
            }
            return 0;
        case WM_TIMER:
            if (wparam == kClockTimer) {
                const std::string now = clock_text();
                if (now != t.clock) {
                    t.clock = now;
                    t.rects = button_rects(t.windows.size(), t.clock);
                    repaint_tray(window);
                }
                set_clock_timer(window);
            }
            return 0;
        case WM_ACTIVATE:
            if (wparam != WA_INACTIVE) {
                const HWND previous = LOWORD(static_cast<DWORD>(lparam));
                if (std::find(t.windows.begin(), t.windows.end(), previous) != t.windows.end()) {
                    t.last_active = previous;
                }
            }
            return 0;
        case WM_PAINT:
            paint_tray(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONDOWN: {
            const gdi::Point at = win16::controls::point_of(lparam);
            if (start_button_rect().contains(at)) {
                t.start_pressed = true;
                repaint_tray(window);
                UpdateWindow(window);
                open_start_menu(window);
                if (IsWindow(window)) {
                    tray().start_pressed = false;
                    repaint_tray(window);
                }
                return 0;
            }
            refresh(t);
            for (size_t i = 0; i < t.rects.size() && i < t.windows.size(); ++i) {
                if (t.rects[i].contains(at)) {
                    press_button(t, t.windows[i]);
                    break;
                }
            }
            if (IsWindow(window) && refresh(tray())) {
                repaint_tray(window);
            }
            return 0;
        }
        case WM_SYSCOMMAND:
            if ((wparam & 0xFFF0) == SC_TASKLIST) {
                // Ctrl+Esc: the taskbar takes the keys and opens the Start menu.
                SetActiveWindow(window);
                SetFocus(window);
                t.start_pressed = true;
                repaint_tray(window);
                open_start_menu(window);
                if (IsWindow(window)) {
                    tray().start_pressed = false;
                    repaint_tray(window);
                }
                return 0;
            }
            return DefWindowProc(window, message, wparam, lparam);
        case WM_COMMAND:
            start_menu_command(window, wparam);
            return 0;
        case WM_CLOSE:
            return 0;  // the taskbar stays for as long as the session
        case WM_DESTROY: {
            session::WindowManager& wm = s.window_manager();
            wm.set_shell_window(0, 0);
            wm.set_work_area(
                RECT{0, 0, session::frame::kScreenWidth, session::frame::kScreenHeight});
            wm.set_icons_off_screen(false);
            t = Tray{};
            PostQuitMessage(0);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

// The session's: each session has its own shell.
ShellOptions& options() {
    return session::Session::local_of_thread<ShellOptions>();
}

Tray& tray() {
    return session::Session::local_of_thread<Tray>();
}

gdi::Rect start_button_rect() {
    return {2, 4, 56, 26};
}

gdi::Rect clock_rect(const std::string& clock) {
    const gdi::Font* font = session::dialog_font();
    const int text =
        font == nullptr ? 6 * static_cast<int>(clock.size()) : font->text_extent(clock).width;
    const int width = text + 2 * 9;
    return {session::frame::kScreenWidth - 2 - width, 4, session::frame::kScreenWidth - 2, 26};
}

std::vector<gdi::Rect> button_rects(size_t count, const std::string& clock) {
    constexpr int kFirst = 60;
    constexpr int kGap = 3;
    constexpr int kWidest = 160;
    std::vector<gdi::Rect> rects;
    if (count == 0) {
        return rects;
    }
    const int room = clock_rect(clock).left - 4 - kFirst;
    const int each = std::min(kWidest, (room + kGap) / static_cast<int>(count) - kGap);
    for (size_t i = 0; i < count; ++i) {
        const int left = kFirst + static_cast<int>(i) * (each + kGap);
        rects.push_back({left, 4, left + each, 26});
    }
    return rects;
}

int shell_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    if (FindWindow(kTrayClass, nullptr) != 0) {
        return 0;  // one taskbar a session
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = tray_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kTrayClass;
    RegisterClass(&wc);
    const HWND window =
        CreateWindow(kTrayClass, "", WS_POPUP, 0,
                     static_cast<int16_t>(session::frame::kScreenHeight - kTaskbarHeight),
                     session::frame::kScreenWidth, kTaskbarHeight, 0, 0, instance, nullptr);
    if (window == 0) {
        return 1;
    }
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (IsWindow(window)) {
        DestroyWindow(window);
    }
    return 0;
}

}  // namespace detail

void start_shell(session::Session& session, ShellOptions options) {
    if (!options.minutes_at_boot) {
        // The host's time of day, less the time the machine has run.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const int minutes = local.tm_hour * 60 + local.tm_min;
        const int ran = static_cast<int>(session.machine().clock().now_ms() / 60000);
        options.minutes_at_boot = ((minutes - ran) % (24 * 60) + 24 * 60) % (24 * 60);
    }
    session.local<ShellOptions>() = std::move(options);
    session.register_program("shell", detail::shell_main, &shell_resources::table());
    session.register_program("command", detail::command_main);
    session::BatonGuard guard(session.baton());
    session.start("shell", SW_SHOWNA, session.machine().shell());
}

}  // namespace shell
