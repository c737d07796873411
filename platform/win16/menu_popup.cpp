// USER: the menu loop and its popups. The loop runs inside the window's
// task, as Windows runs it inside DefWindowProc: it holds the mouse,
// reads the task's input itself and lets every other message through.
// Each open popup is a topmost window of the system's popup-menu class,
// drawn raised: a column for check marks, the text, a column for the
// arrow of a nested popup. A chosen item's id is posted as WM_COMMAND once
// every popup is closed.

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/gdi.h"
#include "platform/win16/menu_objects.h"
#include "platform/win16/user.h"

namespace win16::menus {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

constexpr const char* kPopupClass = "#32768";
constexpr int kEdge = 3;  // the raised edge and one pixel of face
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 8;
constexpr int kMarkColumn = 17;  // check marks
constexpr int kArrowColumn = 17;
constexpr int kAcceleratorGap = 12;

struct Level {
    HMENU menu = 0;
    HWND window = 0;
    PopupLook look;
    gdi::Rect rect;                  // screen
    std::vector<gdi::Rect> items;    // screen
    std::optional<size_t> selected;  // an item of this popup
};

struct Tracker {
    HWND owner = 0;
    HMENU bar = 0;  // 0 for a popup of its own (TrackPopupMenu)
    std::vector<gdi::Rect> bar_items;  // screen
    std::optional<size_t> bar_selected;
    std::vector<Level> levels;
    bool done = false;
    UINT command = 0;
    bool chose = false;
    PopupLook nested;  // of the popups that items open
};

// The loops running now, by window; one per task at most.
std::map<HWND, Tracker*>& trackers() {
    static std::map<HWND, Tracker*> open;
    return open;
}

const gdi::Font* font() {
    return session::dialog_font();
}

int measure(std::string_view text) {
    const gdi::Font* f = font();
    if (f == nullptr) {
        return 8 * static_cast<int>(text.size());
    }
    return gdi::layout_text(text, *f, {0, 0, 2000, 100}, gdi::dt::kSingleLine | gdi::dt::kCalcRect)
        .bounds.width();
}

// The text before a tab, and the accelerator text after it.
std::pair<std::string_view, std::string_view> split_tab(std::string_view text) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, tab), text.substr(tab + 1)};
}

bool selectable(const Item& item) {
    return !item.separator();
}

bool choosable(const Item& item) {
    return !item.separator() && !item.greyed();
}

void draw_check(gdi::Painter& painter, gdi::Point centre, gdi::Color colour) {
    // A 7 x 7 tick, three pixels thick, as the classic menus draw it.
    for (int i = 0; i < 7; ++i) {
        const int y = i < 3 ? centre.y - 1 + i : centre.y + 1 - (i - 3) + 1;
        for (int t = 0; t < 3; ++t) {
            painter.set_pixel({centre.x - 3 + i, y + t - 1}, colour);
        }
    }
}

void draw_arrow(gdi::Painter& painter, gdi::Point centre, gdi::Color colour) {
    for (int i = 0; i < 4; ++i) {
        painter.fill_rect({centre.x - 2 + i, centre.y - 3 + i, centre.x - 1 + i, centre.y + 4 - i},
                          colour);
    }
}

void draw_item_text(gdi::Painter& painter, std::string_view text, gdi::Rect rect, uint32_t align,
                    bool greyed, bool highlighted) {
    const gdi::Font* f = font();
    if (f == nullptr) {
        return;
    }
    const uint32_t format = gdi::dt::kSingleLine | gdi::dt::kVCenter | align;
    if (greyed && !highlighted) {
        gdi::Rect shadow = rect.offset(1, 1);
        gdi::draw_text(painter, text, *f, shadow, format, sys_color(SysColor::button_highlight));
    }
    const gdi::Color colour = greyed        ? sys_color(SysColor::gray_text)
                              : highlighted ? sys_color(SysColor::highlight_text)
                                            : sys_color(SysColor::menu_text);
    gdi::draw_text(painter, text, *f, rect, format, colour);
}

void paint_level(const Level& level) {
    session::Session* s = session::Session::current();
    session::Window* w = s == nullptr ? nullptr : s->windows().get(level.window);
    const Menu* menu = find(level.menu);
    if (w == nullptr || !w->surface || w->surface->empty() || menu == nullptr) {
        return;
    }
    gdi::Painter painter(*w->surface);
    const gdi::Rect bounds = w->surface->bounds();
    painter.fill_rect(bounds, sys_color(SysColor::menu));
    gdi::classic::draw_edge(painter, bounds, gdi::classic::Edge::raised);
    if (level.look.banner_width > 0 && level.look.banner != nullptr) {
        level.look.banner(painter,
                          {kEdge, kEdge, kEdge + level.look.banner_width, bounds.bottom - kEdge});
    }
    const gdi::Point origin = level.rect.top_left();
    for (size_t i = 0; i < menu->items.size() && i < level.items.size(); ++i) {
        const Item& item = menu->items[i];
        const gdi::Rect rect = level.items[i].offset(-origin.x, -origin.y);
        if (item.separator()) {
            const int y = rect.top + rect.height() / 2 - 1;
            painter.fill_rect({rect.left + 1, y, rect.right - 1, y + 1},
                              sys_color(SysColor::button_shadow));
            painter.fill_rect({rect.left + 1, y + 1, rect.right - 1, y + 2},
                              sys_color(SysColor::button_highlight));
            continue;
        }
        const bool highlighted = level.selected == i;
        if (highlighted) {
            painter.fill_rect(rect, sys_color(SysColor::highlight));
        }
        const gdi::Color ink = highlighted     ? sys_color(SysColor::highlight_text)
                               : item.greyed() ? sys_color(SysColor::gray_text)
                                               : sys_color(SysColor::menu_text);
        if (item.checked()) {
            if (item.greyed() && !highlighted) {
                draw_check(painter,
                           {rect.left + kMarkColumn / 2 + 1, rect.top + rect.height() / 2 + 1},
                           sys_color(SysColor::button_highlight));
            }
            draw_check(painter, {rect.left + kMarkColumn / 2, rect.top + rect.height() / 2}, ink);
        }
        const auto [text, accelerator] = split_tab(item.text);
        int text_left = rect.left + kMarkColumn;
        if (level.look.icon != nullptr) {
            const int size = level.look.icon_size;
            const gdi::Rect icon = gdi::Rect::from_size(
                {rect.left + 2, rect.top + (rect.height() - size) / 2}, {size, size});
            level.look.icon(painter, icon, item.id, item.popup != 0);
            text_left = icon.right + 6;
        }
        const gdi::Rect text_rect{text_left, rect.top, rect.right - kArrowColumn, rect.bottom};
        draw_item_text(painter, text, text_rect, gdi::dt::kLeft, item.greyed(), highlighted);
        if (!accelerator.empty()) {
            draw_item_text(painter, accelerator, text_rect, gdi::dt::kRight, item.greyed(),
                           highlighted);
        }
        if (item.popup != 0) {
            draw_arrow(painter, {rect.right - kArrowColumn / 2, rect.top + rect.height() / 2}, ink);
        }
    }
    s->window_manager().screen_changed();
}

LRESULT CALLBACK_popup(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            for (const auto& [owner, tracker] : trackers()) {
                for (const Level& level : tracker->levels) {
                    if (level.window == window) {
                        paint_level(level);
                    }
                }
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

bool register_popup_class(session::Session& s) {
    if (s.windows().find_class(kPopupClass, "") != nullptr) {
        return true;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_popup;
    wc.lpszClassName = kPopupClass;
    return s.windows().register_class(wc, "");
}

class Loop {
  public:
    Loop(session::Session& s, Tracker& t) : s_(s), t_(t) {}

    void open_bar_item(size_t index, bool select_first);
    void open_popup(HMENU menu, gdi::Point at, int index, bool select_first,
                    const PopupLook& look = {}, bool above = false);
    void close_from(size_t level);
    void close_all() { close_from(0); }
    void select_bar(size_t index, bool open);
    void choose(const Item& item);
    void mouse(const MSG& msg);
    void key(WPARAM key);
    void redraw_bar() { s_.window_manager().frame_changed(t_.owner); }
    bool mnemonic_key(char letter);

  private:
    std::optional<std::pair<size_t, size_t>> item_at(gdi::Point at);
    std::optional<size_t> bar_item_at(gdi::Point at);
    void hover(size_t level, size_t index, bool open_nested);
    void step(Level& level, int direction);
    void bar_step(int direction);

    session::Session& s_;
    Tracker& t_;
};

void Loop::close_from(size_t level) {
    while (t_.levels.size() > level) {
        const HWND window = t_.levels.back().window;
        t_.levels.pop_back();
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
    }
    if (level == 0) {
        redraw_bar();
    }
}

void Loop::open_popup(HMENU menu, gdi::Point at, int index, bool select_first,
                      const PopupLook& look, bool above) {
    SendMessage(t_.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(static_cast<WORD>(index), 0));
    const Menu* m = find(menu);
    if (m == nullptr || t_.done || !register_popup_class(s_)) {
        return;
    }
    int text = 0;
    int accelerator = 0;
    int height = 2 * kEdge;
    const int item_height = look.item_height > 0 ? look.item_height : kItemHeight;
    for (const Item& item : m->items) {
        const auto [label_text, accel_text] = split_tab(item.text);
        text = std::max(text, measure(label_text));
        if (!accel_text.empty()) {
            accelerator = std::max(accelerator, measure(accel_text) + kAcceleratorGap);
        }
        height += item.separator() ? kSeparatorHeight : item_height;
    }
    const int icon_column = look.icon != nullptr ? look.icon_size + 8 - kMarkColumn : 0;
    const int width = 2 * kEdge + look.banner_width + kMarkColumn + icon_column + text +
                      accelerator + kArrowColumn;
    gdi::Point place = at;
    if (above) {
        place.y -= height;
    }
    place.x = std::clamp(place.x, 0, std::max(0, session::frame::kScreenWidth - width));
    if (place.y + height > session::frame::kScreenHeight) {
        place.y = std::max(0, session::frame::kScreenHeight - height);
    }
    place.y = std::max(place.y, 0);
    Level level;
    level.menu = menu;
    level.look = look;
    level.rect = gdi::Rect::from_size(place, {width, height});
    int y = place.y + kEdge;
    for (const Item& item : m->items) {
        const int h = item.separator() ? kSeparatorHeight : item_height;
        level.items.push_back(
            {place.x + kEdge + look.banner_width, y, place.x + width - kEdge, y + h});
        y += h;
    }
    if (select_first) {
        for (size_t i = 0; i < m->items.size(); ++i) {
            if (selectable(m->items[i])) {
                level.selected = i;
                break;
            }
        }
    }
    level.window = CreateWindow(kPopupClass, "", WS_POPUP, static_cast<int16_t>(place.x),
                                static_cast<int16_t>(place.y), static_cast<int16_t>(width),
                                static_cast<int16_t>(height), t_.owner, 0, 0, nullptr);
    if (level.window == 0) {
        return;
    }
    if (session::Window* w = s_.windows().get(level.window)) {
        w->topmost = true;
    }
    ShowWindow(level.window, SW_SHOWNA);
    t_.levels.push_back(level);
    paint_level(t_.levels.back());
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

std::optional<std::pair<size_t, size_t>> Loop::item_at(gdi::Point at) {
    for (size_t l = t_.levels.size(); l-- > 0;) {
        const Level& level = t_.levels[l];
        if (!level.rect.contains(at)) {
            continue;
        }
        for (size_t i = 0; i < level.items.size(); ++i) {
            if (level.items[i].contains(at)) {
                return std::pair{l, i};
            }
        }
        return std::pair{l, level.items.size()};  // on the popup's edge
    }
    return std::nullopt;
}

std::optional<size_t> Loop::bar_item_at(gdi::Point at) {
    for (size_t i = 0; i < t_.bar_items.size(); ++i) {
        if (t_.bar_items[i].contains(at)) {
            return i;
        }
    }
    return std::nullopt;
}

void Loop::hover(size_t l, size_t index, bool open_nested) {
    Level& level = t_.levels[l];
    const Menu* menu = find(level.menu);
    if (menu == nullptr || index >= menu->items.size()) {
        return;
    }
    const Item& item = menu->items[index];
    const bool already = level.selected == index && t_.levels.size() > l + 1;
    if (already) {
        return;
    }
    close_from(l + 1);
    Level& same = t_.levels[l];
    same.selected = selectable(item) ? std::optional<size_t>(index) : std::nullopt;
    paint_level(same);
    if (open_nested && item.popup != 0 && !item.greyed()) {
        const gdi::Rect rect = same.items[index];
        open_popup(item.popup, {same.rect.right - kEdge, rect.top - kEdge}, static_cast<int>(index),
                   false, t_.nested);
    }
}

void Loop::mouse(const MSG& msg) {
    const gdi::Point at{msg.pt.x, msg.pt.y};
    const auto on_item = item_at(at);
    const auto on_bar = bar_item_at(at);
    switch (msg.message) {
        case WM_MOUSEMOVE:
            if (on_item && on_item->second < t_.levels[on_item->first].items.size()) {
                hover(on_item->first, on_item->second, true);
            } else if (on_bar && on_bar != t_.bar_selected && !t_.levels.empty()) {
                select_bar(*on_bar, true);
            }
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (on_item) {
                if (on_item->second < t_.levels[on_item->first].items.size()) {
                    hover(on_item->first, on_item->second, true);
                }
            } else if (on_bar) {
                if (on_bar == t_.bar_selected && !t_.levels.empty()) {
                    t_.done = true;  // a second press on the open item closes the menu
                } else {
                    select_bar(*on_bar, true);
                }
            } else {
                t_.done = true;  // a press elsewhere closes the menu and does nothing else
            }
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (on_item && on_item->second < t_.levels[on_item->first].items.size()) {
                const Menu* menu = find(t_.levels[on_item->first].menu);
                if (menu != nullptr && menu->items[on_item->second].popup == 0) {
                    choose(menu->items[on_item->second]);
                }
            } else if (on_bar && on_bar == t_.bar_selected) {
                const Menu* bar = find(t_.bar);
                if (bar != nullptr && bar->items[*on_bar].popup == 0) {
                    choose(bar->items[*on_bar]);
                }
            }
            return;
        default:
            return;
    }
}

void Loop::step(Level& level, int direction) {
    const Menu* menu = find(level.menu);
    if (menu == nullptr || menu->items.empty()) {
        return;
    }
    const auto count = static_cast<int>(menu->items.size());
    int index = level.selected ? static_cast<int>(*level.selected) : (direction > 0 ? -1 : count);
    for (int tries = 0; tries < count; ++tries) {
        index = (index + direction + count) % count;
        if (selectable(menu->items[static_cast<size_t>(index)])) {
            level.selected = static_cast<size_t>(index);
            break;
        }
    }
    paint_level(level);
}

void Loop::bar_step(int direction) {
    const Menu* bar = find(t_.bar);
    if (bar == nullptr || bar->items.empty()) {
        return;
    }
    const auto count = static_cast<int>(bar->items.size());
    const int from = t_.bar_selected ? static_cast<int>(*t_.bar_selected) : 0;
    const bool was_open = !t_.levels.empty();
    close_all();
    t_.bar_selected = static_cast<size_t>((from + direction + count) % count);
    if (was_open) {
        open_bar_item(*t_.bar_selected, true);
    }
    redraw_bar();
}

bool Loop::mnemonic_key(char letter) {
    const HMENU in = t_.levels.empty() ? t_.bar : t_.levels.back().menu;
    const Menu* menu = find(in);
    if (menu == nullptr) {
        return false;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if (item.separator() || mnemonic(item) != letter) {
            continue;
        }
        if (t_.levels.empty()) {
            t_.bar_selected = i;
            if (item.popup != 0) {
                open_bar_item(i, true);
            } else {
                choose(item);
            }
            redraw_bar();
            return true;
        }
        Level& level = t_.levels.back();
        level.selected = i;
        paint_level(level);
        if (item.popup != 0) {
            open_popup(item.popup, {level.rect.right - kEdge, level.items[i].top - kEdge},
                       static_cast<int>(i), true, t_.nested);
        } else {
            choose(item);
        }
        return true;
    }
    return false;
}

void Loop::key(WPARAM key) {
    const Menu* bar = find(t_.bar);
    switch (key) {
        case VK_ESCAPE:
            if (!t_.levels.empty()) {
                close_from(t_.levels.size() - 1);
                redraw_bar();
                t_.done = t_.bar == 0 && t_.levels.empty();
            } else {
                t_.done = true;
            }
            return;
        case VK_MENU:
        case VK_F10:
            t_.done = true;
            return;
        case VK_LEFT:
            if (t_.levels.size() > 1) {
                close_from(t_.levels.size() - 1);
            } else {
                bar_step(-1);
            }
            return;
        case VK_RIGHT: {
            if (!t_.levels.empty()) {
                Level& level = t_.levels.back();
                const Menu* menu = find(level.menu);
                if (menu != nullptr && level.selected && menu->items[*level.selected].popup != 0) {
                    const size_t i = *level.selected;
                    open_popup(menu->items[i].popup,
                               {level.rect.right - kEdge, level.items[i].top - kEdge},
                               static_cast<int>(i), true, t_.nested);
                    return;
                }
            }
            bar_step(1);
            return;
        }
        case VK_UP:
        case VK_DOWN:
            if (t_.levels.empty()) {
                if (t_.bar_selected) {
                    open_bar_item(*t_.bar_selected, true);
                }
            } else {
                step(t_.levels.back(), key == VK_DOWN ? 1 : -1);
            }
            return;
        case VK_RETURN:
            if (t_.levels.empty()) {
                if (bar != nullptr && t_.bar_selected && *t_.bar_selected < bar->items.size()) {
                    const Item& item = bar->items[*t_.bar_selected];
                    if (item.popup != 0) {
                        open_bar_item(*t_.bar_selected, true);
                    } else {
                        choose(item);
                    }
                }
                return;
            }
            if (Level& level = t_.levels.back(); level.selected) {
                const Menu* menu = find(level.menu);
                const Item& item = menu->items[*level.selected];
                if (item.popup != 0) {
                    this->key(VK_RIGHT);
                } else {
                    choose(item);
                }
            }
            return;
        default:
            break;
    }
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        const char letter = static_cast<char>(std::tolower(static_cast<int>(key)));
        if (!mnemonic_key(letter)) {
            s_.window_manager().beep();
        }
    }
}

void run_loop(session::Session& s, Tracker& tracker, Loop& loop, HWND top);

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
    trackers()[top] = &tracker;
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
    trackers()[top] = &tracker;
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
