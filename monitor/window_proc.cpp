// The main window's procedure: creation, the chart's messages, the menu,
// the timer, the end of a certification run and the window's end.

#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

LRESULT WNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            return CreateMainWindow(window);
        case WM_SIZE:
            // The size type is not looked at: a minimised window's client
            // size makes an empty chart until a usable size comes back.
            LayOutChart(window, static_cast<int16_t>(LOWORD(static_cast<DWORD>(lparam))),
                        static_cast<int16_t>(HIWORD(static_cast<DWORD>(lparam))));
            return 0;
        case WM_GETMINMAXINFO:
            SetMinimumTrackSize(LParamToPtr<MINMAXINFO>(lparam));
            return 0;
        case WM_PAINT:
            PaintChart(window);
            return 0;
        case WM_COMMAND:
            if (HandleCommand(window, wparam)) {
                return 0;
            }
            break;
        case WM_TIMER:
            Tick(window);
            return 0;
        case kCertificationDone:
            ShowCertificationResult(window);
            return 0;
        case WM_DESTROY:
            KillTimer(window, kTimerId);
            DeleteChartPens();
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace ovimon
