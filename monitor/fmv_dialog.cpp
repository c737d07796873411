// The FMV dialog: shows whether the monitored drive's full-motion-video
// mode is on and switches it. A click takes effect at once on a drive of
// the Windows driver and goes into the profile in every case; on a drive
// of the DOS device the mode waits for the next start, so closing the
// dialog rewrites CONFIG.SYS.

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "driverlink/driverlink.h"
#include "fmv/fmv.h"
#include "monitor/monitor.h"
#include "platform/win16/dialog.h"
#include "platform/win16/gdi_wsprintf.h"
#include "platform/win16/winhelp.h"

namespace ovimon {

namespace {

constexpr int16_t kOnButton = 1400;
constexpr int16_t kOffButton = 1401;
constexpr int16_t kOnPicture = 1402;
constexpr int16_t kOffPicture = 1403;
constexpr int16_t kHelpButton = 3;
constexpr int16_t kFontButtons[] = {IDOK, kHelpButton};
constexpr DWORD kHelpContext = 251;

constexpr uint16_t kOnHighWord = 260;
constexpr uint16_t kOnLowWord = 35;

thread_local int32_t opening_value = 0;
thread_local int16_t initial_selection = kOffButton;
thread_local int16_t current_selection = kOffButton;

// Both 0 and 0xFFFF in the low word show as off, so a failed read (-1)
// does too.
bool ShowsOn(int32_t value) {
    const auto low = static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF);
    return low != 0 && low != 0xFFFF;
}

void SetParameter(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    driverlink::set_fmv_parameter(monitored_drive, static_cast<uint16_t>(bits & 0xFFFF),
                                  static_cast<uint16_t>(bits >> 16));
}

void WriteProfile(int32_t value) {
    char text[16];
    wsprintf(text, "%ld", value);
    WritePrivateProfileString("Init", "FMV", text, "ovira95.ini");
}

// The picture goes through the control's own context, so the control cuts
// what does not fit.
void DrawBitmap(HDC dc, HBITMAP bitmap, int16_t x, int16_t y) {
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP bm = {};
    GetObject(bitmap, sizeof bm, &bm);
    POINT size = {bm.bmWidth, bm.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin = {0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, static_cast<int16_t>(size.x), static_cast<int16_t>(size.y), memory,
           static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y), SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void DrawPicture(HWND dialog, int16_t id, HBITMAP bitmap) {
    const HWND place = GetDlgItem(dialog, id);
    if (place == 0 || bitmap == 0) {
        return;
    }
    const HDC dc = GetDC(place);
    DrawBitmap(dc, bitmap, 0, 0);
    ReleaseDC(place, dc);
}

void Open(HWND dialog) {
    opening_value = driverlink::read_fmv_parameter(monitored_drive);
    const bool on = ShowsOn(opening_value);
    SendDlgItemMessage(dialog, kOnButton, BM_SETCHECK, on ? 1 : 0, 0);
    SendDlgItemMessage(dialog, kOffButton, BM_SETCHECK, on ? 0 : 1, 0);
    initial_selection = on ? kOnButton : kOffButton;
    current_selection = initial_selection;
    dialogs::BeginDialog(dialog, kFontButtons, 2);
    dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
}

void Switch(HWND dialog) {
    dialogs::BeginWaitCursor();
    if (SendDlgItemMessage(dialog, kOnButton, BM_GETCHECK, 0, 0) != 0) {
        SetParameter(static_cast<int32_t>(uint32_t{kOnHighWord} << 16 | kOnLowWord));
        WriteProfile(static_cast<int32_t>(uint32_t{kOnHighWord} << 16 | kOnLowWord));
        current_selection = kOnButton;
    } else {
        SetParameter(0);
        WriteProfile(0);
        current_selection = kOffButton;
    }
    dialogs::EndWaitCursor();
}

// OK, and Escape after it has put the driver back: a drive of the DOS
// device gets its CONFIG.SYS line for the mode chosen last.
void Close(HWND dialog, int16_t id) {
    if (driverlink::acceleration_state(monitored_drive) == 2) {
        fmv::RewriteConfigSys(monitored_drive, current_selection == kOnButton ? TRUE : FALSE);
    }
    dialogs::ApplyMarkup(dialog, dialogs::kMarkupRelease);
    dialogs::FinishDialog(dialog, id);
}

}  // namespace

BOOL FMVPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            Open(dialog);
            return TRUE;
        case WM_PAINT:
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupPaint);
            DrawPicture(dialog, kOnPicture, fmv1_bitmap);
            DrawPicture(dialog, kOffPicture, fmv2_bitmap);
            return FALSE;
        case WM_COMMAND:
            switch (static_cast<int16_t>(wparam)) {
                case kOnButton:
                case kOffButton:
                    Switch(dialog);
                    return FALSE;
                case kHelpButton:
                    OpenHelpTopic(kHelpContext);
                    return FALSE;
                case IDCANCEL:
                    if (current_selection != initial_selection) {
                        dialogs::BeginWaitCursor();
                        SetParameter(opening_value);
                        dialogs::EndWaitCursor();
                    }
                    Close(dialog, IDCANCEL);
                    return TRUE;
                case IDOK:
                    Close(dialog, IDOK);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

void RunFmvDialog() {
    const FARPROC thunk = MakeProcInstance(reinterpret_cast<FARPROC>(FMVPROC), instance);
    (void)DialogBox(instance, "TS_FMV", main_window, thunk);
    FreeProcInstance(thunk);
}

}  // namespace ovimon
