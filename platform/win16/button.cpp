// USER: the BUTTON class: push buttons (the default one framed in black),
// check boxes, radio buttons and group boxes. A press shows while the mouse
// (or the space bar) holds it; the release over the button clicks it, and
// the parent hears BN_CLICKED.

#include <algorithm>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/session.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

struct Button {
    HFONT font = 0;
    UINT check = BST_UNCHECKED;
    bool held = false;  // by the mouse or the space bar
    bool by_key = false;
    bool inside = false;
};

constexpr StateMap<Button> buttons() {
    return {};
}

DWORD type_of(HWND window) {
    return style_of(window) & BS_TYPEMASK;
}

bool is_push(DWORD type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}
bool is_radio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}
bool is_check(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

void set_check(HWND window, Button& b, UINT check) {
    if (b.check != check) {
        b.check = check;
        repaint(window);
    }
}

// What a click does before the parent hears of it.
void click(HWND window, Button& b) {
    const DWORD type = type_of(window);
    if (type == BS_AUTOCHECKBOX) {
        set_check(window, b, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (type == BS_AUTO3STATE) {
        set_check(window, b, (b.check + 1) % 3);
    } else if (type == BS_AUTORADIOBUTTON) {
        for (HWND other : group_of(window)) {
            if (other != window && is_button_kind(other, BS_AUTORADIOBUTTON)) {
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
        set_check(window, b, BST_CHECKED);
    }
    notify(window, BN_CLICKED);
}

void release_hold(HWND window, Button& b) {
    if (b.held) {
        b.held = false;
        b.inside = false;
        repaint(window);
    }
}

void paint_button(HWND window, Button& b) {
    const DWORD type = type_of(window);
    const std::string text = text_of(window);
    const bool on = enabled(window);
    const bool focused = has_focus(window);
    const bool pressed = b.held && b.inside;
    paint(window, b.font, [&](gdi::Painter& painter, const gdi::Font& font, gdi::Rect client) {
        const int line = font.metrics().height;
        if (is_push(type)) {
            gdi::classic::ButtonState state;
            state.pressed = pressed;
            state.is_default = type == BS_DEFPUSHBUTTON;
            const gdi::Rect label = gdi::classic::draw_push_button(painter, client, state);
            draw_label(painter, text, font, label,
                       gdi::dt::kCenter | gdi::dt::kVCenter | gdi::dt::kSingleLine, on);
            if (focused) {
                gdi::classic::draw_focus_rect(
                    painter, gdi::classic::push_button_focus_rect(client).offset(pressed ? 1 : 0,
                                                                                 pressed ? 1 : 0));
            }
            return;
        }
        painter.fill_rect(client, sys_color(SysColor::button_face));
        if (type == BS_GROUPBOX) {
            const gdi::Rect frame{client.left, client.top + line / 2, client.right, client.bottom};
            gdi::classic::draw_edge(painter, frame, gdi::classic::Edge::etched);
            gdi::Rect bounds = {client.left + 8, client.top, client.right - 8, client.top + line};
            gdi::draw_text(painter, text, font, bounds, gdi::dt::kSingleLine | gdi::dt::kCalcRect,
                           {});
            painter.fill_rect(bounds.inflate(2, 0), sys_color(SysColor::button_face));
            draw_label(painter, text, font, bounds, gdi::dt::kSingleLine, on);
            return;
        }
        const int box =
            is_radio(type) ? gdi::classic::kRadioButtonSize : gdi::classic::kCheckBoxSize;
        const gdi::Point at{client.left, client.top + (client.height() - box) / 2};
        gdi::classic::ToggleState state;
        state.checked = b.check != BST_UNCHECKED;
        state.pushed = pressed;
        state.disabled = !on;
        if (is_radio(type)) {
            gdi::classic::draw_radio_button(painter, at, state);
        } else {
            gdi::classic::draw_check_box(painter, at, state);
        }
        const gdi::Rect label{client.left + box + 4, client.top, client.right, client.bottom};
        const gdi::Rect used =
            draw_label(painter, text, font, label, gdi::dt::kVCenter | gdi::dt::kSingleLine, on);
        if (focused && !text.empty()) {
            gdi::Rect ring = used.inflate(1, 1);
            ring.top = std::max(ring.top, client.top);
            ring.bottom = std::min(ring.bottom, client.bottom);
            gdi::classic::draw_focus_rect(painter, ring);
        }
    });
}

LRESULT dialog_code(DWORD type) {
    if (type == BS_DEFPUSHBUTTON) {
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    }
    if (type == BS_PUSHBUTTON) {
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    }
    if (is_radio(type)) {
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    }
    return type == BS_GROUPBOX ? DLGC_STATIC : DLGC_BUTTON;
}

}  // namespace

LRESULT button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        buttons().make(window);
        return DefWindowProc(window, message, wparam, lparam);
    }
    Button* b = buttons().get(window);
    if (b == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    const DWORD type = type_of(window);
    switch (message) {
        case WM_NCDESTROY:
            buttons().erase(window);
            return 0;
        case WM_PAINT:
            paint_button(window, *b);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            set_font(window, b->font, wparam, lparam);
            return 0;
        case WM_GETFONT:
            return b->font;
        case WM_GETDLGCODE:
            return dialog_code(type);
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProc(window, message, wparam, lparam);
            repaint(window);
            return r;
        }
        case WM_ENABLE:
        case WM_SETFOCUS:
            repaint(window);
            if (message == WM_SETFOCUS) {
                focus_moved(window);
            }
            return 0;
        case WM_KILLFOCUS:
            release_hold(window, *b);
            if (GetCapture() == window) {
                ReleaseCapture();
            }
            repaint(window);
            return 0;
        case BM_GETCHECK:
            return static_cast<LRESULT>(b->check);
        case BM_SETCHECK:
            if (is_radio(type) || is_check(type)) {
                set_check(window, *b, std::min<UINT>(wparam, BST_INDETERMINATE));
            }
            return 0;
        case BM_GETSTATE:
            return static_cast<LRESULT>(b->check | (b->held ? 4 : 0) | (has_focus(window) ? 8 : 0));
        case BM_SETSTATE:
            b->held = wparam != 0;
            b->inside = b->held;
            repaint(window);
            return 0;
        case BM_SETSTYLE:
            SetWindowLong(window, GWL_STYLE,
                          static_cast<LONG>((style_of(window) & ~0xFFFFu) | (wparam & 0xFFFFu)));
            if (LOWORD(static_cast<DWORD>(lparam)) != 0) {
                repaint(window);
            }
            return 0;
        case kClick:
            if (type != BS_GROUPBOX && enabled(window)) {
                click(window, *b);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (type == BS_GROUPBOX) {
                return 0;
            }
            SetCapture(window);
            if (GetFocus() != window) {
                SetFocus(window);
            }
            b->held = true;
            b->by_key = false;
            b->inside = true;
            repaint(window);
            return 0;
        case WM_MOUSEMOVE:
            if (b->held && !b->by_key) {
                const bool inside = client_of(window).contains(point_of(lparam));
                if (inside != b->inside) {
                    b->inside = inside;
                    repaint(window);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (b->held && !b->by_key) {
                const bool inside = client_of(window).contains(point_of(lparam));
                ReleaseCapture();
                release_hold(window, *b);
                if (inside) {
                    click(window, *b);
                }
            }
            return 0;
        case WM_KEYDOWN:
            if (wparam == VK_SPACE && type != BS_GROUPBOX && !b->held) {
                b->held = true;
                b->by_key = true;
                b->inside = true;
                repaint(window);
            }
            return 0;
        case WM_KEYUP:
            if (wparam == VK_SPACE && b->held && b->by_key) {
                release_hold(window, *b);
                click(window, *b);
            }
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

bool inspect_button(const session::Window& w, session::ControlInfo& info) {
    const Button* b = buttons().get(w);
    if (b == nullptr) {
        return false;
    }
    info.class_name = "BUTTON";
    const DWORD type = w.style & BS_TYPEMASK;
    if (is_check(type) || is_radio(type)) {
        info.check = static_cast<int>(b->check);
    }
    return true;
}

}  // namespace win16::controls
