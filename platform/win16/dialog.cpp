// USER: dialogs made from the templates of a program's resources. Sizes and
// places are in dialog units of the dialog's font: a quarter of the average
// width of its letters across, an eighth of its height down. A modal dialog runs
// its own message loop with the owner disabled, so that timers and the
// other tasks go on meanwhile.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/dialog_controls.h"
#include "platform/win16/gdi_resources.h"

namespace {

using win16::controls::DialogState;

session::Window* window_of(HWND window) {
    session::Session* s = session::Session::current();
    return s == nullptr ? nullptr : s->windows().get(window);
}

// A name whose pointer value fits in 16 bits is a number from MAKEINTRESOURCE, so it is looked up
// by id and must not be read as text. MAKEINTRESOURCE(12) arrives as the value 12 and takes the
// numeric path; a real string lies above 0xFFFF. Null when there is no current task, no name or no
// resource table.
const ovira::resources::DialogTemplate* find_template(const char* name) {
    const session::Task* task = session::Session::current_task();
    if (task == nullptr || name == nullptr) {
        return nullptr;
    }
    const ovira::resources::ResourceTable* table = win16::program_resources(task->program);
    if (table == nullptr) {
        return nullptr;
    }
    const auto value = reinterpret_cast<uintptr_t>(name);
    if (value <= 0xFFFF) {
        return table->find_dialog(static_cast<uint16_t>(value));
    }
    return table->find_dialog(std::string_view(name));
}

// Sets own to true just when the font was created here for this dialog, which tells it apart from
// the shared system font that is the fallback.
HFONT font_for(const ovira::resources::DialogTemplate& t, bool& own) {
    own = false;
    if ((t.style & DS_SETFONT) != 0 && t.font) {
        // The height is negative to ask for a letter height rather than a cell height, and points
        // become pixels at 96 to the inch: 8 points give MulDiv(8, 96, 72) = 11, so -11.
        const HFONT font = CreateFont(
            static_cast<int16_t>(-MulDiv(static_cast<int16_t>(t.font->point_size), 96, 72)), 0, 0,
            0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
            t.font->face_name.c_str());
        if (font != 0) {
            own = true;
            return font;
        }
    }
    return win16::controls::system_font();
}

// The dialog base units: across, the average width of the 52 letters "A"
// to "Z" and "a" to "z", rounded; down, the font's height.
void measure(DialogState& d) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const HDC dc = GetDC(0);
    const HGDIOBJ old = SelectObject(dc, d.font);
    TEXTMETRIC tm{};
    SIZE letters{};
    // If a measurement fails or comes out as zero, base_x and base_y keep the values DialogState
    // started with.
    if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0 &&
        GetTextExtentPoint(dc, kLetters, 52, &letters) && letters.cx > 0) {
        // Halving after adding one rounds the average: a width of 390 for 52 letters is 7.5 each,
        // and (390 / 26 + 1) / 2 gives 8; a width of 364 gives (14 + 1) / 2 = 7.
        d.base_x = (letters.cx / 26 + 1) / 2;
        d.base_y = tm.tmHeight;
    }
    SelectObject(dc, old);
    ReleaseDC(0, dc);
}

// Multiplies before dividing so that the fraction is lost just once, toward zero: 50 units across
// with a base of 7 are 350 / 4 = 87 pixels.
int16_t px(int units, int base, int per) {
    return static_cast<int16_t>(units * base / per);
}

// Shared by modal and modeless dialogs: window first, then its controls, then WM_INITDIALOG, and
// only then is it shown and given the focus. Returns 0 when there is no template or window, and
// also when the dialog procedure destroys the dialog during WM_INITDIALOG.
HWND create(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param,
            bool modal) {
    session::Session* s = session::Session::current();
    if (s == nullptr || session::Session::current_task() == nullptr) {
        return 0;
    }
    win16::register_dialog_classes(*s);
    const ovira::resources::DialogTemplate* t = find_template(name);
    if (t == nullptr) {
        return 0;
    }
    auto state = std::make_unique<DialogState>();
    state->proc = proc;
    state->modal = modal;
    state->font = font_for(*t, state->own_font);
    measure(*state);
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and the
    // procedure has filled them. The template's own flag is looked at again further down.
    const DWORD style = (t->style & ~WS_VISIBLE) | ((t->style & WS_CHILD) == 0 ? WS_POPUP : 0);
    RECT rect{0, 0, px(t->cx, state->base_x, 4), px(t->cy, state->base_y, 8)};
    // The rectangle starts as the client area at 0, 0 and grows by the frame, so left and top can
    // become negative; the placing below relies on those offsets.
    AdjustWindowRect(&rect, style, FALSE);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A control or other child given as owner is replaced by its top-level window; the origin
    // below and the disabling both apply to that window.
    owner = IsWindow(owner) ? s->window_manager().top_level_of(owner) : HWND{0};
    int x = 0;
    int y = 0;
    if ((t->style & DS_CENTER) != 0) {
        // The work area's centre, wherever the owner is; with no task bar
        // the work area is the whole screen.
        x = (session::frame::kScreenWidth - width) / 2;
        y = (session::frame::kScreenHeight - height) / 2;
    } else {
        // The template places the client area, from the owner's client area.
        POINT origin{0, 0};
        if (owner != 0 && (t->style & DS_ABSALIGN) == 0) {
            ClientToScreen(owner, &origin);
        }
        // Adding rect.left moves the frame outward so that the client area lands on the template's
        // place: with an origin of 100, 10 units at a base of 8 and a left edge of -3, x is 100 +
        // 20 - 3 = 117.
        x = origin.x + px(t->x, state->base_x, 4) + rect.left;
        y = origin.y + px(t->y, state->base_y, 8) + rect.top;
    }
    // Keeps the whole dialog on the screen. The inner max keeps the upper bound from falling below
    // 0, which std::clamp does not allow; a dialog larger than the screen starts at 0.
    x = std::clamp(x, 0, std::max(0, session::frame::kScreenWidth - width));
    y = std::clamp(y, 0, std::max(0, session::frame::kScreenHeight - height));
    // The plain pointer is taken before release() empties the unique_ptr, because the bases and
    // the default id are still needed while the controls are made.
    DialogState* d = state.get();
    const HWND dialog =
        CreateWindow(win16::kDialogClass, t->caption.c_str(), style, static_cast<int16_t>(x),
                     static_cast<int16_t>(y), static_cast<int16_t>(width),
                     static_cast<int16_t>(height), owner, 0, instance, state.release());
    if (dialog == 0) {
        return 0;
    }
    HWND first_tab = 0;
    for (const ovira::resources::DialogItem& item : t->items) {
        const HWND control = CreateWindow(
            item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD,
            px(item.x, d->base_x, 4), px(item.y, d->base_y, 8), px(item.cx, d->base_x, 4),
            px(item.cy, d->base_y, 8), dialog, static_cast<HMENU>(item.id), instance, nullptr);
        // A control that cannot be made is left out, and the dialog goes on with the rest.
        if (control == 0) {
            continue;
        }
        SendMessage(control, WM_SETFONT, d->font, FALSE);
        // The first default push button of the template names the default id; later ones do not
        // replace it.
        if (d->default_id == 0 && win16::controls::is_button_kind(control, BS_DEFPUSHBUTTON)) {
            d->default_id = static_cast<WORD>(item.id);
        }
        // Both bits are masked but only WS_TABSTOP may remain, so a disabled tab stop is passed
        // over.
        if (first_tab == 0 && (item.style & (WS_TABSTOP | WS_DISABLED)) == WS_TABSTOP) {
            first_tab = control;
        }
    }
    if (first_tab == 0) {
        first_tab = GetNextDlgTabItem(dialog, 0, FALSE);
    }
    // Done only after the dialog window exists, so a failure before this point leaves the owner as
    // it was. run_modal or run_modal_loop enables it again.
    if (modal && owner != 0 && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
    }
    // The procedure may call EndDialog or destroy the dialog in here, so the window is tested
    // again before anything else touches it.
    const LRESULT set_focus = SendMessage(dialog, WM_INITDIALOG, first_tab, param);
    if (!IsWindow(dialog)) {
        return 0;
    }
    // A modal dialog is shown even if its template lacks WS_VISIBLE, since its owner is already
    // disabled.
    if (modal || (t->style & WS_VISIBLE) != 0) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    if (set_focus != FALSE && first_tab != 0 && IsWindow(first_tab)) {
        win16::controls::focus_control(first_tab);
    } else if (GetFocus() == 0 || win16::controls::dialog_of(GetFocus()) != dialog) {
        if (modal) {
            SetFocus(dialog);
        }
    }
    UpdateWindow(dialog);
    return dialog;
}

int16_t run_modal(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc, LPARAM param) {
    session::Session* s = session::Session::current();
    if (s == nullptr || session::Session::current_task() == nullptr) {
        return -1;
    }
    // The owner's state is read before create() disables it. An owner that was already disabled,
    // for instance by another dialog, is therefore not enabled at the end.
    const HWND top_owner = IsWindow(owner) ? s->window_manager().top_level_of(owner) : HWND{0};
    const bool owner_was_enabled = top_owner != 0 && IsWindowEnabled(top_owner);
    const HWND dialog = create(instance, name, owner, proc, param, true);
    // create() can fail after it disabled the owner, when the dialog is destroyed during
    // WM_INITDIALOG, so the owner is restored here too.
    if (dialog == 0) {
        if (owner_was_enabled && IsWindow(top_owner)) {
            EnableWindow(top_owner, TRUE);
        }
        return -1;
    }
    return win16::controls::run_modal_loop(dialog, top_owner, owner_was_enabled, IDCANCEL);
}

}  // namespace

namespace win16::controls {

// Runs until EndDialog marks the state, the window disappears or WM_QUIT arrives. The unended
// value is the result when EndDialog was never called; run_modal passes IDCANCEL for it.
int16_t run_modal_loop(HWND dialog, HWND top_owner, bool owner_was_enabled, int16_t unended) {
    bool quit = false;
    int16_t quit_code = 0;
    MSG msg;
    // IsWindow comes first because the state can only be read while the window exists. If
    // EndDialog was called during WM_INITDIALOG, the loop body never runs.
    while (IsWindow(dialog) && !dialog_state(dialog)->ended) {
        // GetMessage returns zero for WM_QUIT. It has now been taken from the queue, so its code
        // is kept and posted again once the dialog is gone.
        if (!GetMessage(&msg, 0, 0, 0)) {
            quit = true;
            quit_code = static_cast<int16_t>(msg.wParam);
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    const DialogState* d = IsWindow(dialog) ? dialog_state(dialog) : nullptr;
    // The result is copied out here because the state is not to be read after DestroyWindow below.
    const int16_t result = d != nullptr && d->ended ? d->result : unended;
    // The owner takes input again before the dialog goes, so that it
    // becomes the active window.
    if (owner_was_enabled && IsWindow(top_owner)) {
        EnableWindow(top_owner, TRUE);
    }
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    if (quit) {
        PostQuitMessage(quit_code);  // the program's own loop's to read
    }
    return result;
}

}  // namespace win16::controls

int16_t DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
    return run_modal(instance, name, owner, proc, 0);
}

int16_t DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc,
                       LPARAM init_param) {
    return run_modal(instance, name, owner, proc, init_param);
}

// The cast changes only the type, so the procedure must really have the signature of a DLGPROC.
int16_t DialogBox(HINSTANCE instance, const char* name, HWND owner, FARPROC proc) {
    return run_modal(instance, name, owner, reinterpret_cast<DLGPROC>(proc), 0);
}

int16_t DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, FARPROC proc,
                       LPARAM init_param) {
    return run_modal(instance, name, owner, reinterpret_cast<DLGPROC>(proc), init_param);
}

HWND CreateDialog(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc) {
    return create(instance, name, owner, proc, 0, false);
}

HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc,
                       LPARAM init_param) {
    return create(instance, name, owner, proc, init_param, false);
}

// Only records the result: run_modal_loop sees the mark, restores the owner and destroys the
// window. A modeless dialog has no such loop, so it is hidden and still needs DestroyWindow from
// the program.
BOOL EndDialog(HWND dialog, int16_t result) {
    DialogState* d = win16::controls::dialog_state(dialog);
    if (d == nullptr) {
        return FALSE;
    }
    d->ended = true;
    d->result = result;
    if (!d->modal) {
        ShowWindow(dialog, SW_HIDE);
    }
    session::Session::current()->baton().notify();
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int16_t id) {
    for (HWND child : win16::controls::children_of(dialog)) {
        const session::Window* w = window_of(child);
        // Children that are being destroyed are skipped. Ids are compared as signed 16-bit values,
        // so an id stored as 0xFFFF matches -1.
        if (w != nullptr && !w->destroying && static_cast<int16_t>(w->id) == id) {
            return child;
        }
    }
    return 0;
}

int16_t GetDlgCtrlID(HWND control) {
    const session::Window* w = window_of(control);
    return w == nullptr || w->parent == 0 ? int16_t{0} : static_cast<int16_t>(w->id);
}

void SetDlgItemText(HWND dialog, int16_t id, const char* text) {
    if (const HWND control = GetDlgItem(dialog, id)) {
        SetWindowText(control, text == nullptr ? "" : text);
    }
}

int16_t GetDlgItemText(HWND dialog, int16_t id, char* buffer, int16_t size) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == 0) {
        // Leaves an empty string rather than old contents when the control does not exist.
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return GetWindowText(control, buffer, size);
}

// The same bits read differently by sign: 0xFFFF is written as "-1" when signed and as "65535"
// otherwise.
void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL is_signed) {
    const std::string text =
        is_signed ? std::to_string(static_cast<int16_t>(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, text.c_str());
}

// The whole text must be one decimal number, with spaces allowed around it: " 42 " gives 42, while
// "42x" and an empty text fail. Failure returns 0, so only translated tells it from a real zero.
UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL is_signed) {
    char buffer[32] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    const char* p = buffer;
    while (*p == ' ') {
        ++p;
    }
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    while (end != nullptr && *end == ' ') {
        ++end;
    }
    // end equals p when no digits were read. The range is that of a 16-bit value, so "-5" passes
    // only when signed and "40000" only when unsigned.
    const bool ok = end != p && end != nullptr && *end == '\0' &&
                    (is_signed ? value >= -32768 && value <= 32767 : value >= 0 && value <= 65535);
    if (translated != nullptr) {
        *translated = ok ? TRUE : FALSE;
    }
    return ok ? static_cast<UINT>(value) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wparam, LPARAM lparam) {
    const HWND control = GetDlgItem(dialog, id);
    return control == 0 ? 0 : SendMessage(control, message, wparam, lparam);
}

void CheckDlgButton(HWND dialog, int16_t id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

// A missing control answers 0 through SendDlgItemMessage, which reads as BST_UNCHECKED.
UINT IsDlgButtonChecked(HWND dialog, int16_t id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Every child with an id in the range gets BM_SETCHECK, whatever its class, so the range must hold
// buttons only: the same number means LB_ADDSTRING to a list box. If check lies outside the range,
// all of them end up unchecked.
void CheckRadioButton(HWND dialog, int16_t first, int16_t last, int16_t check) {
    for (HWND child : win16::controls::children_of(dialog)) {
        const int16_t id = GetDlgCtrlID(child);
        if (id >= first && id <= last) {
            SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
}

// Converts in place with the bases measured when the dialog was made: at bases of 8 and 16, a
// right edge of 40 becomes 80 and a bottom of 20 becomes 40. For a window that is no dialog, the
// rectangle stays unchanged.
void MapDialogRect(HWND dialog, RECT* rect) {
    const DialogState* d = win16::controls::dialog_state(dialog);
    if (d == nullptr || rect == nullptr) {
        return;
    }
    rect->left = px(rect->left, d->base_x, 4);
    rect->right = px(rect->right, d->base_x, 4);
    rect->top = px(rect->top, d->base_y, 8);
    rect->bottom = px(rect->bottom, d->base_y, 8);
}
