#pragma once
// USER: windows, messages and timers of the 16-bit Windows interface.

#include "platform/win16/types.h"

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* class_name, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* class_name, WNDCLASS* out);
int16_t GetClassName(HWND window, char* buffer, int16_t size);
WORD GetClassWord(HWND window, int16_t offset);
WORD SetClassWord(HWND window, int16_t offset, WORD value);

HWND CreateWindow(const char* class_name, const char* title, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
HWND GetParent(HWND window);
HWND GetDesktopWindow();
HWND FindWindow(const char* class_name, const char* title);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam);
HTASK GetWindowTask(HWND window);

int16_t GetWindowText(HWND window, char* buffer, int16_t size);
int16_t GetWindowTextLength(HWND window);
void SetWindowText(HWND window, const char* text);
LONG GetWindowLong(HWND window, int16_t offset);
LONG SetWindowLong(HWND window, int16_t offset, LONG value);
WORD GetWindowWord(HWND window, int16_t offset);
WORD SetWindowWord(HWND window, int16_t offset, WORD value);
inline constexpr int16_t GWL_WNDPROC = -4;
inline constexpr int16_t GWL_STYLE = -16;
inline constexpr int16_t GWW_HINSTANCE = -6;
inline constexpr int16_t GWW_HWNDPARENT = -8;
inline constexpr int16_t GWW_ID = -12;

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void PostQuitMessage(int16_t exit_code);
void WaitMessage();

UINT SetTimer(HWND window, UINT id, UINT elapse_ms, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT id);

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);

// Pointers travel in lParam as 32-bit far-pointer tokens.
LPARAM PtrToLParam(const void* pointer);
void* LParamToVoidPtr(LPARAM lparam);
template <typename T>
T* LParamToPtr(LPARAM lparam) {
    return static_cast<T*>(LParamToVoidPtr(lparam));
}

// Position, size, visibility and painting state.
BOOL ShowWindow(HWND window, int16_t command);
BOOL MoveWindow(HWND window, int16_t x, int16_t y, int16_t width, int16_t height, BOOL repaint);
BOOL SetWindowPos(HWND window, HWND insert_after, int16_t x, int16_t y, int16_t width,
                  int16_t height, UINT flags);
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
void GetWindowRect(HWND window, RECT* rect);
void GetClientRect(HWND window, RECT* rect);
void ScreenToClient(HWND window, POINT* point);
void ClientToScreen(HWND window, POINT* point);
void AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
void UpdateWindow(HWND window);
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
HWND SetFocus(HWND window);
HWND GetFocus();
BOOL BringWindowToTop(HWND window);

// The mouse: SetCapture sends every mouse message to one window, wherever
// the mouse is, until ReleaseCapture.
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();
// Shift, Ctrl, Alt and the mouse buttons as they were when the program's
// last input message was made: the high bit (a negative value) while down.
int16_t GetKeyState(int16_t virtual_key);

// A modal box with a text, a caption, an icon (MB_ICONSTOP, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONINFORMATION) and buttons (MB_OK, MB_OKCANCEL,
// MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL, MB_ABORTRETRYIGNORE), owned by `owner`
// (0 for none), which is disabled while the box shows. The box is a dialog:
// a static of id -1 holds the text, one of id 20 the icon, and each button
// has the id it answers with. Returns the button chosen (IDOK, IDCANCEL,
// IDYES, IDNO ...), or 0 outside a task.
int16_t MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Resources named by number: the number travels in the pointer's low word.
inline const char* MAKEINTRESOURCE(uint16_t id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char* const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);

// Icons from the program's resources (instance 0: the system's own).
HICON LoadIcon(HINSTANCE instance, const char* name);
BOOL DrawIcon(HDC dc, int16_t x, int16_t y, HICON icon);
BOOL DestroyIcon(HICON icon);
// Cursors: the system's arrow, I-beam, hourglass and cross.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
