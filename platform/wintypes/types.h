#pragma once
// The 16-bit Windows programming interface: its types and constants, with
// the widths the 16-bit API had (int and UINT are 16 bits there).

#include <cstdint>

#include "platform/resources/style_constants.h"

using BOOL = int16_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using COLORREF = uint32_t;
using ATOM = uint16_t;

// Handles are 16-bit numbers; 0 is no handle.
using HANDLE = uint16_t;
using HWND = uint16_t;
using HINSTANCE = uint16_t;
using HTASK = uint16_t;
using HMENU = uint16_t;
using HDC = uint16_t;
using HGDIOBJ = uint16_t;
using HBRUSH = uint16_t;
using HPEN = uint16_t;
using HFONT = uint16_t;
using HBITMAP = uint16_t;
using HICON = uint16_t;
using HCURSOR = uint16_t;
using HGLOBAL = uint16_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct POINT {
    int16_t x, y;
};
struct RECT {
    int16_t left, top, right, bottom;
};
struct SIZE {
    int16_t cx, cy;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
    // Ours, after the 16-bit fields: which of Shift, Ctrl and Alt were down
    // when the input path made this message (kModifier bits), so that
    // TranslateMessage and GetKeyState see the keyboard of that moment.
    BYTE modifiers;
};
inline constexpr BYTE kModifierShift = 0x01;
inline constexpr BYTE kModifierControl = 0x02;
inline constexpr BYTE kModifierAlt = 0x04;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using FARPROC = void*;
// A program's entry point: WinMain(instance, previous instance, command line, show).
using WINMAIN = int (*)(HINSTANCE, HINSTANCE, char*, int16_t);

constexpr WORD LOWORD(DWORD value) {
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(DWORD value) {
    return static_cast<WORD>(value >> 16);
}
constexpr LONG MAKELONG(WORD low, WORD high) {
    return static_cast<LONG>(static_cast<DWORD>(low) | static_cast<DWORD>(high) << 16);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return MAKELONG(low, high);
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 |
           static_cast<COLORREF>(b) << 16;
}
constexpr BYTE GetRValue(COLORREF c) {
    return static_cast<BYTE>(c);
}
constexpr BYTE GetGValue(COLORREF c) {
    return static_cast<BYTE>(c >> 8);
}
constexpr BYTE GetBValue(COLORREF c) {
    return static_cast<BYTE>(c >> 16);
}

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSELAST = 0x0209;
inline constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE's wParam.
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;

// Mouse messages' wParam: the buttons and keys held down.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_SYSCOMMAND's wParam; the low four bits are the system's own.
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;

// Virtual-key codes. The digit and letter keys are their characters, '0' to
// '9' and 'A' to 'Z'.
inline constexpr WPARAM VK_LBUTTON = 0x01;
inline constexpr WPARAM VK_RBUTTON = 0x02;
inline constexpr WPARAM VK_CANCEL = 0x03;
inline constexpr WPARAM VK_MBUTTON = 0x04;
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_CLEAR = 0x0C;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_CAPITAL = 0x14;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_HELP = 0x2F;
inline constexpr WPARAM VK_NUMPAD0 = 0x60;
inline constexpr WPARAM VK_NUMPAD9 = 0x69;
inline constexpr WPARAM VK_MULTIPLY = 0x6A;
inline constexpr WPARAM VK_ADD = 0x6B;
inline constexpr WPARAM VK_SUBTRACT = 0x6D;
inline constexpr WPARAM VK_DECIMAL = 0x6E;
inline constexpr WPARAM VK_DIVIDE = 0x6F;
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F2 = 0x71;
inline constexpr WPARAM VK_F3 = 0x72;
inline constexpr WPARAM VK_F4 = 0x73;
inline constexpr WPARAM VK_F5 = 0x74;
inline constexpr WPARAM VK_F6 = 0x75;
inline constexpr WPARAM VK_F7 = 0x76;
inline constexpr WPARAM VK_F8 = 0x77;
inline constexpr WPARAM VK_F9 = 0x78;
inline constexpr WPARAM VK_F10 = 0x79;
inline constexpr WPARAM VK_F11 = 0x7A;
inline constexpr WPARAM VK_F12 = 0x7B;
inline constexpr WPARAM VK_NUMLOCK = 0x90;
inline constexpr WPARAM VK_SCROLL = 0x91;
// The punctuation keys of the US keyboard.
inline constexpr WPARAM VK_OEM_1 = 0xBA;       // ; :
inline constexpr WPARAM VK_OEM_PLUS = 0xBB;    // = +
inline constexpr WPARAM VK_OEM_COMMA = 0xBC;   // , <
inline constexpr WPARAM VK_OEM_MINUS = 0xBD;   // - _
inline constexpr WPARAM VK_OEM_PERIOD = 0xBE;  // . >
inline constexpr WPARAM VK_OEM_2 = 0xBF;       // / ?
inline constexpr WPARAM VK_OEM_3 = 0xC0;       // ` ~
inline constexpr WPARAM VK_OEM_4 = 0xDB;       // [ {
inline constexpr WPARAM VK_OEM_5 = 0xDC;       // \ |
inline constexpr WPARAM VK_OEM_6 = 0xDD;       // ] }
inline constexpr WPARAM VK_OEM_7 = 0xDE;       // ' "

// Dialog and message box answers.
inline constexpr int16_t IDOK = 1;
inline constexpr int16_t IDCANCEL = 2;
inline constexpr int16_t IDABORT = 3;
inline constexpr int16_t IDRETRY = 4;
inline constexpr int16_t IDIGNORE = 5;
inline constexpr int16_t IDYES = 6;
inline constexpr int16_t IDNO = 7;

// MessageBox styles: the buttons, the icon, the default button, the modality.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Window styles: the same values resource scripts use.
using ovira::resources::WS_BORDER;
using ovira::resources::WS_CAPTION;
using ovira::resources::WS_CHILD;
using ovira::resources::WS_CLIPCHILDREN;
using ovira::resources::WS_CLIPSIBLINGS;
using ovira::resources::WS_DISABLED;
using ovira::resources::WS_DLGFRAME;
using ovira::resources::WS_GROUP;
using ovira::resources::WS_HSCROLL;
using ovira::resources::WS_MAXIMIZE;
using ovira::resources::WS_MAXIMIZEBOX;
using ovira::resources::WS_MINIMIZE;
using ovira::resources::WS_MINIMIZEBOX;
using ovira::resources::WS_OVERLAPPED;
using ovira::resources::WS_OVERLAPPEDWINDOW;
using ovira::resources::WS_POPUP;
using ovira::resources::WS_POPUPWINDOW;
using ovira::resources::WS_SYSMENU;
using ovira::resources::WS_TABSTOP;
using ovira::resources::WS_THICKFRAME;
using ovira::resources::WS_VISIBLE;
using ovira::resources::WS_VSCROLL;
// A dialog's frame: no small icon in its caption.
using ovira::resources::DS_MODALFRAME;

// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

inline constexpr int16_t CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// ShowWindow.
inline constexpr int16_t SW_HIDE = 0;
inline constexpr int16_t SW_SHOWNORMAL = 1;
inline constexpr int16_t SW_NORMAL = 1;
inline constexpr int16_t SW_SHOWMINIMIZED = 2;
inline constexpr int16_t SW_SHOWMAXIMIZED = 3;
inline constexpr int16_t SW_MAXIMIZE = 3;
inline constexpr int16_t SW_SHOWNOACTIVATE = 4;
inline constexpr int16_t SW_SHOW = 5;
inline constexpr int16_t SW_MINIMIZE = 6;
inline constexpr int16_t SW_SHOWMINNOACTIVE = 7;
inline constexpr int16_t SW_SHOWNA = 8;
inline constexpr int16_t SW_RESTORE = 9;

// WM_SIZE types.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int16_t cbClsExtra;
    int16_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int16_t cy, cx, y, x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

// GetVersion: Windows 95 reports 3.95 (0x5F03), Windows 3.1 reports 3.10 (0x0A03).
inline constexpr DWORD kVersionWindows95 = 0x5F03;
inline constexpr DWORD kVersionWindows31 = 0x0A03;

// WinExec error codes below 32.
inline constexpr UINT ERROR_FILE_NOT_FOUND_EXEC = 2;
