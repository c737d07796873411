// Window creation: the checks that refuse to run without Windows 95, the
// cache driver and an accelerated CD-ROM drive, then the chart, the window
// stack, the menu's check marks and the timer.

#include "certify/certify.h"
#include "dialogs/helpers.h"
#include "dialogs/message_dialog.h"
#include "driverlink/driverlink.h"
#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

thread_local HBITMAP fmv1_bitmap = 0;
thread_local HBITMAP fmv2_bitmap = 0;
thread_local HBITMAP logo_bitmap = 0;

namespace {

// A failed check: the box has no owner, since the window will not exist.
LRESULT Refuse(const char* text, const char* caption) {
    MessageBox(0, text, caption, MB_OK);
    PostQuitMessage(0);
    return -1;
}

}  // namespace

LRESULT CreateMainWindow(HWND window) {
    dialogs::CreateSharedFonts(window);
    driverlink::reset_inventory();
    driverlink::detect();
    if (driverlink::windows95_flag == 0) {
        return Refuse("We require Windows 95", "Wrong Version!");
    }
    driverlink::read_inventory();
    if ((driverlink::presence_flags &
         (driverlink::kWindowsDriverFound | driverlink::kDosDeviceFound)) == 0) {
        return Refuse("Ovira is not running!", "Error");
    }
    if (CountCdromDrives() == 0) {
        return Refuse("We could not find any CD-ROM drives!", "Error");
    }
    monitored_drive = ChooseMonitoredDrive();
    if (monitored_drive == 0) {
        return Refuse("Ovira is not properly installed.  Please run Ovira Setup", "Error");
    }

    // The FMV dialog and the About box show these; they stay loaded for
    // the program's life.
    fmv1_bitmap = LoadBitmap(instance, "fmv1");
    fmv2_bitmap = LoadBitmap(instance, "fmv2");
    logo_bitmap = LoadBitmap(instance, "logo");

    ClearChartState();
    MeasureChartLayout(window);
    CreateChartBitmap(window);
    FitWindowToChart(window);

    // The stack is still empty, so this centres on the desktop.
    dialogs::CenterWindow(dialogs::TopWindow(), window);
    dialogs::PushWindow(window);
    // The message dialogs' templates are ours, and their Help is ours to quit.
    dialogs::LinkMessageDialogs(instance, &help_used);
    certify::LinkCertification(instance, window, background_brush, &monitored_drive);

    CreateChartPens();
    ReadAutomaticFlags(window);

    SetTimer(window, kTimerId, kTimerPeriodMs, nullptr);
    // The first sample is taken now, before the window shows.
    SendMessage(window, WM_TIMER, 0, 0);
    return 0;
}

}  // namespace ovimon
