/*
 * Lets the monitor's dialogs share one way to open a help topic and one way to close.
 */
#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "monitor/monitor.h"
#include "platform/win16/winhelp.h"

namespace ovimon {

void OpenHelpTopic(DWORD context) {
    WinHelp(main_window, help_file_name, HELP_CONTEXT, context);
    // Records that help was requested, whatever WinHelp returns.
    help_used = 1;
}

void CloseMonitorDialog(HWND dialog, int16_t result) {
    dialogs::ApplyMarkup(dialog, dialogs::kMarkupRelease);
    dialogs::FinishDialog(dialog, result);
    dialogs::RefreshWaitCursor();
}

}  // namespace ovimon
