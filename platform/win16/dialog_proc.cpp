// USER: the dialog class's window procedure and DefDlgProc. The program's
// dialog procedure hears each message first; what it leaves, the dialog
// manager handles: the close button and Alt+F4 become IDCANCEL, the focus
// goes to the first tab stop, and the default push button's frame follows
// the focus.

#include <memory>

#include "platform/session/session.h"
#include "platform/win16/dialog_controls.h"

namespace win16::controls {

namespace {

constexpr StateMap<DialogState> dialogs() {
    return {};
}

bool is_push_button(HWND window) {
    return is_button_kind(window, BS_PUSHBUTTON) || is_button_kind(window, BS_DEFPUSHBUTTON);
}

}  // namespace

DialogState* dialog_state(HWND window) {
    return dialogs().get(window);
}

HWND dialog_of(HWND window) {
    for (HWND w = window; w != 0; w = GetParent(w)) {
        if (dialog_state(w) != nullptr) {
            return w;
        }
        if ((style_of(w) & WS_CHILD) == 0) {
            break;
        }
    }
    return 0;
}

void update_default_button(HWND dialog, HWND focus) {
    const DialogState* d = dialog_state(dialog);
    if (d == nullptr) {
        return;
    }
    const bool focus_is_push = focus != 0 && GetParent(focus) == dialog && is_push_button(focus);
    const HWND chosen =
        focus_is_push ? focus : GetDlgItem(dialog, static_cast<int16_t>(d->default_id));
    for (HWND child : children_of(dialog)) {
        if (!is_push_button(child)) {
            continue;
        }
        const DWORD want = child == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((style_of(child) & BS_TYPEMASK) != want) {
            SendMessage(child, BM_SETSTYLE, static_cast<WPARAM>(want), TRUE);
        }
    }
}

void focus_moved(HWND control) {
    const HWND parent = GetParent(control);
    if (dialog_state(parent) != nullptr) {
        update_default_button(parent, control);
    }
}

void focus_control(HWND control) {
    SetFocus(control);
    if ((SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
    }
}

LRESULT dialog_class_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = LParamToPtr<const CREATESTRUCT>(lparam);
        if (create != nullptr && create->lpCreateParams != nullptr) {
            dialogs().adopt(window, std::unique_ptr<DialogState>(
                                        static_cast<DialogState*>(create->lpCreateParams)));
        }
        return DefWindowProc(window, message, wparam, lparam);
    }
    DialogState* d = dialog_state(window);
    if (d != nullptr && d->proc != nullptr) {
        const BOOL handled = d->proc(window, message, wparam, lparam);
        if (message == WM_INITDIALOG || message == WM_CTLCOLOR) {
            return handled;
        }
        if (handled != FALSE) {
            return handled;
        }
    }
    return DefDlgProc(window, message, wparam, lparam);
}

}  // namespace win16::controls

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    using namespace win16::controls;
    DialogState* d = dialog_state(dialog);
    if (d == nullptr) {
        return DefWindowProc(dialog, message, wparam, lparam);
    }
    switch (message) {
        case WM_NCDESTROY: {
            if (d->own_font) {
                DeleteObject(d->font);
            }
            const LRESULT r = DefWindowProc(dialog, message, wparam, lparam);
            dialogs().erase(dialog);
            return r;
        }
        case WM_CLOSE:
            SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(IDCANCEL),
                        MAKELONG(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
            return 0;
        case WM_SETFOCUS: {
            const HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
            if (first != 0) {
                focus_control(first);
            }
            return 0;
        }
        case WM_GETFONT:
            return d->font;
        case DM_GETDEFID:
            return d->default_id == 0 ? 0 : MAKELONG(d->default_id, DC_HASDEFID);
        case DM_SETDEFID:
            d->default_id = wparam;
            update_default_button(dialog, GetFocus());
            return TRUE;
        case WM_INITDIALOG:
            return TRUE;
        default:
            return DefWindowProc(dialog, message, wparam, lparam);
    }
}
