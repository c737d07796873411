// USER: what the controls share, and the registration of the system's
// classes of controls and dialogs.

#include "platform/win16/dialog_controls.h"

#include <algorithm>
#include <cctype>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/gdi_objects.h"

namespace win16::controls {

namespace {
session::Window* window_of(HWND window) {
    session::Session* s = session::Session::current();
    return s == nullptr ? nullptr : s->windows().get(window);
}
}  // namespace

// The window keeps ownership; the pointer is good only until set_class_state replaces the state or
// the window goes.
session::ClassState* class_state_of(HWND window) {
    const session::Window* w = window_of(window);
    return w == nullptr ? nullptr : w->class_state.get();
}

// The former state is destroyed by the assignment. If the window no longer exists, the new state
// is destroyed on return instead.
void set_class_state(HWND window, std::unique_ptr<session::ClassState> state) {
    if (session::Window* w = window_of(window)) {
        w->class_state = std::move(state);
    }
}

HFONT system_font() {
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// A handle that is 0 or names no font falls back to the system font, so the answer is null only
// when that cannot be found or realized either.
const gdi::Font* font_of(HFONT font) {
    auto& table = gdi_objects::ObjectTable::current();
    const auto* object = table.find_as<gdi_objects::FontObject>(font);
    if (object == nullptr) {
        object = table.find_as<gdi_objects::FontObject>(system_font());
    }
    return object == nullptr ? nullptr : object->realized();
}

// The words are widened as signed values, so a point left of or above the window stays negative: a
// low word of 0xFFFF is x = -1, not 65535.
gdi::Point point_of(LPARAM lparam) {
    return {static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam))),
            static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam)))};
}

gdi::Rect client_of(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return {r.left, r.top, r.right, r.bottom};
}

std::string text_of(HWND window) {
    const session::Window* w = window_of(window);
    return w == nullptr ? std::string() : w->text;
}

DWORD style_of(HWND window) {
    return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
}

bool enabled(HWND window) {
    return IsWindowEnabled(window) != FALSE;
}

bool has_focus(HWND window) {
    return GetFocus() == window;
}

void repaint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
}

// For WM_SETFONT. The low word of lparam asks for a repaint; a dialog being created sends FALSE
// there, as its controls are not on the screen yet.
void set_font(HWND window, HFONT& font, WPARAM wparam, LPARAM lparam) {
    font = static_cast<HFONT>(wparam);
    if (LOWORD(static_cast<DWORD>(lparam)) != 0) {
        repaint(window);
    }
}

// Sends WM_COMMAND with the id in wParam, the window in lParam's low word and the code in its high
// word. The parent handles it before this returns and may destroy the control, so a caller must
// not assume that the window or its state still exists afterwards.
void notify(HWND window, WORD code) {
    const HWND parent = GetParent(window);
    if (parent != 0) {
        SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)),
                    MAKELONG(window, code));
    }
}

// Returns the rectangle the text measures, taken in a first pass that draws nothing, and not the
// one it was given.
gdi::Rect draw_label(gdi::Painter& painter, std::string_view text, const gdi::Font& font,
                     gdi::Rect rect, uint32_t format, bool is_enabled) {
    gdi::Rect bounds = rect;
    gdi::draw_text(painter, text, font, bounds, format | gdi::dt::kCalcRect, {});
    if (is_enabled) {
        gdi::draw_text(painter, text, font, rect, format,
                       gdi::classic::sys_color(gdi::classic::SysColor::button_text));
    } else {
        // Disabled text looks engraved: a light copy one pixel down and right, then the dark one
        // over it. The order matters, since the light copy would otherwise cover parts of the dark
        // letters.
        gdi::Rect shifted = rect.offset(1, 1);
        gdi::draw_text(painter, text, font, shifted, format,
                       gdi::classic::sys_color(gdi::classic::SysColor::button_highlight));
        gdi::draw_text(painter, text, font, rect, format,
                       gdi::classic::sys_color(gdi::classic::SysColor::button_shadow));
    }
    return bounds;
}

// Finds the letter after the first single '&', in lower case: "&Save" gives 's'. A doubled "&&"
// stands for a plain ampersand and is stepped over whole, so "Salt && &Pepper" gives 'p'. An '&'
// at the very end counts for nothing, and 0 means no mnemonic.
char mnemonic_of(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            }
            ++i;
        }
    }
    return 0;
}

// Returns a copy, so callers can send messages while they walk the list even if children are added
// or removed.
std::vector<HWND> children_of(HWND window) {
    const session::Window* w = window_of(window);
    return w == nullptr ? std::vector<HWND>{} : w->children;
}

// A group runs from the nearest WS_GROUP at or before the control up to the next one, which is
// excluded. With siblings A (WS_GROUP), B, C (WS_GROUP) and D, asking for B gives A and B. Without
// any WS_GROUP before it, the group begins at the first sibling.
std::vector<HWND> group_of(HWND control) {
    const std::vector<HWND> siblings = children_of(GetParent(control));
    const auto at = std::find(siblings.begin(), siblings.end(), control);
    if (at == siblings.end()) {
        return {control};
    }
    auto first = at;
    while (first != siblings.begin() && (style_of(*first) & WS_GROUP) == 0) {
        --first;
    }
    auto last = at + 1;
    while (last != siblings.end() && (style_of(*last) & WS_GROUP) == 0) {
        ++last;
    }
    return {first, last};
}

// The empty program name marks a class registered by the system, so a program's own class called
// BUTTON does not count. The types are values within BS_TYPEMASK and not single flags, hence the
// comparison of the whole field.
bool is_button_kind(HWND window, DWORD type) {
    const session::Window* w = window_of(window);
    return w != nullptr && w->window_class != nullptr && w->window_class->program.empty() &&
           w->window_class->info.lpfnWndProc == button_proc && (w->style & BS_TYPEMASK) == type;
}

namespace {

void inspect(session::Session& s, HWND window, session::ControlInfo& info)
    OVIRA_REQUIRES(session::the_baton) {
    const session::Window* w = s.windows().get(window);
    if (w != nullptr) {
        // The controls' fonts and the like are the session's.
        const session::Session::Visit visit(s);
        // The || chain stops at the first inspector that returns true, so the later ones do not
        // run for that window.
        inspect_button(*w, info) || inspect_listbox(*w, info) || inspect_combobox(s, *w, info) ||
            inspect_edit(*w, info);
    }
}

}  // namespace

}  // namespace win16::controls

namespace win16 {

void register_dialog_classes(session::Session& session) OVIRA_REQUIRES(session::the_baton) {
    using namespace controls;
    // The dialog class is registered last below, so finding it means that the others are there too
    // and repeated calls do nothing. Keep it last in the table.
    if (session.windows().find_class(kDialogClass, "") != nullptr) {
        return;
    }
    struct Entry {
        const char* name;
        WNDPROC proc;
        UINT style;
        HBRUSH background;
    };
    const Entry entries[] = {
        {"BUTTON", button_proc, CS_DBLCLKS, 0},
        {"STATIC", static_proc, 0, 0},
        {"LISTBOX", listbox_proc, CS_DBLCLKS, 0},
        {"COMBOBOX", combobox_proc, CS_DBLCLKS, 0},
        {kComboListClass, combolist_proc, 0, 0},
        {"EDIT", edit_proc, CS_DBLCLKS, 0},
        {kDialogClass, dialog_class_proc, 0, static_cast<HBRUSH>(COLOR_BTNFACE + 1)},
    };
    for (const Entry& e : entries) {
        WNDCLASS wc{};
        wc.style = e.style;
        wc.lpfnWndProc = e.proc;
        wc.hbrBackground = e.background;
        wc.lpszClassName = e.name;
        session.windows().register_class(wc, "");
    }
    session::set_control_inspector(inspect);
}

}  // namespace win16
