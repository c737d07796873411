// The message dialogs' one procedure and the way they are opened.

#include "dialogs/message_dialog.h"

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "platform/win16/dialog.h"
#include "platform/win16/user.h"
#include "platform/win16/winhelp.h"

namespace dialogs {

thread_local HINSTANCE message_instance = 0;
thread_local int16_t* help_used_flag = nullptr;
thread_local int16_t current_help_context = 0;
thread_local const char* pending_text = nullptr;

namespace {

// The buttons that may close a message dialog, and those that get the
// dialog font (Help among them).
constexpr int16_t kFontButtons[] = {1, 2, 3, 101, 102, 103};

bool ClosesDialog(WPARAM id) {
    return id == 1 || id == 2 || id == 101 || id == 102 || id == 103;
}

}  // namespace

void LinkMessageDialogs(HINSTANCE instance, int16_t* used_flag) {
    message_instance = instance;
    help_used_flag = used_flag;
}

int16_t ShowMessageDialog(const char* name, int16_t help_context) {
    current_help_context = help_context;
    return RunDialog(message_instance, name, MESSAGEPROC);
}

BOOL MESSAGEPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            BeginDialog(dialog, kFontButtons,
                        static_cast<int16_t>(sizeof kFontButtons / sizeof kFontButtons[0]));
            // Nothing is captured yet, so the text simply becomes the
            // static's own, and the capture below takes it.
            if (pending_text != nullptr) {
                SetMarkupText(dialog, kRunTimeTextId, pending_text);
                pending_text = nullptr;
            }
            ApplyMarkup(dialog, kMarkupCapture);
            return TRUE;
        case WM_COMMAND:
            if (wparam == static_cast<WPARAM>(kHelpButton)) {
                // The sign is kept when the context is widened.
                const HWND main_window = window_count > 0 ? window_stack[0] : HWND{0};
                WinHelp(main_window, kHelpFileName, HELP_CONTEXT,
                        static_cast<DWORD>(static_cast<int32_t>(current_help_context)));
                if (help_used_flag != nullptr) {
                    *help_used_flag = 1;
                }
                return FALSE;
            }
            if (ClosesDialog(wparam)) {
                ApplyMarkup(dialog, kMarkupRelease);
                FinishDialog(dialog, static_cast<int16_t>(wparam));
                // Closing lets Windows set the arrow; a wait from before
                // the dialog shows its hourglass again.
                RefreshWaitCursor();
                return TRUE;
            }
            return FALSE;
        case WM_PAINT:
            ApplyMarkup(dialog, kMarkupPaint);
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace dialogs
