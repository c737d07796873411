// USER: the COMBOBOX class as a drop-down list: a field that shows the
// chosen item beside a drop button, and a list box in a popup window below
// it that a click or Alt+Down opens. While it is open the list holds the
// mouse; a click on an item or Enter chooses, a click beside it or Escape
// closes it, and the parent hears CBN_SELCHANGE when the choice changed.

#include <algorithm>
#include <array>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/session.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

struct Combo {
    HFONT font = 0;
    HWND list = 0;
    int full_height = 0;  // the window's height as made: the field and the dropped list
    bool dropped = false;
    int before = -1;  // the choice when the list opened
};

constexpr StateMap<Combo> combos() {
    return {};
}

int field_height(const Combo& c) {
    const gdi::Font* font = font_of(c.font);
    return (font == nullptr ? 13 : font->metrics().height) + 8;
}

gdi::Rect button_rect(const gdi::Rect& client) {
    const gdi::Rect inner = client.deflate(2);
    return {inner.right - gdi::classic::kScrollBarSize, inner.top, inner.right, inner.bottom};
}

int selection(const Combo& c) {
    return static_cast<int>(SendMessage(c.list, LB_GETCURSEL, 0, 0));
}

void fit_field(HWND window, const Combo& c) {
    RECT r{};
    GetClientRect(window, &r);
    SetWindowPos(window, 0, 0, 0, r.right, static_cast<int16_t>(field_height(c)),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void close_up(HWND window, Combo& c, bool take) {
    if (!c.dropped) {
        return;
    }
    c.dropped = false;
    if (GetCapture() == c.list) {
        ReleaseCapture();
    }
    SetWindowPos(c.list, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!take) {
        SendMessage(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.before), 0);
    }
    repaint(window);
    if (take && selection(c) != c.before) {
        notify(window, CBN_SELCHANGE);
    }
    notify(window, CBN_CLOSEUP);
}

void drop_down(HWND window, Combo& c) {
    if (c.dropped || !enabled(window)) {
        return;
    }
    if (GetFocus() != window) {
        SetFocus(window);
    }
    notify(window, CBN_DROPDOWN);
    c.dropped = true;
    c.before = selection(c);
    RECT r{};
    GetWindowRect(window, &r);
    const int count = std::max(1, static_cast<int>(SendMessage(c.list, LB_GETCOUNT, 0, 0)));
    const gdi::Font* font = font_of(c.font);
    const int item = font == nullptr ? 13 : font->metrics().height;
    const int room = std::max(item, c.full_height - field_height(c));
    const int height = std::min(count * item, room / item * item) + 2;
    SetWindowPos(c.list, 0, r.left, r.bottom, static_cast<int16_t>(r.right - r.left),
                 static_cast<int16_t>(height), SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessage(c.list, kListShow, 0, 0);
    SetCapture(c.list);
    repaint(window);
}

void paint_combo(HWND window, const Combo& c) {
    const bool on = enabled(window);
    const bool focused = has_focus(window) && !c.dropped;
    const int sel = selection(c);
    std::string text;
    if (sel >= 0) {
        text.resize(static_cast<size_t>(SendMessage(c.list, LB_GETTEXTLEN, sel, 0)) + 1);
        SendMessage(c.list, LB_GETTEXT, sel, PtrToLParam(text.data()));
        text.resize(text.size() - 1);
    }
    paint(window, c.font, [&](gdi::Painter& painter, const gdi::Font& font, gdi::Rect client) {
        const gdi::Rect inner =
            gdi::classic::draw_edge(painter, client, gdi::classic::Edge::sunken);
        painter.fill_rect(inner, sys_color(on ? SysColor::window : SysColor::button_face));
        const gdi::Rect button = button_rect(client);
        gdi::classic::draw_scroll_arrow(painter, button, gdi::classic::Arrow::down, c.dropped, !on);
        const gdi::Rect field{inner.left + 1, inner.top + 1, button.left - 1, inner.bottom - 1};
        if (focused) {
            painter.fill_rect(field, sys_color(SysColor::highlight));
        }
        gdi::Rect label = field.offset(2, 0);
        gdi::draw_text(painter, text, font, label,
                       gdi::dt::kVCenter | gdi::dt::kSingleLine | gdi::dt::kNoPrefix,
                       sys_color(!on       ? SysColor::gray_text
                                 : focused ? SysColor::highlight_text
                                           : SysColor::window_text));
        if (focused) {
            gdi::classic::draw_focus_rect(painter, field);
        }
    });
}

// Every message of a list, one field of ListMessages each.
constexpr std::array<UINT ListMessages::*, 15> kListFields{
    &ListMessages::add,      &ListMessages::insert,        &ListMessages::remove,
    &ListMessages::reset,    &ListMessages::set_cursel,    &ListMessages::get_cursel,
    &ListMessages::get_text, &ListMessages::get_text_len,  &ListMessages::count,
    &ListMessages::find,     &ListMessages::select_string, &ListMessages::set_data,
    &ListMessages::get_data, &ListMessages::set_top,       &ListMessages::get_top};
static_assert(sizeof(ListMessages) == kListFields.size() * sizeof(UINT),
              "a message of ListMessages is missing from kListFields");

// The combo box's messages in the list box's numbers.
UINT list_message(UINT message) {
    for (const auto field : kListFields) {
        if (kComboMessages.*field == message) {
            return kListMessages.*field;
        }
    }
    return 0;
}

}  // namespace

LRESULT combobox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        combos().make(window);
        return DefWindowProc(window, message, wparam, lparam);
    }
    Combo* c = combos().get(window);
    if (c == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_CREATE: {
            const auto* create = LParamToPtr<const CREATESTRUCT>(lparam);
            c->full_height = create->cy;
            const DWORD sort = (style_of(window) & CBS_SORT) != 0 ? LBS_SORT : 0;
            HWND owner = GetParent(window);
            while (GetParent(owner) != 0 && (style_of(owner) & WS_CHILD) != 0) {
                owner = GetParent(owner);
            }
            c->list = CreateWindow(kComboListClass, "", WS_POPUP | WS_BORDER | WS_VSCROLL | sort, 0,
                                   0, create->cx, 20, owner, 0, create->hInstance, nullptr);
            if (c->list == 0) {
                return -1;
            }
            SendMessage(c->list, kListOwner, window, 0);
            fit_field(window, *c);
            return 0;
        }
        case WM_DESTROY:
            if (IsWindow(c->list)) {
                DestroyWindow(c->list);
            }
            return 0;
        case WM_NCDESTROY:
            combos().erase(window);
            return 0;
        case WM_PAINT:
            paint_combo(window, *c);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            set_font(window, c->font, wparam, lparam);
            SendMessage(c->list, WM_SETFONT, wparam, 0);
            fit_field(window, *c);
            return 0;
        case WM_GETFONT:
            return c->font;
        case WM_GETDLGCODE:
            // While open, Enter and Escape are the list's.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTALLKEYS : 0);
        case WM_ENABLE:
        case WM_SETFOCUS:
            repaint(window);
            if (message == WM_SETFOCUS) {
                focus_moved(window);
            }
            return 0;
        case WM_KILLFOCUS:
            close_up(window, *c, false);
            repaint(window);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (c->dropped) {
                close_up(window, *c, false);
            } else {
                drop_down(window, *c);
            }
            return 0;
        case kComboChoose:
            close_up(window, *c, wparam != 0);
            return 0;
        case CB_SHOWDROPDOWN:
            if (wparam != 0) {
                drop_down(window, *c);
            } else {
                close_up(window, *c, true);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return c->dropped ? TRUE : FALSE;
        case WM_SYSKEYDOWN:
            if (wparam == VK_DOWN || wparam == VK_UP) {
                c->dropped ? close_up(window, *c, true) : drop_down(window, *c);
                return 0;
            }
            return DefWindowProc(window, message, wparam, lparam);
        case WM_KEYDOWN:
            if (c->dropped) {
                SendMessage(c->list, WM_KEYDOWN, wparam, lparam);
                return 0;
            }
            if (wparam == VK_F4) {
                drop_down(window, *c);
                return 0;
            }
            if (wparam == VK_UP || wparam == VK_DOWN || wparam == VK_HOME || wparam == VK_END ||
                wparam == VK_PRIOR || wparam == VK_NEXT) {
                const int before = selection(*c);
                SendMessage(c->list, WM_KEYDOWN, wparam, lparam);
                if (selection(*c) != before) {
                    repaint(window);
                    notify(window, CBN_SELCHANGE);
                }
            }
            return 0;
        default:
            break;
    }
    if (const UINT translated = list_message(message)) {
        const LRESULT answer = SendMessage(c->list, translated, wparam, lparam);
        repaint(window);
        return answer;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

LRESULT combolist_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return listbox_proc(window, message, wparam, lparam);
}

bool inspect_combobox(session::Session& s, const session::Window& w, session::ControlInfo& info) {
    const Combo* c = combos().get(w);
    const session::Window* list = c == nullptr ? nullptr : s.windows().get(c->list);
    if (list == nullptr) {
        return false;
    }
    inspect_listbox(*list, info);
    info.class_name = "COMBOBOX";
    info.dropped = c->dropped;
    const POINT origin{w.client.left, w.client.top};
    const gdi::Rect b =
        button_rect({0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top});
    info.drop_button = {
        static_cast<int16_t>(b.left + origin.x), static_cast<int16_t>(b.top + origin.y),
        static_cast<int16_t>(b.right + origin.x), static_cast<int16_t>(b.bottom + origin.y)};
    const int sel = info.selection.value_or(-1);
    if (sel >= 0 && sel < static_cast<int>(info.items.size())) {
        info.text = info.items[sel];
    }
    return true;
}

}  // namespace win16::controls
