// The window manager's activation, focus, capture and stacking, and what it
// forgets when windows go.

#include "platform/session/window_manager.h"

#include <algorithm>
#include <string>

#include "platform/session/session.h"

namespace session {

// Keeps the handles of the active window, the focus and the capture, and changes them in an order
// that withstands what the windows do in answer. activate and set_focus store the new state, tell
// the windows, and then look again, since a procedure may destroy a window or activate another
// before it returns. Stacking and hit-testing read the z-order and parent links of the window
// store from the front back. window_destroyed moves the activation on, while forget_window just
// drops what is remembered of one window.
WindowManager::WindowManager(Session& session) : session_(session) {}

Window* WindowManager::get(HWND window) {
    return session_.windows().get(window);
}

void WindowManager::screen_changed() {
    session_.mark_screen_dirty();
    // A burst of changes posts one message, until shell_heard clears the flag. When the post fails
    // the flag stays false, and the next change tries again.
    if (shell_window_ != 0 && !shell_told_) {
        shell_told_ = session_.post(shell_window_, shell_message_, 0, 0);
    }
}

void WindowManager::set_shell_window(HWND window, UINT message) {
    shell_window_ = window;
    shell_message_ = message;
    shell_told_ = false;
}

void WindowManager::tell(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Session::current_task() != nullptr) {
        session_.send(window, message, wparam, lparam);
        return;
    }
    // Entries still waiting must stay, because the receiving task's queue points at them.
    std::erase_if(told_, [](const SentMessage& sent) { return sent.done; });
    const Window* w = get(window);
    // A finished task no longer answers its queue, so the entry would stay in `told_` for good.
    if (w == nullptr || w->task == nullptr || w->task->finished) {
        return;
    }
    // A list keeps its elements in place as others come and go, so the pointer put in the queue
    // below stays valid.
    SentMessage& sent = told_.emplace_back();
    sent.msg = MSG{window, message, wparam, lparam, session_.machine().clock().now_ms(), {0, 0}, 0};
    // Sent messages come before anything queued: the window hears of its
    // activation before the click that activated it.
    w->task->incoming.push_back(&sent);
    session_.baton().notify();
}

// --- Activation and focus ---------------------------------------------------

HWND WindowManager::active() {
    // A handle whose window has left the store is dropped when next asked for. Callers use the
    // member directly after such a call.
    if (active_ != 0 && get(active_) == nullptr) {
        active_ = 0;
    }
    return active_;
}

HWND WindowManager::focus() {
    if (focus_ != 0 && get(focus_) == nullptr) {
        focus_ = 0;
    }
    return focus_;
}

// A window counts as its own descendant, so one test covers a window and everything inside it.
bool WindowManager::is_descendant(HWND window, HWND ancestor) {
    for (const Window* w = get(window); w != nullptr; w = get(w->parent)) {
        if (w->handle == ancestor) {
            return true;
        }
    }
    return false;
}

HWND WindowManager::top_level_of(HWND window) {
    const Window* w = get(window);
    while (w != nullptr && w->parent != 0) {
        w = get(w->parent);
    }
    return w == nullptr ? 0 : w->handle;
}

void WindowManager::raise(HWND window) {
    session_.windows().bring_to_top(window);
    // Owned windows stay above their owner: raise them after it, lowest first.
    std::vector<HWND> owned;
    // Collected before any is raised, since raising changes the order being walked.
    for (HWND other : session_.windows().z_order()) {
        const Window* w = get(other);
        if (w != nullptr && w->owner == window && w->parent == 0 && other != window) {
            owned.push_back(other);
        }
    }
    // With owned windows A above B, B is raised first and then A, which leaves A above B as
    // before. The call recurses, so windows owned by these follow too.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        raise(*it);
    }
    screen_changed();
}

HWND WindowManager::activate(HWND window, WPARAM how) {
    const HWND previous = active();
    const Window* w = get(window);
    if (w == nullptr || w->parent != 0 || w->destroying) {
        return previous;
    }
    // Comes before the test below, so activating the window that is already active still brings it
    // to the front.
    raise(window);
    if (previous == window) {
        return previous;
    }
    // Stored before any message goes out, so a procedure that asks for the active window already
    // gets the new one.
    active_ = window;
    // The focus cannot stay in a window that is no longer active.
    const HWND old_focus = focus();
    if (old_focus != 0 && !is_descendant(old_focus, window)) {
        focus_ = 0;
        tell(old_focus, WM_KILLFOCUS, 0, 0);
    }
    // Looked up again, as the answer to WM_KILLFOCUS may have destroyed the window.
    if (previous != 0 && get(previous) != nullptr) {
        frame_changed(previous);
        tell(previous, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(window, 0));
    }
    // The old window's answer may have activated another one already.
    if (active_ == window && get(window) != nullptr) {
        frame_changed(window);
        // Goes into the high word of the parameter, beside the other window's handle in the low
        // word.
        const WORD minimized = (get(window)->style & WS_MINIMIZE) != 0 ? 1 : 0;
        tell(window, WM_ACTIVATE, how, MAKELPARAM(previous, minimized));
    }
    return previous;
}

void WindowManager::activate_next(HWND leaving) {
    const auto can_take = [&](HWND candidate) OVIRA_REQUIRES(the_baton) {
        const Window* w = get(candidate);
        // The taskbar stands beside the windows: it takes the activation
        // only when clicked.
        return candidate != leaving && candidate != shell_window_ && w != nullptr &&
               w->parent == 0 && !w->destroying &&
               (w->style & (WS_VISIBLE | WS_DISABLED | WS_MINIMIZE)) == WS_VISIBLE;
    };
    HWND next = 0;
    if (const Window* w = get(leaving); w != nullptr && can_take(w->owner)) {
        next = w->owner;
    }
    // The owner could not take it, so the frontmost window that can is chosen; stacking lists the
    // topmost group first.
    if (next == 0) {
        for (HWND candidate : stacking()) {
            if (can_take(candidate)) {
                next = candidate;
                break;
            }
        }
    }
    if (next != 0) {
        activate(next);
        return;
    }
    // Nothing is left to take it: no window is active.
    const HWND previous = active();
    active_ = 0;
    // Calling focus() first clears a stale handle, so `focus_` can be used directly after it.
    if (focus() != 0 && is_descendant(focus_, previous)) {
        focus_ = 0;
    }
    if (previous != 0) {
        frame_changed(previous);
        tell(previous, WM_ACTIVATE, WA_INACTIVE, 0);
    }
}

HWND WindowManager::set_focus(HWND window) {
    const HWND previous = focus();
    if (window != 0 && get(window) == nullptr) {
        return 0;
    }
    if (window == previous) {
        return previous;
    }
    if (window != 0) {
        const HWND top = top_level_of(window);
        // Recorded before activating, because restore_focus, answering WM_ACTIVATE, reads this
        // entry to find where the focus belongs.
        last_focus_[top] = window;
        if (top != active()) {
            // Activating gives the focus back to `window` through WM_ACTIVATE.
            activate(top);
            // The focus has arrived through that answer, and both windows have been told. On a
            // thread that is no task the answer is still to come, so the focus is set below;
            // restore_focus then finds it in place and does nothing.
            if (focus() == window) {
                return previous;
            }
        }
    }
    // Read again, since the activation may have taken the focus from `previous` and told it so.
    const HWND old = focus();
    focus_ = window;
    if (old != 0) {
        tell(old, WM_KILLFOCUS, window, 0);
    }
    // WM_KILLFOCUS may have moved the focus on already.
    if (window != 0 && focus_ == window && get(window) != nullptr) {
        tell(window, WM_SETFOCUS, old, 0);
    }
    return previous;
}

void WindowManager::restore_focus(HWND window) {
    const Window* w = get(window);
    if (w == nullptr || w->parent != 0 || (w->style & WS_MINIMIZE) != 0 || window != active()) {
        return;
    }
    HWND target = window;
    // The remembered window is used if it still exists, still lies inside this one and is visible;
    // otherwise the window itself gets the focus.
    const auto it = last_focus_.find(window);
    if (it != last_focus_.end() && get(it->second) != nullptr &&
        is_descendant(it->second, window) && session_.windows().visible(it->second)) {
        target = it->second;
    }
    if (focus() != target) {
        set_focus(target);
    }
}

HWND WindowManager::capture() {
    if (capture_ != 0 && get(capture_) == nullptr) {
        capture_ = 0;
    }
    return capture_;
}

HWND WindowManager::set_capture(HWND window) {
    const HWND previous = capture();
    // Zero ends the capture, while a handle that does not exist leaves it as it was.
    if (window == 0 || get(window) != nullptr) {
        capture_ = window;
    }
    return previous;
}

void WindowManager::release_capture() {
    capture_ = 0;
}

// --- Stacking -----------------------------------------------------------------

std::vector<HWND> WindowManager::stacking() {
    const auto& z_order = session_.windows().z_order();
    std::vector<HWND> order;
    order.reserve(z_order.size());
    // Two passes keep the z-order within each group: A, T, B with T topmost gives T, A, B.
    for (const bool topmost : {true, false}) {
        for (HWND handle : z_order) {
            const Window* w = get(handle);
            if (w != nullptr && w->parent == 0 && w->topmost == topmost) {
                order.push_back(handle);
            }
        }
    }
    return order;
}

namespace {
// The right and bottom edges lie outside: a rectangle from 10 to 20 holds 19 but not 20, so
// adjoining windows do not both claim a point.
bool contains(const RECT& r, gdi::Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
}  // namespace

HWND WindowManager::window_at(gdi::Point screen) {
    // Icons lie on the desktop, below every window.
    for (const bool icons : {false, true}) {
        for (HWND handle : stacking()) {
            // Needs no null test: stacking returns windows it has just found in the store, and
            // nothing in this loop removes one.
            const Window* w = get(handle);
            if (!w->destroying && (w->style & WS_VISIBLE) != 0 &&
                ((w->style & WS_MINIMIZE) != 0) == icons && contains(w->rect, screen)) {
                return handle;
            }
        }
    }
    return 0;
}

HWND WindowManager::child_at(HWND top, gdi::Point screen) {
    const Window* w = get(top);
    // A point on the frame, outside the client area, belongs to the window itself.
    if (w == nullptr || !contains(w->client, screen)) {
        return top;
    }
    // Later children lie above earlier ones.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        const Window* child = get(*it);
        if (child == nullptr || child->destroying || (child->style & WS_VISIBLE) == 0 ||
            !contains(child->rect, screen)) {
            continue;
        }
        // A disabled control takes no mouse input; its parent has the point.
        if ((child->style & WS_DISABLED) != 0) {
            // The search ends here, so siblings lying below the disabled control do not get the
            // point either.
            return top;
        }
        // The first enabled child under the point decides, and the search goes on inside it. When
        // none of its own children has the point, the call returns that child.
        return child_at(*it, screen);
    }
    return top;
}

bool WindowManager::disabled(HWND window) {
    for (const Window* w = get(window); w != nullptr; w = get(w->parent)) {
        if ((w->style & WS_DISABLED) != 0) {
            return true;
        }
    }
    return false;
}

// --- Windows coming and going -------------------------------------------------

void WindowManager::window_destroyed(HWND window) {
    // The window must still be in the store here, since is_descendant follows parent links to find
    // captures and focus held by its children.
    if (capture() != 0 && is_descendant(capture_, window)) {
        capture_ = 0;
    }
    if (focus() != 0 && is_descendant(focus_, window)) {
        focus_ = 0;
    }
    if (input_.window != 0 && is_descendant(input_.window, window)) {
        input_.window = 0;
        input_.outline.reset();
        // The button is still down. Marking the press as swallowed keeps the rest of it, up to the
        // release, from reaching another window.
        if (input_.press != InputState::Press::none) {
            input_.press = InputState::Press::swallowed;
        }
    }
    if (window == active()) {
        activate_next(window);
        // When no other window took the activation, or an answer gave it back, it must not stay
        // with a window about to go.
        if (active_ == window) {
            active_ = 0;
        }
    }
    forget_window(window);
}

void WindowManager::forget_window(HWND window) {
    // These tests compare the one handle and send no messages. Children are not covered, so
    // end_task calls this for each window of the task.
    if (window == active_) {
        active_ = 0;
    }
    if (window == focus_) {
        focus_ = 0;
    }
    if (window == capture_) {
        capture_ = 0;
    }
    if (window == input_.window) {
        input_.window = 0;
        input_.outline.reset();
    }
    if (window == input_.last_window) {
        input_.last_window = 0;
    }
    last_focus_.erase(window);
    // The window can also be remembered as the focus inside another top-level window, so entries
    // are cleared by value as well as by key.
    std::erase_if(last_focus_, [&](const auto& entry) { return entry.second == window; });
    restore_rects_.erase(window);
    // Done before screen_changed, which would otherwise post to the window being forgotten.
    if (window == shell_window_) {
        set_shell_window(0, 0);
    }
    screen_changed();
}

// --- Fonts --------------------------------------------------------------------

namespace {
// A failure gives an empty result, and the error text is dropped; the callers turn that into a
// null pointer.
std::optional<gdi::Font> make_font(int weight) {
    std::string error;
    return gdi::Font::create(gdi::FontRequest{"MS Sans Serif", -11, weight}, error);
}
}  // namespace

const gdi::Font* caption_font() {
    // Made on the first call and kept until the program ends, so the pointer stays valid. A failed
    // attempt is kept as well and not repeated.
    static const std::optional<gdi::Font> font = make_font(700);
    return font ? &*font : nullptr;
}

const gdi::Font* dialog_font() {
    static const std::optional<gdi::Font> font = make_font(400);
    return font ? &*font : nullptr;
}

}  // namespace session
