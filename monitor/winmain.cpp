// Ovimon's entry point: the class and the main window, the two modes of the
// command line, the message loop and the clean-up.

#include <cstring>

#include "certify/certify.h"
#include "dialogs/message_dialog.h"
#include "monitor/chart.h"
#include "monitor/monitor.h"
#include "monitor/ovimon.h"
#include "monitor/seeklogs.h"

namespace ovimon {

thread_local HINSTANCE instance = 0;
thread_local HWND main_window = 0;
thread_local HBRUSH background_brush = 0;
thread_local char help_file_name[12] = {};
thread_local int16_t help_used = 0;

namespace {

void RegisterMainClass(HINSTANCE hinstance) {
    WNDCLASS wc;
    std::memset(&wc, 0, sizeof wc);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hinstance;
    wc.hIcon = LoadIcon(hinstance, "minimized");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = background_brush;
    wc.lpszMenuName = "MyMenus";
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
}

// Normal mode: messages until the quit message, with the certification
// run pumped between them while one is in progress.
void RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        while (certify::certification_drive != 0) {
            RunCertificationStep();
        }
    }
}

}  // namespace

}  // namespace ovimon

int ovimon_main(HINSTANCE hinstance, HINSTANCE previous, char* command_line, int16_t show) {
    using namespace ovimon;
    std::strcpy(help_file_name, "OVIRA95.HLP");
    background_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (previous == 0) {
        RegisterMainClass(hinstance);
    }
    instance = hinstance;
    Ctl3dRegister(instance);
    Ctl3dAutoSubclass(instance);

    // Window creation runs the start-up checks; when one fails it has
    // posted the quit message, which ends the loop below at once.
    main_window =
        CreateWindow(kClassName, kWindowTitle,
                     WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                     CW_USEDEFAULT, CW_USEDEFAULT, 10, 10, 0, 0, instance, nullptr);

    char empty[1] = {'\0'};
    if (!IsCertifyCommand(command_line != nullptr ? command_line : empty)) {
        ShowWindow(main_window, show);
        UpdateWindow(main_window);
        RunMessageLoop();
        if (help_used != 0) {
            WinHelp(main_window, "", HELP_QUIT, 0);
        }
    } else {
        // A window whose start-up checks failed has said why; there is
        // nothing to certify with then.
        if (main_window != 0 && certify::StartCertification(1) >= 0) {
            while (certify::certification_drive != 0) {
                RunCertificationStep();
            }
            // A run ended by a quit request shows no result: the program
            // is ending.
            if (certify::quit_requested == 0) {
                if (certify::certification_failure_mask == 0) {
                    dialogs::ShowMessageDialog("M_224", 259);
                } else {
                    dialogs::ShowMessageDialog("M_223", 258);
                }
            }
        }
        if (main_window != 0) {
            DestroyWindow(main_window);
        }
    }

    Ctl3dUnregister(instance);
    DeleteChartBitmap();
    FreeCatalogue();
    DeleteObject(background_brush);
    UnregisterClass(kClassName, instance);
    return 0;
}
