#include "platform/session/input.h"

#include "platform/session/input_keys.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"

namespace session {

InputEvent InputEvent::mouse_move(gdi::Point at) {
    InputEvent e;
    e.kind = Kind::mouse_move;
    e.at = at;
    return e;
}

InputEvent InputEvent::press(gdi::Point at, MouseButton button, int clicks) {
    InputEvent e;
    e.kind = Kind::button_down;
    e.at = at;
    e.button = button;
    e.clicks = clicks;
    return e;
}

InputEvent InputEvent::release(gdi::Point at, MouseButton button) {
    InputEvent e;
    e.kind = Kind::button_up;
    e.at = at;
    e.button = button;
    return e;
}

InputEvent InputEvent::key_down(WPARAM key, BYTE modifiers) {
    InputEvent e;
    e.kind = Kind::key_down;
    e.key = key;
    e.modifiers = modifiers;
    return e;
}

InputEvent InputEvent::key_up(WPARAM key, BYTE modifiers) {
    InputEvent e = key_down(key, modifiers);
    e.kind = Kind::key_up;
    return e;
}

InputEvent InputEvent::typed(char character) {
    InputEvent e;
    e.kind = Kind::character;
    e.character = character;
    return e;
}

namespace {

using Press = InputState::Press;

constexpr uint32_t kPreviousStateBit = 1u << 30;
constexpr uint32_t kTransitionBit = 1u << 31;
constexpr uint32_t kContextBit = 1u << 29;
constexpr WPARAM SC_MOUSEMENU = 0xF090;

// Routes the events with the baton held.
class Router {
  public:
    explicit Router(Session& session) OVIRA_REQUIRES(the_baton)
        : s_(session), wm_(session.window_manager()), in_(wm_.input()) {}

    void move(const InputEvent& e) OVIRA_REQUIRES(the_baton);
    void press(const InputEvent& e) OVIRA_REQUIRES(the_baton);
    void release(const InputEvent& e) OVIRA_REQUIRES(the_baton);
    void key(const InputEvent& e, bool down) OVIRA_REQUIRES(the_baton);
    void character(const InputEvent& e) OVIRA_REQUIRES(the_baton);

  private:
    Window* get(HWND window) OVIRA_REQUIRES(the_baton) { return s_.windows().get(window); }
    void post(HWND window, UINT message, WPARAM wparam, LPARAM lparam, BYTE modifiers = 0)
        OVIRA_REQUIRES(the_baton);
    void post_mouse(HWND window, UINT message, BYTE modifiers) OVIRA_REQUIRES(the_baton);
    void post_command(HWND window, WPARAM command) OVIRA_REQUIRES(the_baton) {
        post(window, WM_SYSCOMMAND, command,
             MAKELPARAM(static_cast<WORD>(in_.at.x), static_cast<WORD>(in_.at.y)));
    }
    [[nodiscard]] HWND pointer_target() OVIRA_REQUIRES(the_baton);
    [[nodiscard]] WPARAM mouse_keys(BYTE modifiers) const;
    // Shift, Ctrl and Alt as the keys that went down and up left them.
    [[nodiscard]] BYTE held() const {
        return static_cast<BYTE>((in_.keys_down[VK_SHIFT] ? kModifierShift : 0) |
                                 (in_.keys_down[VK_CONTROL] ? kModifierControl : 0) |
                                 (in_.keys_down[VK_MENU] ? kModifierAlt : 0));
    }
    void end_press_if_done() OVIRA_REQUIRES(the_baton);
    void press_caption(Window& w, bool double_click) OVIRA_REQUIRES(the_baton);

    Session& s_;
    WindowManager& wm_;
    InputState& in_;
};

void Router::post(HWND window, UINT message, WPARAM wparam, LPARAM lparam, BYTE modifiers) {
    Window* target = get(window);
    if (target == nullptr || target->task == nullptr || target->task->finished) {
        return;
    }
    const MSG msg{window,
                  message,
                  wparam,
                  lparam,
                  s_.machine().clock().now_ms(),
                  {static_cast<int16_t>(in_.at.x), static_cast<int16_t>(in_.at.y)},
                  modifiers};
    auto& queue = target->task->input;
    // Only the newest position of the mouse matters: moves are merged.
    if (message == WM_MOUSEMOVE && !queue.empty() && queue.back().message == WM_MOUSEMOVE &&
        queue.back().hwnd == window) {
        queue.back() = msg;
    } else {
        queue.push_back(msg);
    }
    s_.baton().notify();
}

WPARAM Router::mouse_keys(BYTE modifiers) const {
    WPARAM keys = 0;
    keys |= in_.left_down ? MK_LBUTTON : 0;
    keys |= in_.right_down ? MK_RBUTTON : 0;
    keys |= (modifiers & kModifierShift) != 0 ? MK_SHIFT : 0;
    keys |= (modifiers & kModifierControl) != 0 ? MK_CONTROL : 0;
    return keys;
}

void Router::post_mouse(HWND window, UINT message, BYTE modifiers) {
    const Window* w = get(window);
    if (w == nullptr) {
        return;
    }
    const auto x = static_cast<WORD>(static_cast<int16_t>(in_.at.x - w->client.left));
    const auto y = static_cast<WORD>(static_cast<int16_t>(in_.at.y - w->client.top));
    post(window, message, mouse_keys(modifiers), MAKELPARAM(x, y), modifiers);
}

// Where mouse messages go now: the capture, the window a press began on,
// else the client area under the mouse.
HWND Router::pointer_target() {
    if (const HWND captured = wm_.capture()) {
        return captured;
    }
    if (in_.press == Press::client && get(in_.window) != nullptr) {
        return in_.window;
    }
    const HWND top = wm_.window_at(in_.at);
    if (top == 0 || wm_.disabled(top) || wm_.hit_test(top, in_.at) != HitArea::client) {
        return 0;
    }
    return wm_.child_at(top, in_.at);
}

void Router::move(const InputEvent& e) {
    in_.at = e.at;
    switch (in_.press) {
        case Press::caption_drag: {
            const gdi::Rect start{in_.start_rect.left, in_.start_rect.top, in_.start_rect.right,
                                  in_.start_rect.bottom};
            in_.outline = start.offset(in_.at - in_.press_at);
            wm_.screen_changed();
            return;
        }
        case Press::caption_button: {
            const bool over = wm_.hit_test(in_.window, in_.at) == in_.area;
            if (over != in_.shows_pressed) {
                in_.shows_pressed = over;
                wm_.frame_changed(in_.window);
            }
            return;
        }
        case Press::swallowed:
            return;
        case Press::none:
        case Press::client:
            break;
    }
    if (const HWND target = pointer_target()) {
        post_mouse(target, WM_MOUSEMOVE, held());
    }
}

UINT down_message(MouseButton button, bool double_click) {
    switch (button) {
        case MouseButton::right:
            return double_click ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
        case MouseButton::middle:
            return double_click ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
        case MouseButton::left:
            break;
    }
    return double_click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
}

UINT up_message(MouseButton button) {
    switch (button) {
        case MouseButton::right:
            return WM_RBUTTONUP;
        case MouseButton::middle:
            return WM_MBUTTONUP;
        case MouseButton::left:
            break;
    }
    return WM_LBUTTONUP;
}

void Router::press_caption(Window& w, bool double_click) {
    const bool maximized = (w.style & WS_MAXIMIZE) != 0;
    if (double_click &&
        (w.style & (WS_SYSMENU | WS_MAXIMIZEBOX)) == (WS_SYSMENU | WS_MAXIMIZEBOX)) {
        post_command(w.handle, maximized ? SC_RESTORE : SC_MAXIMIZE);
        in_.press = Press::swallowed;
        return;
    }
    if (maximized) {
        in_.press = Press::swallowed;  // a maximised window stays where it is
        return;
    }
    in_.press = Press::caption_drag;
    in_.window = w.handle;
    in_.press_at = in_.at;
    in_.start_rect = w.rect;
    in_.outline.reset();
}

void Router::press(const InputEvent& e) {
    in_.at = e.at;
    const bool left = e.button == MouseButton::left;
    in_.left_down = in_.left_down || left;
    in_.right_down = in_.right_down || e.button == MouseButton::right;
    if (in_.press != Press::none) {
        // A second button while one is held belongs to the first press.
        if (in_.press == Press::client) {
            post_mouse(in_.window, down_message(e.button, false), held());
        }
        return;
    }
    if (const HWND captured = wm_.capture()) {
        post_mouse(captured, down_message(e.button, false), held());
        in_.press = Press::client;
        in_.window = captured;
        return;
    }
    in_.press = Press::swallowed;
    const HWND top = wm_.window_at(in_.at);
    if (top == 0) {
        in_.last_window = 0;
        return;
    }
    if (wm_.disabled(top)) {
        wm_.beep();  // the owner of a modal window takes no input
        return;
    }
    const HitArea area = wm_.hit_test(top, in_.at);
    const bool double_click = e.clicks >= 2 && in_.last_window == top && in_.last_area == area;
    in_.last_window = top;
    in_.last_area = area;
    if (wm_.active() != top) {
        wm_.activate(top, WA_CLICKACTIVE);
    }
    // Activating may have closed or hidden the window.
    Window* w = get(top);
    if (w == nullptr || (w->style & WS_VISIBLE) == 0) {
        return;
    }
    if ((w->style & WS_MINIMIZE) != 0) {
        if (left) {
            post_command(top, SC_RESTORE);
        }
        return;
    }
    if (area == HitArea::client) {
        const HWND target = wm_.child_at(top, in_.at);
        const Window* t = get(target);
        const bool wants_double = (t->window_class->info.style & CS_DBLCLKS) != 0;
        post_mouse(target, down_message(e.button, double_click && wants_double), held());
        in_.press = Press::client;
        in_.window = target;
        return;
    }
    if (!left) {
        return;  // the system menu on the right button comes with the menus
    }
    switch (area) {
        case HitArea::caption:
            press_caption(*w, double_click);
            return;
        case HitArea::menu_bar:
            // The window's task runs the menu loop, which takes the mouse
            // and hears the release.
            post_command(top, SC_MOUSEMENU);
            in_.press = Press::none;
            return;
        case HitArea::system_menu:
            if (double_click) {
                post_command(top, SC_CLOSE);
            }
            return;
        case HitArea::minimize:
        case HitArea::maximize:
        case HitArea::close: {
            const DWORD needed = area == HitArea::minimize   ? WS_MINIMIZEBOX
                                 : area == HitArea::maximize ? WS_MAXIMIZEBOX
                                                             : WS_SYSMENU;
            if ((w->style & needed) == 0) {
                return;  // a grey button does nothing
            }
            in_.press = Press::caption_button;
            in_.window = top;
            in_.area = area;
            in_.shows_pressed = true;
            wm_.frame_changed(top);
            return;
        }
        default:
            return;
    }
}

void Router::release(const InputEvent& e) {
    in_.at = e.at;
    if (e.button == MouseButton::left) {
        in_.left_down = false;
    } else if (e.button == MouseButton::right) {
        in_.right_down = false;
    }
    switch (in_.press) {
        case Press::client:
        case Press::none:
            if (const HWND target = pointer_target()) {
                post_mouse(target, up_message(e.button), held());
            }
            break;
        case Press::caption_drag:
            if (in_.outline && get(in_.window) != nullptr &&
                in_.outline->top_left() != gdi::Point{in_.start_rect.left, in_.start_rect.top}) {
                const gdi::Rect to = *in_.outline;
                in_.outline.reset();
                wm_.place(in_.window,
                          RECT{static_cast<int16_t>(to.left), static_cast<int16_t>(to.top),
                               static_cast<int16_t>(to.right), static_cast<int16_t>(to.bottom)},
                          false);
            }
            in_.outline.reset();
            wm_.screen_changed();
            break;
        case Press::caption_button: {
            const bool over = wm_.hit_test(in_.window, in_.at) == in_.area;
            in_.shows_pressed = false;
            wm_.frame_changed(in_.window);
            if (over) {
                const bool maximized =
                    get(in_.window) != nullptr && (get(in_.window)->style & WS_MAXIMIZE) != 0;
                post_command(in_.window, in_.area == HitArea::close      ? SC_CLOSE
                                         : in_.area == HitArea::minimize ? SC_MINIMIZE
                                         : maximized                     ? SC_RESTORE
                                                                         : SC_MAXIMIZE);
            }
            break;
        }
        case Press::swallowed:
            break;
    }
    end_press_if_done();
}

void Router::end_press_if_done() {
    if (!in_.left_down && !in_.right_down) {
        in_.press = Press::none;
        in_.window = 0;
        in_.area = HitArea::nowhere;
        in_.shows_pressed = false;
    }
}

void Router::key(const InputEvent& e, bool down) {
    const bool alt = (e.modifiers & kModifierAlt) != 0;
    const bool control = (e.modifiers & kModifierControl) != 0;
    bool system = (alt && !control) || e.key == VK_F10 || e.key == VK_MENU;
    HWND target = wm_.focus();
    if (target == 0) {
        // With no focus the active window hears the keys, as system keys.
        target = wm_.active();
        system = true;
    }
    const size_t index = e.key & 0xFF;
    const bool was_down = in_.keys_down[index];
    in_.keys_down[index] = down;
    // Ctrl+Esc belongs to the shell, whoever has the keys: the Start menu.
    if (e.key == VK_ESCAPE && control && !alt && wm_.shell_window() != 0) {
        if (down) {
            post_command(wm_.shell_window(), SC_TASKLIST);
        }
        return;
    }
    if (target == 0) {
        return;
    }
    uint32_t bits = 1 | scan_bits(e.key);
    bits |= alt ? kContextBit : 0;
    bits |= (was_down || !down) ? kPreviousStateBit : 0;
    bits |= down ? 0 : kTransitionBit;
    const UINT message =
        down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    post(target, message, e.key, static_cast<LPARAM>(bits), e.modifiers);
}

void Router::character(const InputEvent& e) {
    if (const auto stroke = key_for_character(e.character)) {
        const bool shift = (stroke->modifiers & kModifierShift) != 0;
        if (shift) {
            key(InputEvent::key_down(VK_SHIFT, kModifierShift), true);
        }
        key(InputEvent::key_down(stroke->key, stroke->modifiers), true);
        key(InputEvent::key_up(stroke->key, stroke->modifiers), false);
        if (shift) {
            key(InputEvent::key_up(VK_SHIFT, 0), false);
        }
        return;
    }
    if (const HWND target = wm_.focus()) {
        post(target, WM_CHAR, static_cast<unsigned char>(e.character), 1, 0);
    }
}

}  // namespace

void deliver_input(Session& session, const InputEvent& event) {
    Router router(session);
    switch (event.kind) {
        case InputEvent::Kind::mouse_move:
            router.move(event);
            break;
        case InputEvent::Kind::button_down:
            router.press(event);
            break;
        case InputEvent::Kind::button_up:
            router.release(event);
            break;
        case InputEvent::Kind::key_down:
            router.key(event, true);
            break;
        case InputEvent::Kind::key_up:
            router.key(event, false);
            break;
        case InputEvent::Kind::character:
            router.character(event);
            break;
    }
}

}  // namespace session
