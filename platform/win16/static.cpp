// USER: the STATIC class: text left, centred or right (wrapped at words
// unless SS_LEFTNOWORDWRAP), an icon, and plain rectangles and frames. A
// static with no text paints only its background, so that programs may
// paint over it themselves.

#include "platform/gdi/classic_look.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/icons.h"
#include "platform/session/window_manager.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

struct Static {
    HFONT font = 0;
    HICON icon = 0;  // STM_SETICON's; 0 shows the application icon
};

constexpr StateMap<Static> statics() {
    return {};
}

uint32_t format_of(DWORD style) {
    uint32_t format = (style & SS_NOPREFIX) != 0 ? gdi::dt::kNoPrefix : 0;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return format | gdi::dt::kCenter | gdi::dt::kWordBreak | gdi::dt::kExpandTabs;
        case SS_RIGHT:
            return format | gdi::dt::kRight | gdi::dt::kWordBreak | gdi::dt::kExpandTabs;
        case SS_LEFTNOWORDWRAP:
            return format | gdi::dt::kExpandTabs;
        case SS_SIMPLE:
            return format | gdi::dt::kSingleLine;
        default:
            return format | gdi::dt::kWordBreak | gdi::dt::kExpandTabs;
    }
}

void paint_static(HWND window, const Static& st) {
    const DWORD style = style_of(window);
    const std::string text = text_of(window);
    const bool on = enabled(window);
    paint(window, st.font, [&](gdi::Painter& painter, const gdi::Font& font, gdi::Rect client) {
        const DWORD type = style & SS_TYPEMASK;
        switch (type) {
            case SS_BLACKRECT:
            case SS_GRAYRECT:
            case SS_WHITERECT:
                painter.fill_rect(client, sys_color(type == SS_BLACKRECT  ? SysColor::window_frame
                                                    : type == SS_GRAYRECT ? SysColor::button_shadow
                                                                          : SysColor::window));
                return;
            case SS_BLACKFRAME:
            case SS_GRAYFRAME:
            case SS_WHITEFRAME: {
                const gdi::Color c = sys_color(type == SS_BLACKFRAME  ? SysColor::window_frame
                                               : type == SS_GRAYFRAME ? SysColor::button_shadow
                                                                      : SysColor::window);
                gdi::classic::draw_ring(painter, client, c, c);
                return;
            }
            default:
                break;
        }
        painter.fill_rect(client, sys_color(SysColor::button_face));
        if (type == SS_ICON) {
            if (const auto icon = session::find_icon(st.icon)) {
                gdi::draw_icon(painter, client.top_left(), *icon);
            } else {
                session::draw_class_icon(
                    painter, gdi::Rect::from_size(client.top_left(), {32, 32}), nullptr);
            }
            return;
        }
        if (!text.empty()) {
            draw_label(painter, text, font, client, format_of(style), on);
        }
    });
}

}  // namespace

LRESULT static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        statics().make(window);
        return DefWindowProc(window, message, wparam, lparam);
    }
    Static* st = statics().get(window);
    if (st == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_NCDESTROY:
            statics().erase(window);
            return 0;
        case WM_PAINT:
            paint_static(window, *st);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            set_font(window, st->font, wparam, lparam);
            return 0;
        case WM_GETFONT:
            return st->font;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case STM_SETICON: {
            const HICON old = st->icon;
            st->icon = static_cast<HICON>(wparam);
            repaint(window);
            return old;
        }
        case STM_GETICON:
            return st->icon;
        case WM_ENABLE:
            repaint(window);
            return 0;
        case WM_SETTEXT: {
            const LRESULT r = DefWindowProc(window, message, wparam, lparam);
            repaint(window);
            return r;
        }
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace win16::controls
