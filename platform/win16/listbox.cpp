// USER: the LISTBOX class: strings with a 32-bit value each, sorted without
// regard to case under LBS_SORT, one selected (navy with white text), a
// vertical scroll bar while the items do not fit, and the mouse and the keys
// that choose. A combo box's drop-down list is a list box too (see
// combobox.cpp): it tells its combo box instead of its parent.

#include <algorithm>
#include <cstring>

#include "platform/gdi/classic_look.h"
#include "platform/session/session.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

struct ListBox {
    HFONT font = 0;
    ListModel model;
    HWND combo = 0;  // the combo box a drop-down list belongs to
    bool tracking = false;
};

constexpr StateMap<ListBox> lists() {
    return {};
}

// Where the parts lie in client coordinates.
struct Layout {
    gdi::Rect items;
    gdi::Rect bar;  // empty without a scroll bar
    gdi::Rect up, down, track, thumb;
    int item_height = 1;
    int visible = 1;
};

Layout layout_of(const ListBox& lb, DWORD style, gdi::Rect client) {
    Layout l;
    const gdi::Font* font = font_of(lb.font);
    l.item_height = font == nullptr ? 13 : std::max(1, font->metrics().height);
    gdi::Rect inner = client;
    if (lb.combo == 0 && (style & WS_BORDER) != 0) {
        inner = inner.deflate(2);
    }
    l.items = inner;
    l.visible = std::max(1, inner.height() / l.item_height);
    const int count = static_cast<int>(lb.model.items.size());
    if ((style & WS_VSCROLL) != 0 && count > l.visible) {
        const int size = gdi::classic::kScrollBarSize;
        l.bar = {inner.right - size, inner.top, inner.right, inner.bottom};
        l.items.right = l.bar.left;
        const int arrow = std::min(size, l.bar.height() / 2);
        l.up = {l.bar.left, l.bar.top, l.bar.right, l.bar.top + arrow};
        l.down = {l.bar.left, l.bar.bottom - arrow, l.bar.right, l.bar.bottom};
        l.track = {l.bar.left, l.up.bottom, l.bar.right, l.down.top};
        const int range = count - l.visible;
        const int thumb = std::max(gdi::classic::kMinThumbSize,
                                   l.track.height() * l.visible / std::max(count, 1));
        const int room = std::max(0, l.track.height() - thumb);
        const int top = l.track.top + (range == 0 ? 0 : room * lb.model.top / range);
        l.thumb = {l.bar.left, top, l.bar.right, top + thumb};
    }
    return l;
}

Layout layout_of(HWND window, const ListBox& lb) {
    return layout_of(lb, style_of(window), client_of(window));
}

void clamp_top(HWND window, ListBox& lb) {
    const Layout l = layout_of(window, lb);
    const int count = static_cast<int>(lb.model.items.size());
    lb.model.top = std::clamp(lb.model.top, 0, std::max(0, count - l.visible));
}

void show_item(HWND window, ListBox& lb, int index) {
    if (index < 0) {
        return;
    }
    const Layout l = layout_of(window, lb);
    if (index < lb.model.top) {
        lb.model.top = index;
    } else if (index >= lb.model.top + l.visible) {
        lb.model.top = index - l.visible + 1;
    }
    clamp_top(window, lb);
}

// The user moved the selection: the parent (or the combo box) hears of it.
void user_select(HWND window, ListBox& lb, int index) {
    const int count = static_cast<int>(lb.model.items.size());
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    show_item(window, lb, index);
    repaint(window);
    if (index == lb.model.selection) {
        return;
    }
    lb.model.selection = index;
    if (lb.combo == 0 && (style_of(window) & LBS_NOTIFY) != 0) {
        notify(window, LBN_SELCHANGE);
    }
}

void scroll(HWND window, ListBox& lb, int by) {
    lb.model.top += by;
    clamp_top(window, lb);
    repaint(window);
}

void paint_list(HWND window, const ListBox& lb) {
    const bool focused = has_focus(window) || (lb.combo != 0);
    const Layout l = layout_of(window, lb);
    const bool border = lb.combo == 0 && (style_of(window) & WS_BORDER) != 0;
    paint(window, lb.font, [&](gdi::Painter& painter, const gdi::Font& font, gdi::Rect client) {
        if (border) {
            gdi::classic::draw_edge(painter, client, gdi::classic::Edge::sunken);
        }
        painter.fill_rect(l.items, sys_color(SysColor::window));
        const int count = static_cast<int>(lb.model.items.size());
        for (int row = 0; row <= l.visible && lb.model.top + row < count; ++row) {
            const int index = lb.model.top + row;
            const gdi::Rect cell{l.items.left, l.items.top + row * l.item_height, l.items.right,
                                 l.items.top + (row + 1) * l.item_height};
            if (cell.top >= l.items.bottom) {
                break;
            }
            const bool selected = index == lb.model.selection;
            if (selected) {
                painter.fill_rect(cell.intersect(l.items), sys_color(SysColor::highlight));
            }
            painter.draw_text(
                {cell.left + 2, cell.top}, lb.model.items[index].text, font,
                sys_color(selected ? SysColor::highlight_text : SysColor::window_text));
            if (selected && focused && lb.combo == 0) {
                gdi::classic::draw_focus_rect(painter, cell.intersect(l.items));
            }
        }
        if (!l.bar.empty()) {
            gdi::classic::draw_scroll_track(painter, l.track);
            gdi::classic::draw_scroll_arrow(painter, l.up, gdi::classic::Arrow::up, false);
            gdi::classic::draw_scroll_arrow(painter, l.down, gdi::classic::Arrow::down, false);
            gdi::classic::draw_scroll_thumb(painter, l.thumb);
        }
    });
}

int item_at(const Layout& l, const ListBox& lb, gdi::Point at) {
    const int index = lb.model.top + (at.y - l.items.top) / l.item_height;
    return index < static_cast<int>(lb.model.items.size()) ? index : -1;
}

LRESULT press(HWND window, ListBox& lb, gdi::Point at, bool twice) {
    const Layout l = layout_of(window, lb);
    if (lb.combo != 0 && !client_of(window).contains(at)) {
        SendMessage(lb.combo, kComboChoose, FALSE, 0);  // a press beside the list
        return 0;
    }
    if (lb.combo == 0 && GetFocus() != window) {
        SetFocus(window);
    }
    if (!l.bar.empty() && l.bar.contains(at)) {
        if (l.up.contains(at)) {
            scroll(window, lb, -1);
        } else if (l.down.contains(at)) {
            scroll(window, lb, 1);
        } else if (at.y < l.thumb.top) {
            scroll(window, lb, -l.visible);
        } else if (at.y >= l.thumb.bottom) {
            scroll(window, lb, l.visible);
        }
        return 0;
    }
    if (!l.items.contains(at)) {
        return 0;
    }
    const int index = item_at(l, lb, at);
    if (index < 0) {
        return 0;
    }
    user_select(window, lb, index);
    if (lb.combo == 0) {
        lb.tracking = true;
        SetCapture(window);
        if (twice && (style_of(window) & LBS_NOTIFY) != 0) {
            notify(window, LBN_DBLCLK);
        }
    }
    return 0;
}

LRESULT key_down(HWND window, ListBox& lb, WPARAM key) {
    const Layout l = layout_of(window, lb);
    const int count = static_cast<int>(lb.model.items.size());
    const int sel = lb.model.selection;
    switch (key) {
        case VK_UP:
            user_select(window, lb, sel < 0 ? 0 : sel - 1);
            break;
        case VK_DOWN:
            user_select(window, lb, sel < 0 ? 0 : sel + 1);
            break;
        case VK_HOME:
            user_select(window, lb, 0);
            break;
        case VK_END:
            user_select(window, lb, count - 1);
            break;
        case VK_PRIOR:
            user_select(window, lb, (sel < 0 ? 0 : sel) - (l.visible - 1));
            break;
        case VK_NEXT:
            user_select(window, lb, (sel < 0 ? 0 : sel) + (l.visible - 1));
            break;
        case VK_RETURN:
            if (lb.combo != 0) {
                SendMessage(lb.combo, kComboChoose, TRUE, 0);
            }
            break;
        case VK_ESCAPE:
            if (lb.combo != 0) {
                SendMessage(lb.combo, kComboChoose, FALSE, 0);
            }
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

LRESULT listbox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        lists().make(window);
        return DefWindowProc(window, message, wparam, lparam);
    }
    ListBox* lb = lists().get(window);
    if (lb == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    const bool sorted = (style_of(window) & LBS_SORT) != 0;
    switch (message) {
        case WM_NCDESTROY:
            lists().erase(window);
            return 0;
        case WM_PAINT:
            paint_list(window, *lb);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            set_font(window, lb->font, wparam, lparam);
            return 0;
        case WM_GETFONT:
            return lb->font;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            repaint(window);
            if (message == WM_SETFOCUS) {
                focus_moved(window);
            }
            return 0;
        case kListOwner:
            lb->combo = static_cast<HWND>(wparam);
            return 0;
        case kListShow:
            show_item(window, *lb, lb->model.selection);
            repaint(window);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return press(window, *lb, point_of(lparam), message == WM_LBUTTONDBLCLK);
        case WM_MOUSEMOVE:
            if (lb->tracking || (lb->combo != 0 && (wparam & MK_LBUTTON) != 0)) {
                const Layout l = layout_of(window, *lb);
                const gdi::Point at = point_of(lparam);
                if (l.items.contains(at)) {
                    const int index = item_at(l, *lb, at);
                    if (index >= 0) {
                        user_select(window, *lb, index);
                    }
                }
            }
            return 0;
        case WM_LBUTTONUP: {
            if (lb->tracking) {
                lb->tracking = false;
                ReleaseCapture();
            }
            if (lb->combo != 0) {
                const Layout l = layout_of(window, *lb);
                const gdi::Point at = point_of(lparam);
                if (l.items.contains(at) && item_at(l, *lb, at) >= 0) {
                    SendMessage(lb->combo, kComboChoose, TRUE, 0);
                }
            }
            return 0;
        }
        case WM_KEYDOWN:
            return key_down(window, *lb, wparam);
        default:
            break;
    }
    if (const auto answer = lb->model.handle(message, wparam, lparam, sorted, kListMessages)) {
        if (message == LB_SETTOPINDEX || message == LB_SETCURSEL) {
            if (message == LB_SETCURSEL) {
                show_item(window, *lb, lb->model.selection);
            }
            clamp_top(window, *lb);
        }
        repaint(window);
        return *answer;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

bool inspect_listbox(const session::Window& w, session::ControlInfo& info) {
    ListBox* lb = lists().get(w);
    if (lb == nullptr) {
        return false;
    }
    info.class_name = lb->combo == 0 ? "LISTBOX" : kComboListClass;
    info.selection = lb->model.selection;
    for (const ListItem& item : lb->model.items) {
        info.items.push_back(item.text);
    }
    const Layout l = layout_of(
        *lb, w.style, {0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top});
    const POINT origin{w.client.left, w.client.top};
    const auto screen = [&](const gdi::Rect& r) {
        return RECT{static_cast<int16_t>(r.left + origin.x), static_cast<int16_t>(r.top + origin.y),
                    static_cast<int16_t>(r.right + origin.x),
                    static_cast<int16_t>(r.bottom + origin.y)};
    };
    info.top_index = lb->model.top;
    info.visible_items = l.visible;
    info.item_height = l.item_height;
    info.list = screen(l.items);
    if (!l.bar.empty()) {
        info.scroll_up = screen(l.up);
        info.scroll_down = screen(l.down);
    }
    return true;
}

}  // namespace win16::controls
