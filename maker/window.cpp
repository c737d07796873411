// Ovirec's window: a small frame with the progress bar and one line of
// text. Ovimon watches for its class to know that a maker is running.

#include "maker/maker.h"
#include "platform/win16/gdi.h"
#include "platform/win16/user.h"

namespace ovirec {

namespace {

constexpr int16_t kWindowExtraBytes = 30;
constexpr int16_t kWindowWidth = 400;
constexpr int16_t kWindowHeight = 100;
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace

LRESULT OVIRECPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            // The optimizing pass draws for itself.
            if (!optimizing) {
                DrawOvirecProgress(progress::kEmptyBar);
                DrawOvirecProgress(last_percent);
            }
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

ATOM RegisterOvirecClass(HINSTANCE instance) {
    WNDCLASS wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = OVIRECPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = kWindowExtraBytes;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "ovirec");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = look.background_brush;
    // The program has no menu of that name, so the window has none.
    wc.lpszMenuName = "MyMenus";
    wc.lpszClassName = kClassName;
    return RegisterClass(&wc);
}

HWND CreateOvirecWindow(HINSTANCE instance) {
    const char* caption = automatic ? "Automatic Seeklog Maker" : "Seeklog Maker";
    return CreateWindow(kClassName, caption, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        kWindowWidth, kWindowHeight, 0, 0, instance, nullptr);
}

void DrawOvirecProgress(int32_t percent) {
    char text[80];
    if (optimizing) {
        wsprintf(text, "Optimizing Acceleration File...");
    } else {
        wsprintf(text, "Examined %ld of %ld sectors (%ld%% done).", examined, slot_count,
                 PercentExamined());
    }
    progress::DrawProgress(main_window, &look, percent, text);
}

}  // namespace ovirec
