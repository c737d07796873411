// The acceleration-file dialog: the current file, the free space of each
// fixed drive, and a choice of drive and size for a new, empty file. OK
// writes it and asks to restart the machine, since the driver takes up its
// file only when it loads; Cancel changes nothing.

#include <cstring>

#include "driverlink/driverlink.h"
#include "platform/win16/windows.h"
#include "setup/accel_file.h"
#include "setup/setup.h"

namespace ovinst95 {

namespace {

constexpr int16_t kCurrentText = 200;
constexpr int16_t kFreeList = 201;
constexpr int16_t kDriveCombo = 202;
constexpr int16_t kSizeList = 203;
constexpr int16_t kSlotsText = 204;

// The dialog procedure is given no pointer to its data, so the helpers share this one record.
// RunFileDialog fills the extension and the drives, FindCurrentFile the two current_ fields, and
// ListSizes rebuilds the sizes whenever the drive changes.
struct FileDialogState {
    const char* extension;
    // The index the combo reports is used directly as an index here, so ListDrives has to add its
    // entries in this order and skip none.
    int16_t drives[driverlink::kDrives];  // the fixed drives, by combo index
    int16_t drive_count;
    WORD sizes_mb[kSizeCount];  // the sizes that fit, by list index
    int16_t size_count;
    int16_t current_drive;  // -1: no file
    // Set together with current_drive: -1 when there is no file, while 0 would still count as a
    // file.
    int32_t current_bytes;
};
thread_local FileDialogState state = {};

// Takes the first drive in search order that has a file; files on later drives are not looked at.
// Any negative answer counts as "no file here". The result has to stand before the dialog opens,
// because filling its controls reads it.
void FindCurrentFile() {
    state.current_drive = -1;
    state.current_bytes = -1;
    for (int16_t i = 0; i < state.drive_count; ++i) {
        const int32_t bytes = driverlink::find_acceleration_file(state.drives[i], state.extension);
        if (bytes >= 0) {
            state.current_drive = state.drives[i];
            state.current_bytes = bytes;
            return;
        }
    }
}

void ShowCurrentFile(HWND dialog) {
    char text[120];
    if (state.current_drive < 0) {
        wsprintf(text, "none");
    } else {
        const char letter = static_cast<char>('A' + state.current_drive);
        // Adding 524288, half a megabyte, before the division rounds to the nearest megabyte:
        // 1,572,864 bytes (1.5 MB) become 2,097,152 and show as 2 MB. The drive letter goes in
        // twice because it also begins the file's name: drive 2 with QVX gives C:\CVIRA10.QVX.
        wsprintf(text, "%c:\\%cVIRA10.%s, %ld MB, %ld slots", letter, letter, state.extension,
                 (state.current_bytes + 524288) / 1048576,
                 driverlink::slot_count(state.current_bytes));
    }
    SetDlgItemText(dialog, kCurrentText, text);
}

// Fills the list and the combo in one pass and selects the drive that holds the current file, or
// the first fixed drive when there is none. It has to run before ListSizes, which reads the
// combo's selection.
void ListDrives(HWND dialog) {
    char text[60];
    int16_t selected = 0;
    for (int16_t i = 0; i < state.drive_count; ++i) {
        const int16_t d = state.drives[i];
        // This division cuts off instead of rounding, so 1,900,000 free bytes show as 1 MB and the
        // figure never promises more than there is.
        wsprintf(text, "%c:  %ld MB free", 'A' + d, FreeBytes(d) / 1048576);
        SendDlgItemMessage(dialog, kFreeList, LB_ADDSTRING, 0, PtrToLParam(text));
        wsprintf(text, "%c:", 'A' + d);
        SendDlgItemMessage(dialog, kDriveCombo, CB_ADDSTRING, 0, PtrToLParam(text));
        if (d == state.current_drive) {
            selected = i;
        }
    }
    SendDlgItemMessage(dialog, kDriveCombo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int16_t ChosenDrive(HWND dialog) {
    // With nothing selected the combo answers CB_ERR, which is -1; the range check turns that into
    // the -1 the callers test for.
    const auto i =
        static_cast<int16_t>(SendDlgItemMessage(dialog, kDriveCombo, CB_GETCURSEL, 0, 0));
    return i >= 0 && i < state.drive_count ? state.drives[i] : -1;
}

int16_t ChosenSize(HWND dialog) {
    const auto i = static_cast<int16_t>(SendDlgItemMessage(dialog, kSizeList, LB_GETCURSEL, 0, 0));
    return i >= 0 && i < state.size_count ? static_cast<int16_t>(state.sizes_mb[i]) : -1;
}

void ShowSlots(HWND dialog) {
    char text[120];
    const int16_t mb = ChosenSize(dialog);
    // The empty list is tested first, because ChosenSize gives -1 both when no size fits and when
    // none is selected yet.
    if (state.size_count == 0) {
        wsprintf(text, "There is no room for an acceleration file on this drive.");
    } else if (mb < 0) {
        wsprintf(text, "Choose a size.");
    } else {
        wsprintf(text, "%d MB: %ld slots, %ld bytes.", mb, DWORD{WORD(mb)} * kSlotsPerMb,
                 AccelerationFileBytes(DWORD{WORD(mb)} * kSlotsPerMb));
    }
    SetDlgItemText(dialog, kSlotsText, text);
    EnableWindow(GetDlgItem(dialog, IDOK), mb > 0 ? TRUE : FALSE);
}

// The sizes whose file fits the drive's free space as it is: the new file
// is written beside the old one before it takes its place.
void ListSizes(HWND dialog) {
    // The list box and sizes_mb are emptied together and then grow in step, so that a list index
    // keeps naming the same size in both.
    SendDlgItemMessage(dialog, kSizeList, LB_RESETCONTENT, 0, 0);
    state.size_count = 0;
    const int16_t drive = ChosenDrive(dialog);
    const int32_t free_bytes = drive < 0 ? -1 : FreeBytes(drive);
    int16_t selected = -1;
    char text[20];
    for (const WORD mb : kSizesMb) {
        const DWORD slots = DWORD{mb} * kSlotsPerMb;
        // The negative case must come first: -1 cast to DWORD is 4,294,967,295, and then every
        // size would seem to fit.
        if (free_bytes < 0 || AccelerationFileBytes(slots) > static_cast<DWORD>(free_bytes)) {
            continue;
        }
        wsprintf(text, "%u MB", mb);
        SendDlgItemMessage(dialog, kSizeList, LB_ADDSTRING, 0, PtrToLParam(text));
        // Preselects the size with exactly as many slots as the current file, whichever drive is
        // chosen. If none matches, selected stays -1.
        if (state.current_bytes >= 0 &&
            driverlink::slot_count(state.current_bytes) == static_cast<int32_t>(slots)) {
            selected = state.size_count;
        }
        state.sizes_mb[state.size_count++] = mb;
    }
    // An index of -1 clears the selection, and OK then stays disabled until the user picks a size.
    // Setting the selection by message sends no LBN_SELCHANGE, so ShowSlots is called directly.
    SendDlgItemMessage(dialog, kSizeList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    ShowSlots(dialog);
}

// Writes the file; TRUE when it is in place.
BOOL MakeFile(HWND dialog) {
    const int16_t drive = ChosenDrive(dialog);
    const int16_t mb = ChosenSize(dialog);
    if (drive < 0 || mb <= 0) {
        return FALSE;
    }
    SetCursor(LoadCursor(0, IDC_WAIT));
    const int16_t made =
        MakeAccelerationFile(drive, state.extension, DWORD{WORD(mb)} * kSlotsPerMb);
    SetCursor(LoadCursor(0, IDC_ARROW));
    char text[200];
    // Only these two results count as failures; any other value is taken as success and closes the
    // dialog.
    if (made == kNoRoom) {
        wsprintf(text,
                 "The new acceleration file does not fit on drive %c:. "
                 "The old file is unchanged.",
                 'A' + drive);
    } else if (made == kReplaceFailed) {
        wsprintf(text,
                 "The new acceleration file could not take the old one's place on "
                 "drive %c:. The old file is unchanged.",
                 'A' + drive);
    } else {
        return TRUE;
    }
    MessageBox(dialog, text, "Error", MB_OK);
    // The free space is read again after a failure, so the list shows what fits now. FALSE keeps
    // the dialog open for another try.
    ListSizes(dialog);
    return FALSE;
}

BOOL FILEPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            // ListSizes comes last, since it depends on the drive ListDrives has just selected;
            // selecting it by message raises no CBN_SELCHANGE that would do the work.
            ShowCurrentFile(dialog);
            ListDrives(dialog);
            ListSizes(dialog);
            return TRUE;
        case WM_COMMAND:
            // In 16-bit Windows wparam is the control's id and the high word of lparam its
            // notification code.
            if (wparam == static_cast<WPARAM>(kDriveCombo) && HIWORD(lparam) == CBN_SELCHANGE) {
                ListSizes(dialog);
                return TRUE;
            }
            if (wparam == static_cast<WPARAM>(kSizeList) && HIWORD(lparam) == LBN_SELCHANGE) {
                ShowSlots(dialog);
                return TRUE;
            }
            if (wparam == static_cast<WPARAM>(IDOK)) {
                if (MakeFile(dialog)) {
                    EndDialog(dialog, IDOK);
                }
                return TRUE;
            }
            if (wparam == static_cast<WPARAM>(IDCANCEL)) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

// The extension is kept as a pointer, not copied, so the caller's text must live until this
// returns; ovinst95_main passes a local array that does.
void RunFileDialog(const char* extension) {
    state = FileDialogState{};
    state.extension = extension;
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (GetDriveType(d) == DRIVE_FIXED) {
            state.drives[state.drive_count++] = d;
        }
    }
    FindCurrentFile();
    if (state.drive_count == 0) {
        MessageBox(main_window, "This computer has no fixed drive for an acceleration file.",
                   kCaption, MB_OK);
        return;
    }
    // The procedure instance must outlive the dialog. DialogBox is modal and returns only after
    // the dialog has closed, so it can be freed straight afterwards.
    const FARPROC proc = MakeProcInstance(reinterpret_cast<FARPROC>(FILEPROC), instance);
    const int16_t result = DialogBox(instance, "ACCELFILE", main_window, proc);
    FreeProcInstance(proc);
    // Cancel ends here, and so does -1, DialogBox's answer when the dialog could not be created:
    // without a new file there is no reason to restart.
    if (result != IDOK) {
        return;
    }
    if (MessageBox(main_window,
                   "The new acceleration file is ready. The cache takes it up when the "
                   "computer starts again.\n\nRestart the computer now?",
                   kCaption, MB_YESNO) == IDYES) {
        ExitWindows(EW_REBOOTSYSTEM, 0);
    }
}

}  // namespace ovinst95
