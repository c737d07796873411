// USER: the EDIT class, single line: the text with a caret and a selection
// that Shift with the arrows, the mouse and EM_SETSEL make; typing replaces
// the selection, within the length limit; the parent hears EN_CHANGE after
// every change. WS_BORDER gives the sunken field of the 3-D look.

#include <algorithm>
#include <cctype>

#include "platform/gdi/classic_look.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

constexpr size_t kDefaultLimit = 30000;

struct Edit {
    HFONT font = 0;
    std::string text;
    size_t caret = 0;
    size_t anchor = 0;  // the other end of the selection
    size_t first = 0;   // the first character shown
    size_t limit = kDefaultLimit;
    bool modified = false;
    bool selecting = false;  // the mouse drags a selection
};

constexpr StateMap<Edit> edits() {
    return {};
}

size_t sel_start(const Edit& e) {
    return std::min(e.caret, e.anchor);
}
size_t sel_end(const Edit& e) {
    return std::max(e.caret, e.anchor);
}

int inset(HWND window) {
    return (style_of(window) & WS_BORDER) != 0 ? 3 : 1;
}

std::string shown_text(HWND window, const Edit& e) {
    return (style_of(window) & ES_PASSWORD) != 0 ? std::string(e.text.size(), '*') : e.text;
}

// Keeps the caret inside the field by moving the first character shown.
void scroll_to_caret(HWND window, Edit& e) {
    const gdi::Font* font = font_of(e.font);
    if (font == nullptr) {
        return;
    }
    const int width = client_of(window).width() - 2 * inset(window) - 1;
    const std::string shown = shown_text(window, e);
    e.first = std::min(e.first, e.caret);
    while (e.first < e.caret &&
           font->text_extent(std::string_view(shown).substr(e.first, e.caret - e.first)).width >
               width) {
        ++e.first;
    }
}

// The text changed: the window text follows, and the parent hears of it.
void changed(HWND window, Edit& e, bool tell) {
    e.modified = true;
    if (session::Window* w = session::Session::current()->windows().get(window)) {
        w->text = e.text;
    }
    scroll_to_caret(window, e);
    repaint(window);
    if (tell) {
        notify(window, EN_CHANGE);
    }
}

void select(HWND window, Edit& e, size_t anchor, size_t caret) {
    e.anchor = std::min(anchor, e.text.size());
    e.caret = std::min(caret, e.text.size());
    scroll_to_caret(window, e);
    repaint(window);
}

char converted(HWND window, char c) {
    const DWORD style = style_of(window);
    if ((style & ES_UPPERCASE) != 0) {
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if ((style & ES_LOWERCASE) != 0) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return c;
}

// Puts `insert` in place of the selection, as much of it as the limit lets.
void replace_selection(HWND window, Edit& e, std::string_view insert) {
    const size_t start = sel_start(e);
    const size_t end = sel_end(e);
    const size_t room =
        e.limit > e.text.size() - (end - start) ? e.limit - (e.text.size() - (end - start)) : 0;
    if (insert.size() > room) {
        insert = insert.substr(0, room);
        if (session::Session* s = session::Session::current()) {
            s->window_manager().beep();
        }
        notify(window, EN_MAXTEXT);
        if (insert.empty() && start == end) {
            return;
        }
    }
    std::string piece(insert);
    for (char& c : piece) {
        c = converted(window, c);
    }
    e.text.replace(start, end - start, piece);
    e.caret = e.anchor = start + piece.size();
    changed(window, e, true);
}

size_t position_at(HWND window, const Edit& e, int x) {
    const gdi::Font* font = font_of(e.font);
    if (font == nullptr) {
        return e.caret;
    }
    const std::string shown = shown_text(window, e);
    int at = inset(window);
    for (size_t i = e.first; i < shown.size(); ++i) {
        const int w = font->char_width(static_cast<uint8_t>(shown[i]));
        if (x < at + w / 2) {
            return i;
        }
        at += w;
    }
    return shown.size();
}

void key_down(HWND window, Edit& e, WPARAM key) {
    const bool shift = GetKeyState(static_cast<int16_t>(VK_SHIFT)) < 0;
    size_t to = e.caret;
    switch (key) {
        case VK_LEFT:
            to = (!shift && e.caret != e.anchor) ? sel_start(e) : (e.caret > 0 ? e.caret - 1 : 0);
            break;
        case VK_RIGHT:
            to =
                (!shift && e.caret != e.anchor) ? sel_end(e) : std::min(e.caret + 1, e.text.size());
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = e.text.size();
            break;
        case VK_DELETE:
            if ((style_of(window) & ES_READONLY) != 0) {
                return;
            }
            if (e.caret == e.anchor) {
                if (e.caret >= e.text.size()) {
                    return;
                }
                e.anchor = e.caret + 1;
            }
            replace_selection(window, e, "");
            return;
        default:
            return;
    }
    select(window, e, shift ? e.anchor : to, to);
}

void character(HWND window, Edit& e, char c) {
    if ((style_of(window) & ES_READONLY) != 0) {
        return;
    }
    if (c == '\b') {
        if (e.caret == e.anchor) {
            if (e.caret == 0) {
                return;
            }
            e.anchor = e.caret - 1;
        }
        replace_selection(window, e, "");
        return;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
        return;  // Tab, Enter and Escape are the dialog's
    }
    replace_selection(window, e, std::string_view(&c, 1));
}

void paint_edit(HWND window, const Edit& e) {
    const bool on = enabled(window);
    const bool focused = has_focus(window);
    const bool border = (style_of(window) & WS_BORDER) != 0;
    const std::string shown = shown_text(window, e);
    paint(window, e.font, [&](gdi::Painter& painter, const gdi::Font& font, gdi::Rect client) {
        gdi::Rect inner = client;
        if (border) {
            inner = gdi::classic::draw_edge(painter, client, gdi::classic::Edge::sunken);
        }
        painter.fill_rect(inner, sys_color(on ? SysColor::window : SysColor::button_face));
        const int top = client.top + (client.height() - font.metrics().height) / 2;
        int x = client.left + inset(window);
        const gdi::Rect clip = inner.deflate(1);
        const size_t start = sel_start(e);
        const size_t end = sel_end(e);
        int caret_x = x;
        for (size_t i = e.first; i <= shown.size(); ++i) {
            if (i == e.caret) {
                caret_x = x;
            }
            if (i == shown.size() || x >= clip.right) {
                break;
            }
            const char c = shown[i];
            const int w = font.char_width(static_cast<uint8_t>(c));
            const bool selected = focused && i >= start && i < end;
            const gdi::Rect cell{x, top, std::min(x + w, clip.right), top + font.metrics().height};
            if (selected) {
                painter.fill_rect(cell, sys_color(SysColor::highlight));
            }
            const gdi::Color color = !on        ? sys_color(SysColor::gray_text)
                                     : selected ? sys_color(SysColor::highlight_text)
                                                : sys_color(SysColor::window_text);
            if (x + w <= clip.right) {
                painter.draw_text({x, top}, std::string_view(&c, 1), font, color);
            }
            x += w;
        }
        if (focused && start == end && caret_x < clip.right) {
            painter.fill_rect({caret_x, top, caret_x + 1, top + font.metrics().height},
                              sys_color(SysColor::window_text));
        }
    });
}

}  // namespace

LRESULT edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        if (Edit* e = edits().make(window)) {
            e->text = text_of(window);
        }
        return DefWindowProc(window, message, wparam, lparam);
    }
    Edit* e = edits().get(window);
    if (e == nullptr) {
        return DefWindowProc(window, message, wparam, lparam);
    }
    switch (message) {
        case WM_NCDESTROY:
            edits().erase(window);
            return 0;
        case WM_PAINT:
            paint_edit(window, *e);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SETFONT:
            set_font(window, e->font, wparam, lparam);
            return 0;
        case WM_GETFONT:
            return e->font;
        case WM_GETDLGCODE:
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT: {
            const char* text = LParamToPtr<const char>(lparam);
            e->text = text == nullptr ? "" : text;
            e->caret = e->anchor = e->first = 0;
            changed(window, *e, true);
            e->modified = false;
            return TRUE;
        }
        case WM_ENABLE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            repaint(window);
            if (message == WM_SETFOCUS) {
                focus_moved(window);
                notify(window, EN_SETFOCUS);
            } else if (message == WM_KILLFOCUS) {
                notify(window, EN_KILLFOCUS);
            }
            return 0;
        case EM_GETSEL:
            return MAKELONG(static_cast<WORD>(sel_start(*e)), static_cast<WORD>(sel_end(*e)));
        case EM_SETSEL: {
            const auto start = static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam)));
            const auto end = static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)));
            if (start < 0) {
                select(window, *e, e->caret, e->caret);  // no selection
                return 0;
            }
            const size_t to = end < 0 ? e->text.size() : static_cast<size_t>(end);
            select(window, *e, static_cast<size_t>(start), to);
            return 0;
        }
        case EM_REPLACESEL: {
            const char* text = LParamToPtr<const char>(lparam);
            replace_selection(window, *e, text == nullptr ? "" : text);
            return 0;
        }
        case EM_LIMITTEXT:
            e->limit = wparam == 0 ? kDefaultLimit : wparam;
            return 0;
        case EM_GETMODIFY:
            return e->modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            e->modified = wparam != 0;
            return 0;
        case WM_CHAR:
            character(window, *e, static_cast<char>(wparam));
            return 0;
        case WM_KEYDOWN:
            key_down(window, *e, wparam);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (GetFocus() != window) {
                SetFocus(window);
            }
            const size_t at = position_at(window, *e, point_of(lparam).x);
            select(window, *e, at, at);
            e->selecting = true;
            SetCapture(window);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (e->selecting) {
                select(window, *e, e->anchor, position_at(window, *e, point_of(lparam).x));
            }
            return 0;
        case WM_LBUTTONUP:
            if (e->selecting) {
                e->selecting = false;
                ReleaseCapture();
            }
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

bool inspect_edit(const session::Window& w, session::ControlInfo& info) {
    const Edit* e = edits().get(w);
    if (e == nullptr) {
        return false;
    }
    info.class_name = "EDIT";
    info.text = e->text;
    return true;
}

}  // namespace win16::controls
