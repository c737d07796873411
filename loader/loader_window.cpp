/*
 * Creates the loader's window and paints it from g_loader, which the load loop updates between
 * messages. The look and the load order must be set before the window is created, since its first
 * paint uses both and divides by the count.
 */
#include "loader/loader_window.h"

#include "loader/loader_state.h"
#include "platform/win16/windows.h"
#include "progress/progress_window.h"

namespace ovipre {

BOOL RegisterLoaderClass(HINSTANCE instance, HBRUSH background) {
    return progress::RegisterProgressClass(instance, OVIPREPROC, kLoaderClass, "ovipre",
                                           background) != 0;
}

HWND CreateLoaderWindow(HINSTANCE instance, BOOL automatic) {
    const char* caption = automatic ? "Automatic Seeklog Loader" : "Seeklog Loader";
    const HWND window = progress::CreateProgressWindow(instance, kLoaderClass, caption);
    if (window != 0) {
        // The mode decides how the window shows, not the caller's show command.
        ShowWindow(window, automatic ? SW_MINIMIZE : SW_SHOW);
        // Paints at once, before the message loop reads its first sector.
        UpdateWindow(window);
    }
    return window;
}

LRESULT OVIPREPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_PAINT: {
            // BeginPaint validates the window; otherwise WM_PAINT would keep coming and the loop,
            // which loads only when no message waits, would stall.
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            DrawLoaderProgress(window, progress::kEmptyBar);
            DrawLoaderProgress(window, g_loader.last_percent);
            EndPaint(window, &paint);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

void DrawLoaderProgress(HWND window, int32_t percent) {
    // Three numbers of at most 11 characters make 62 with the fixed text, so 80 is enough.
    char text[80];
    wsprintf(text, "Loaded %ld of %ld sectors (%ld%% done).", g_loader.order.loaded,
             g_loader.order.count, LoadedPercentage(&g_loader.order));
    progress::DrawProgress(window, &g_loader.look, percent, text);
}

}  // namespace ovipre
