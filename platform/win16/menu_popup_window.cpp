// USER: the popups of the menu loop as windows. Each open popup is a
// topmost window of the system's popup-menu class, placed on the screen
// below its bar item or beside the item that opens it.

#include <algorithm>

#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/win16/gdi.h"
#include "platform/win16/menu_loop.h"
#include "platform/win16/user.h"

namespace win16::menus::detail {

namespace {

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

}  // namespace

bool register_popup_class(session::Session& s) {
    if (s.windows().find_class(kPopupClass, "") != nullptr) {
        return true;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_popup;
    wc.lpszClassName = kPopupClass;
    return s.windows().register_class(wc, "");
}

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

}  // namespace win16::menus::detail
