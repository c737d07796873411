#pragma once
// What the controls share: their state by window, the font they draw with,
// painting through a painter, and notifications to the parent.
//
// Control state is touched only with the session's baton, by the task that
// owns the control (or by the automation, which reads it holding the baton).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/painter.h"
#include "platform/session/automation.h"
#include "platform/session/baton.h"
#include "platform/session/window_store.h"
#include "platform/win16/dialog.h"
#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace session {
class Session;
}  // namespace session

namespace win16::controls {

// A private message: a button acts as if clicked (arrow keys onto an auto
// radio button, mnemonics, Enter on a focused push button).
inline constexpr UINT kClick = 0x00F5;
// A combo box's drop-down list learns its combo box (wParam).
inline constexpr UINT kListOwner = 0x00F6;
// The list shows its selected item.
inline constexpr UINT kListShow = 0x00F7;
// The drop-down list tells its combo box to close: wParam TRUE to take the
// item the list selected, FALSE to keep the old one.
inline constexpr UINT kComboChoose = 0x00F8;

struct ListItem {
    std::string text;
    DWORD data = 0;
};

// The message numbers one kind of list answers: list boxes and combo boxes
// share the list's logic under different numbers.
struct ListMessages {
    UINT add, insert, remove, reset, set_cursel, get_cursel, get_text, get_text_len, count, find,
        select_string, set_data, get_data, set_top, get_top;
};
inline constexpr ListMessages kListMessages{
    LB_ADDSTRING,    LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
    LB_GETCURSEL,    LB_GETTEXT,      LB_GETTEXTLEN,   LB_GETCOUNT,     LB_FINDSTRING,
    LB_SELECTSTRING, LB_SETITEMDATA,  LB_GETITEMDATA,  LB_SETTOPINDEX,  LB_GETTOPINDEX};
inline constexpr ListMessages kComboMessages{
    CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
    CB_GETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_GETCOUNT,     CB_FINDSTRING,
    CB_SELECTSTRING, CB_SETITEMDATA,  CB_GETITEMDATA,  0xFFFF,          0xFFFF};

// The items of a list and which one is selected (-1 for none).
struct ListModel {
    std::vector<ListItem> items;
    int selection = -1;
    int top = 0;

    // Sorted: after the items that compare equal or less, ignoring case.
    int add(std::string text, bool sorted);
    // The first item from after `start` (-1: from the top) that begins with
    // `prefix`, ignoring case, wrapping round; -1 for none.
    [[nodiscard]] int find(int start, std::string_view prefix) const;
    // The answer to one of the messages, or nothing for another message.
    std::optional<LRESULT> handle(UINT message, WPARAM wparam, LPARAM lparam, bool sorted,
                                  const ListMessages& numbers);
};

// The state the window's class keeps on a window of the calling task's
// session; null for none (or no such window).
[[nodiscard]] session::ClassState* class_state_of(HWND window);
// Replaces it (null: drops it); nothing for no such window.
void set_class_state(HWND window, std::unique_ptr<session::ClassState> state);

// One control kind's state, kept on each of its windows, so that it goes
// with the window.
template <typename State>
class StateMap {
  public:
    [[nodiscard]] State* get(HWND window) const { return of(class_state_of(window)); }
    // For the automation, which has the window at hand.
    [[nodiscard]] State* get(const session::Window& window) const {
        return of(window.class_state.get());
    }
    // Null for no such window.
    State* make(HWND window) const { return adopt(window, std::make_unique<State>()); }
    // Keeps a state made before the window.
    State* adopt(HWND window, std::unique_ptr<State> state) const {
        auto held = std::make_unique<Held>();
        held->state = std::move(state);
        State* kept = held->state.get();
        set_class_state(window, std::move(held));
        return get(window) == kept ? kept : nullptr;
    }
    void erase(HWND window) const {
        if (get(window) != nullptr) {
            set_class_state(window, nullptr);
        }
    }

  private:
    struct Held final : session::ClassState {
        std::unique_ptr<State> state;
    };
    static State* of(session::ClassState* state) {
        auto* held = dynamic_cast<Held*>(state);
        return held == nullptr ? nullptr : held->state.get();
    }
};

// The font of a WM_SETFONT handle, or the system font for 0 or a bad one.
[[nodiscard]] const gdi::Font* font_of(HFONT font);
[[nodiscard]] HFONT system_font();

[[nodiscard]] gdi::Point point_of(LPARAM lparam);
[[nodiscard]] gdi::Rect client_of(HWND window);
[[nodiscard]] std::string text_of(HWND window);
[[nodiscard]] DWORD style_of(HWND window);
[[nodiscard]] bool enabled(HWND window);
[[nodiscard]] bool has_focus(HWND window);
void repaint(HWND window);
// WM_SETFONT: keeps the font and repaints when lParam's low word asks.
void set_font(HWND window, HFONT& font, WPARAM wparam, LPARAM lparam);

// WM_COMMAND to the parent: wParam the id, lParam MAKELONG(window, code).
void notify(HWND window, WORD code);

// Paints the control: fn(painter, font, client rectangle) between
// BeginPaint and EndPaint.
template <typename Fn>
void paint(HWND window, HFONT font, Fn&& fn);

// Draws a label with its '&' mnemonic underlined, grey and embossed when
// disabled; returns the rectangle it took.
gdi::Rect draw_label(gdi::Painter& painter, std::string_view text, const gdi::Font& font,
                     gdi::Rect rect, uint32_t format, bool is_enabled);

// The letter after a single '&', lower case, or 0.
[[nodiscard]] char mnemonic_of(std::string_view text);

// The siblings of a control's group, in creation order: from the one with
// WS_GROUP at or before it to the one before the next WS_GROUP.
[[nodiscard]] std::vector<HWND> group_of(HWND control);
// A window's children in creation order.
[[nodiscard]] std::vector<HWND> children_of(HWND window);
[[nodiscard]] bool is_button_kind(HWND window, DWORD type);

// The dialog hears that a control took the focus: the default button's
// look follows a focused push button.
void focus_moved(HWND control);

// What the dialog manager keeps of each dialog.
struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font = 0;
    bool own_font = false;
    bool modal = false;
    bool ended = false;
    int16_t result = 0;
    WORD default_id = 0;
    int base_x = 4;  // pixels of 4 horizontal and 8 vertical dialog units
    int base_y = 8;
};
// Null for a window that is no dialog of ours.
[[nodiscard]] DialogState* dialog_state(HWND window);
// The dialog a window belongs to: itself or its nearest dialog ancestor.
[[nodiscard]] HWND dialog_of(HWND window);
// Runs a modal dialog made visible until EndDialog (or a quit message, which
// is posted again for the program's own loop): enables the owner again
// before the dialog goes, destroys it and returns EndDialog's result, or
// `unended` when it never ended.
int16_t run_modal_loop(HWND dialog, HWND top_owner, bool owner_was_enabled, int16_t unended);
// The default push button look follows the focus (or the default id).
void update_default_button(HWND dialog, HWND focus);
// The focus moves to a control by the keyboard: an edit selects all.
void focus_control(HWND control);

// Window procedures of the classes.
LRESULT button_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT static_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT listbox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT combobox_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT combolist_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT edit_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT dialog_class_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// What each kind reports to the automation; false for a window of another kind.
// They run on the automation's thread, holding the baton: they read the
// session's windows directly rather than through the API.
bool inspect_button(const session::Window& w, session::ControlInfo& info);
bool inspect_listbox(const session::Window& w, session::ControlInfo& info);
bool inspect_combobox(session::Session& s, const session::Window& w, session::ControlInfo& info)
    OVIRA_REQUIRES(session::the_baton);
bool inspect_edit(const session::Window& w, session::ControlInfo& info);

// The drop-down list's class.
inline constexpr const char* kComboListClass = "ComboLBox";

}  // namespace win16::controls

#include "platform/win16/gdi_dc.h"

namespace win16::controls {

template <typename Fn>
void paint(HWND window, HFONT font, Fn&& fn) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    const gdi::Rect client = client_of(window);
    const gdi::Font* f = font_of(font);
    if (f != nullptr) {
        win16::gdi_objects::draw_on(
            dc, [&](gdi::Painter& painter, auto&) { std::forward<Fn>(fn)(painter, *f, client); });
    }
    EndPaint(window, &ps);
}

}  // namespace win16::controls
