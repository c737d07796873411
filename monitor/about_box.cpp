// The About box: the program line and the notice as mark-up, and the
// large logo shrunk by a whole divisor into the space between them.

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "monitor/monitor.h"
#include "platform/win16/dialog.h"

namespace ovimon {

namespace {

constexpr int16_t kLogoPlace = 100;
constexpr int16_t kButtons[] = {IDOK};

// The smallest d with width / d within the place, then, from that d on,
// the smallest with height / d within it too.
int32_t LogoDivisor(int32_t width, int32_t height, int32_t place_width, int32_t place_height) {
    // Width first: a 300 by 200 logo in a 120 by 40 place gets d = 3 here (300 / 3 = 100), then d
    // = 5 below (200 / 5 = 40), and is drawn 60 by 40. A negative place would keep the loop
    // running for ever, since the quotient never falls below 0; hence the test for a positive
    // size.
    int32_t d = 1;
    while (place_width > 0 && width / d > place_width) {
        ++d;
    }
    // Going on from the d found above cannot spoil the width, as a larger d only makes it smaller.
    while (place_height > 0 && height / d > place_height) {
        ++d;
    }
    return d;
}

void DrawLogo(HWND dialog) {
    const HWND place = GetDlgItem(dialog, kLogoPlace);
    if (place == 0 || logo_bitmap == 0) {
        return;
    }
    const HDC dc = GetDC(place);
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, logo_bitmap);
    SetMapMode(memory, GetMapMode(dc));

    BITMAP bm = {};
    GetObject(logo_bitmap, sizeof bm, &bm);
    // StretchBlt takes logical units, so the bitmap's pixel size is converted; the memory context
    // has the same mapping mode.
    POINT size = {bm.bmWidth, bm.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin = {0, 0};
    DPtoLP(memory, &origin, 1);

    RECT rect;
    GetWindowRect(place, &rect);
    POINT top_left = {rect.left, rect.top};
    POINT bottom_right = {rect.right, rect.bottom};
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect gives
    // screen ones.
    ScreenToClient(dialog, &top_left);
    ScreenToClient(dialog, &bottom_right);
    const int32_t d = LogoDivisor(bm.bmWidth, bm.bmHeight, bottom_right.x - top_left.x,
                                  bottom_right.y - top_left.y);
    const auto width = static_cast<int16_t>(bm.bmWidth / d);
    const auto height = static_cast<int16_t>(bm.bmHeight / d);
    // The place shrinks to the logo around its own centre. The next paint measures the shrunk
    // place, gets the same size again and leaves it where it is.
    MoveWindow(place, static_cast<int16_t>((top_left.x + bottom_right.x - width) / 2),
               static_cast<int16_t>((top_left.y + bottom_right.y - height) / 2), width, height,
               FALSE);
    StretchBlt(dc, 0, 0, width, height, memory, origin.x, origin.y, size.x, size.y, SRCCOPY);

    // The logo outlives this paint, so it is taken out of the context before that is deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(place, dc);
}

}  // namespace

BOOL ABOUTTSPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            dialogs::BeginDialog(dialog, kButtons, 1);
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
            return TRUE;
        case WM_COMMAND:
            // Esc arrives as IDCANCEL, though OK is the only button.
            if (wparam == static_cast<WPARAM>(IDOK) || wparam == static_cast<WPARAM>(IDCANCEL)) {
                CloseMonitorDialog(dialog, static_cast<int16_t>(wparam));
                return TRUE;
            }
            return FALSE;
        case WM_PAINT:
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupPaint);
            DrawLogo(dialog);
            // FALSE leaves the message to the default handling, which validates the window;
            // otherwise WM_PAINT would keep coming.
            return FALSE;
        default:
            return FALSE;
    }
}

void ShowAboutBox() {
    (void)dialogs::RunDialog(instance, "ABOUTTS", ABOUTTSPROC);
}

}  // namespace ovimon
