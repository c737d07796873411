// Ovirec's window: a small frame with the progress bar and one line of
// text. Ovimon watches for its class to know that a maker is running.

#include "maker/maker.h"
#include "platform/win16/gdi.h"
#include "platform/win16/user.h"
#include "progress/progress_window.h"

namespace ovirec {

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
    return progress::RegisterProgressClass(instance, OVIRECPROC, kClassName, "ovirec",
                                           look.background_brush);
}

HWND CreateOvirecWindow(HINSTANCE instance) {
    return progress::CreateProgressWindow(instance, kClassName,
                                          automatic ? "Automatic Seeklog Maker" : "Seeklog Maker");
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
