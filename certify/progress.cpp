// The certify window: a framed bar that fills with the run, and the
// percentage under it.

#include "certify/certify.h"
#include "certify/certify_state.h"
#include "dialogs/helpers.h"
#include "platform/win16/windows.h"

namespace certify {

namespace {

void DrawProgressOn(HDC dc, int32_t percentage) {
    FrameRect(dc, &bar_rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const HGDIOBJ previous = SelectObject(dc, bar_brush);
    const int32_t width = static_cast<int32_t>(bar_rect.right - bar_rect.left) * percentage / 100;
    Rectangle(dc, bar_rect.left, bar_rect.top, static_cast<int16_t>(bar_rect.left + width),
              bar_rect.bottom);
    SelectObject(dc, previous);

    char text[16];
    wsprintf(text, "%ld%%", percentage);
    const COLORREF background = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    RECT rect = text_rect;
    DrawText(dc, text, -1, &rect, DT_CENTER | DT_VCENTER);
    SetBkColor(dc, background);
}

}  // namespace

void DrawProgress(int32_t percentage) {
    const HDC dc = GetDC(certify_window);
    DrawProgressOn(dc, percentage);
    ReleaseDC(certify_window, dc);
}

LRESULT CERTPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            dialogs::CenterWindow(GetDesktopWindow(), window);
            dialogs::PushWindow(window);
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            DrawProgressOn(dc, last_percentage);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace certify
