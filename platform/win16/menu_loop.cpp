// USER: the menu loop. The loop runs inside the window's task, as Windows
// runs it inside DefWindowProc: it holds the mouse, reads the task's input
// itself and lets every other message through. A chosen item's id is
// posted as WM_COMMAND once every popup is closed.

#include <cctype>

#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/menu_loop.h"
#include "platform/win16/user.h"

namespace win16::menus {

namespace detail {

namespace {
// The session's open menu loops, by the window that owns each.
struct Trackers {
    std::map<HWND, Tracker*> open;
};
}  // namespace

std::map<HWND, Tracker*>& trackers() {
    return session::Session::local_of_thread<Trackers>().open;
}

namespace {

// Keeps a loop on the session's list while it runs, and takes it off
// however the loop ends: a fault of the task in the loop unwinds past the
// loop's own end, and the tracker goes with the task's stack.
class Listed {
  public:
    Listed(HWND top, Tracker& tracker) : top_(top), tracker_(tracker) {
        trackers()[top] = &tracker;
    }
    ~Listed() {
        const auto it = trackers().find(top_);
        if (it != trackers().end() && it->second == &tracker_) {
            trackers().erase(it);
        }
    }
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

  private:
    HWND top_;
    Tracker& tracker_;
};

}  // namespace

void Loop::redraw_bar() {
    s_.window_manager().frame_changed(t_.owner);
}

void Loop::select_bar(size_t index, bool open) {
    close_all();
    t_.bar_selected = index;
    const Menu* bar = find(t_.bar);
    if (open && bar != nullptr && index < bar->items.size() && bar->items[index].popup != 0) {
        open_bar_item(index, false);
    }
    redraw_bar();
}

void Loop::open_bar_item(size_t index, bool select_first) {
    const Menu* bar = find(t_.bar);
    if (bar == nullptr || index >= bar->items.size() || bar->items[index].popup == 0) {
        return;
    }
    const gdi::Rect& item = t_.bar_items[index];
    open_popup(bar->items[index].popup, {item.left, item.bottom + 1}, static_cast<int>(index),
               select_first);
    redraw_bar();
}

void Loop::choose(const Item& item) {
    if (!choosable(item)) {
        return;  // a greyed item cannot be chosen; the menu stays
    }
    t_.command = item.id;
    t_.chose = true;
    t_.done = true;
}

void run_loop(session::Session& s, Tracker& tracker, Loop& loop, HWND top) {
    const HWND previous_capture = GetCapture();
    SetCapture(top);
    MSG msg;
    bool quit = false;
    while (!tracker.done && IsWindow(top)) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            loop.mouse(msg);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            loop.key(msg.wParam);
        } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            // Key-ups and characters of the keys the loop took.
        } else {
            DispatchMessage(&msg);
        }
    }
    tracker.bar_selected.reset();
    loop.close_all();
    trackers().erase(top);
    if (GetCapture() == top) {
        ReleaseCapture();
    }
    if (previous_capture != 0 && IsWindow(previous_capture)) {
        SetCapture(previous_capture);
    }
    (void)s;
    if (IsWindow(top)) {
        loop.redraw_bar();
        if (tracker.chose) {
            PostMessage(top, WM_COMMAND, static_cast<WPARAM>(tracker.command), 0);
        }
    }
    if (quit) {
        PostQuitMessage(static_cast<int16_t>(msg.wParam));
    }
}

}  // namespace detail

using namespace detail;

namespace {

void run(HWND window, const std::optional<gdi::Point>& press, char mnemonic_letter) {
    session::Session* s = session::Session::current();
    const HWND top = s == nullptr ? HWND{0} : s->window_manager().top_level_of(window);
    const HMENU bar = menu_of(top);
    if (bar == 0 || find(bar) == nullptr || trackers().count(top) != 0) {
        return;
    }
    const auto strip = s->window_manager().part_rect(top, session::HitArea::menu_bar);
    if (!strip) {
        return;
    }
    Tracker tracker;
    tracker.owner = top;
    tracker.bar = bar;
    const Listed listed(top, tracker);
    Loop loop(*s, tracker);
    SendMessage(top, WM_INITMENU, bar, 0);
    if (find(bar) == nullptr || !IsWindow(top)) {
        trackers().erase(top);
        return;
    }
    tracker.bar_items = bar_layout(*find(bar), *strip);
    if (press) {
        for (size_t i = 0; i < tracker.bar_items.size(); ++i) {
            if (tracker.bar_items[i].contains(*press)) {
                tracker.bar_selected = i;
            }
        }
        if (!tracker.bar_selected) {
            trackers().erase(top);
            return;
        }
        loop.select_bar(*tracker.bar_selected, true);
    } else {
        tracker.bar_selected = 0;
        loop.redraw_bar();
        if (mnemonic_letter != 0 && !loop.mnemonic_key(static_cast<char>(std::tolower(
                                        static_cast<unsigned char>(mnemonic_letter))))) {
            // Alt with a letter no item has: a beep, and no menu.
            s->window_manager().beep();
            tracker.done = true;
        }
    }
    run_loop(*s, tracker, loop, top);
}

}  // namespace

std::optional<BarSelection> bar_selection(HWND window) {
    const auto it = trackers().find(window);
    if (it == trackers().end() || !it->second->bar_selected) {
        return std::nullopt;
    }
    return BarSelection{*it->second->bar_selected, !it->second->levels.empty()};
}

bool track_popup(HWND owner, HMENU menu, gdi::Point at, bool above, const PopupLook& look,
                 const PopupLook& nested) {
    session::Session* s = session::Session::current();
    const HWND top = s == nullptr ? HWND{0} : s->window_manager().top_level_of(owner);
    if (top == 0 || find(menu) == nullptr || trackers().count(top) != 0) {
        return false;
    }
    Tracker tracker;
    tracker.owner = top;
    tracker.nested = nested;
    const Listed listed(top, tracker);
    Loop loop(*s, tracker);
    SendMessage(top, WM_INITMENU, menu, 0);
    if (find(menu) == nullptr || !IsWindow(top)) {
        trackers().erase(top);
        return false;
    }
    loop.open_popup(menu, at, 0, false, look, above);
    if (tracker.levels.empty()) {
        trackers().erase(top);
        return false;
    }
    run_loop(*s, tracker, loop, top);
    return true;
}

std::vector<OpenPopup> open_popups(HWND owner) {
    std::vector<OpenPopup> open;
    const auto it = trackers().find(owner);
    if (it == trackers().end()) {
        return open;
    }
    for (const Level& level : it->second->levels) {
        open.push_back({level.menu, level.window, level.rect, level.items, level.selected});
    }
    return open;
}

void track_mouse(HWND window, gdi::Point press) {
    run(window, press, 0);
}

void track_keys(HWND window, char mnemonic_letter) {
    run(window, std::nullopt, mnemonic_letter);
}

}  // namespace win16::menus
