#pragma once
// USER: dialogs built from resource templates and the controls they hold
// (buttons, statics, list boxes, combo boxes, single-line edits), with the
// messages, notifications and styles of the 16-bit interface.

#include "platform/resources/style_constants.h"
#include "platform/win16/types.h"
#include "platform/win16/user.h"

// --- Styles -------------------------------------------------------------------

using ovira::resources::BS_3STATE;
using ovira::resources::BS_AUTO3STATE;
using ovira::resources::BS_AUTOCHECKBOX;
using ovira::resources::BS_AUTORADIOBUTTON;
using ovira::resources::BS_CHECKBOX;
using ovira::resources::BS_DEFPUSHBUTTON;
using ovira::resources::BS_GROUPBOX;
using ovira::resources::BS_LEFTTEXT;
using ovira::resources::BS_OWNERDRAW;
using ovira::resources::BS_PUSHBUTTON;
using ovira::resources::BS_RADIOBUTTON;
using ovira::resources::BS_TYPEMASK;
using ovira::resources::CBS_DROPDOWN;
using ovira::resources::CBS_DROPDOWNLIST;
using ovira::resources::CBS_SIMPLE;
using ovira::resources::CBS_SORT;
using ovira::resources::DS_ABSALIGN;
using ovira::resources::DS_CENTER;
using ovira::resources::DS_LOCALEDIT;
using ovira::resources::DS_NOIDLEMSG;
using ovira::resources::DS_SETFONT;
using ovira::resources::DS_SYSMODAL;
using ovira::resources::ES_AUTOHSCROLL;
using ovira::resources::ES_CENTER;
using ovira::resources::ES_LEFT;
using ovira::resources::ES_LOWERCASE;
using ovira::resources::ES_MULTILINE;
using ovira::resources::ES_PASSWORD;
using ovira::resources::ES_READONLY;
using ovira::resources::ES_RIGHT;
using ovira::resources::ES_UPPERCASE;
using ovira::resources::LBS_HASSTRINGS;
using ovira::resources::LBS_NOINTEGRALHEIGHT;
using ovira::resources::LBS_NOTIFY;
using ovira::resources::LBS_SORT;
using ovira::resources::LBS_STANDARD;
using ovira::resources::SS_BLACKFRAME;
using ovira::resources::SS_BLACKRECT;
using ovira::resources::SS_CENTER;
using ovira::resources::SS_GRAYFRAME;
using ovira::resources::SS_GRAYRECT;
using ovira::resources::SS_ICON;
using ovira::resources::SS_LEFT;
using ovira::resources::SS_LEFTNOWORDWRAP;
using ovira::resources::SS_NOPREFIX;
using ovira::resources::SS_RIGHT;
using ovira::resources::SS_SIMPLE;
using ovira::resources::SS_TYPEMASK;
using ovira::resources::SS_WHITEFRAME;
using ovira::resources::SS_WHITERECT;

// --- Messages -----------------------------------------------------------------

inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;

// Dialogs.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// DM_GETDEFID's answer carries this in its high word when there is a default.
inline constexpr WORD DC_HASDEFID = 0x534B;

// Statics of SS_ICON: the icon they show.
inline constexpr UINT STM_SETICON = WM_USER + 0;
inline constexpr UINT STM_GETICON = WM_USER + 1;

// Buttons.
inline constexpr UINT BM_GETCHECK = WM_USER + 0;
inline constexpr UINT BM_SETCHECK = WM_USER + 1;
inline constexpr UINT BM_GETSTATE = WM_USER + 2;
inline constexpr UINT BM_SETSTATE = WM_USER + 3;
inline constexpr UINT BM_SETSTYLE = WM_USER + 4;
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5;
inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;
inline constexpr UINT BST_INDETERMINATE = 2;

// Edits. EM_SETSEL takes the start in lParam's low word and the end in its
// high word; an end of -1 is the end of the text.
inline constexpr UINT EM_GETSEL = WM_USER + 0;
inline constexpr UINT EM_SETSEL = WM_USER + 1;
inline constexpr UINT EM_GETMODIFY = WM_USER + 8;
inline constexpr UINT EM_SETMODIFY = WM_USER + 9;
inline constexpr UINT EM_REPLACESEL = WM_USER + 18;
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// List boxes.
inline constexpr UINT LB_ADDSTRING = WM_USER + 1;
inline constexpr UINT LB_INSERTSTRING = WM_USER + 2;
inline constexpr UINT LB_DELETESTRING = WM_USER + 3;
inline constexpr UINT LB_RESETCONTENT = WM_USER + 5;
inline constexpr UINT LB_SETSEL = WM_USER + 6;
inline constexpr UINT LB_SETCURSEL = WM_USER + 7;
inline constexpr UINT LB_GETSEL = WM_USER + 8;
inline constexpr UINT LB_GETCURSEL = WM_USER + 9;
inline constexpr UINT LB_GETTEXT = WM_USER + 10;
inline constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
inline constexpr UINT LB_GETCOUNT = WM_USER + 12;
inline constexpr UINT LB_SELECTSTRING = WM_USER + 13;
inline constexpr UINT LB_GETTOPINDEX = WM_USER + 15;
inline constexpr UINT LB_FINDSTRING = WM_USER + 16;
inline constexpr UINT LB_SETTOPINDEX = WM_USER + 24;
inline constexpr UINT LB_GETITEMDATA = WM_USER + 26;
inline constexpr UINT LB_SETITEMDATA = WM_USER + 27;
inline constexpr UINT LB_GETITEMHEIGHT = WM_USER + 34;
inline constexpr LRESULT LB_OKAY = 0;
inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;
inline constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD LBN_SELCANCEL = 3;
inline constexpr WORD LBN_SETFOCUS = 4;
inline constexpr WORD LBN_KILLFOCUS = 5;

// Combo boxes.
inline constexpr UINT CB_ADDSTRING = WM_USER + 3;
inline constexpr UINT CB_DELETESTRING = WM_USER + 4;
inline constexpr UINT CB_GETCOUNT = WM_USER + 6;
inline constexpr UINT CB_GETCURSEL = WM_USER + 7;
inline constexpr UINT CB_GETLBTEXT = WM_USER + 8;
inline constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
inline constexpr UINT CB_INSERTSTRING = WM_USER + 10;
inline constexpr UINT CB_RESETCONTENT = WM_USER + 11;
inline constexpr UINT CB_FINDSTRING = WM_USER + 12;
inline constexpr UINT CB_SELECTSTRING = WM_USER + 13;
inline constexpr UINT CB_SETCURSEL = WM_USER + 14;
inline constexpr UINT CB_SHOWDROPDOWN = WM_USER + 15;
inline constexpr UINT CB_GETITEMDATA = WM_USER + 16;
inline constexpr UINT CB_SETITEMDATA = WM_USER + 17;
inline constexpr UINT CB_GETDROPPEDSTATE = WM_USER + 23;
inline constexpr LRESULT CB_OKAY = 0;
inline constexpr LRESULT CB_ERR = -1;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;

// WM_GETDLGCODE's answers: what keys a control keeps from the dialog.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Scroll bar requests of WM_VSCROLL.
inline constexpr WPARAM SB_LINEUP = 0;
inline constexpr WPARAM SB_LINEDOWN = 1;
inline constexpr WPARAM SB_PAGEUP = 2;
inline constexpr WPARAM SB_PAGEDOWN = 3;
inline constexpr WPARAM SB_THUMBPOSITION = 4;
inline constexpr WPARAM SB_THUMBTRACK = 5;
inline constexpr WPARAM SB_TOP = 6;
inline constexpr WPARAM SB_BOTTOM = 7;
inline constexpr WPARAM SB_ENDSCROLL = 8;

// --- Functions ----------------------------------------------------------------

// A dialog procedure: TRUE when it handled the message, FALSE to leave it to
// the dialog manager (WM_INITDIALOG: TRUE to let it set the focus).
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);

// A modal dialog from the instance's template `name` (a string, "#12", or
// MAKEINTRESOURCE(12)), owned by `owner`, which is disabled while it runs.
// Returns EndDialog's result, or -1 when the dialog cannot be made.
int16_t DialogBox(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc);
int16_t DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc,
                       LPARAM init_param);
// The same for the procedure instance MakeProcInstance returned.
int16_t DialogBox(HINSTANCE instance, const char* name, HWND owner, FARPROC proc);
int16_t DialogBoxParam(HINSTANCE instance, const char* name, HWND owner, FARPROC proc,
                       LPARAM init_param);
// A modeless dialog; 0 when it cannot be made.
HWND CreateDialog(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, const char* name, HWND owner, DLGPROC proc,
                       LPARAM init_param);
// Ends a modal dialog once its procedure returns; FALSE for a window that
// is no dialog.
BOOL EndDialog(HWND dialog, int16_t result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Tab, Shift+Tab, the arrows in a group, Enter, Escape and mnemonics for a
// message meant for the dialog or one of its controls; TRUE when handled.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// The first control created with the id (two may share one), or 0.
HWND GetDlgItem(HWND dialog, int16_t id);
int16_t GetDlgCtrlID(HWND control);
void SetDlgItemText(HWND dialog, int16_t id, const char* text);
int16_t GetDlgItemText(HWND dialog, int16_t id, char* buffer, int16_t size);
void SetDlgItemInt(HWND dialog, int16_t id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int16_t id, BOOL* translated, BOOL is_signed);
LRESULT SendDlgItemMessage(HWND dialog, int16_t id, UINT message, WPARAM wparam, LPARAM lparam);
void CheckDlgButton(HWND dialog, int16_t id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int16_t id);
// Checks `check` and unchecks the other buttons from `first` to `last`.
void CheckRadioButton(HWND dialog, int16_t first, int16_t last, int16_t check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels in the dialog's font.
void MapDialogRect(HWND dialog, RECT* rect);

namespace session {
class Session;
}

namespace win16 {

// Registers the system's classes of controls and dialogs (BUTTON, STATIC,
// LISTBOX, COMBOBOX, EDIT, #32770) once per session; CreateWindow calls it.
void register_dialog_classes(session::Session& session);

// The class name of dialog windows.
inline constexpr const char* kDialogClass = "#32770";

}  // namespace win16
