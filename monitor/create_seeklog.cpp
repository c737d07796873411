// Creating a Seeklog: the acceleration file on a fixed drive, page 1 (the
// drive that holds the disc), the disc's tag in the driver, page 2 (the
// title), then Ovirec in manual mode on the current directory.

#include <cstdio>
#include <cstring>

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "dialogs/message_dialog.h"
#include "driverlink/driverlink.h"
#include "monitor/monitor.h"
#include "monitor/seeklogs.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/winhelp.h"
#include "seeklog/disc_signature.h"

namespace ovimon {

namespace {

constexpr int16_t kDriveCombo = 808;
constexpr int16_t kNameEdit = 809;
constexpr int16_t kBack = 15;
constexpr int16_t kPage1Buttons[] = {IDOK, IDCANCEL, 3};
constexpr int16_t kPage2Controls[] = {kNameEdit, IDOK, kBack, 3};
constexpr DWORD kOneDriveContext = 247;
constexpr DWORD kDrivesContext = 248;
constexpr DWORD kNameContext = 249;
constexpr int16_t kTitleChars = 32;

// Holds 14 characters and the terminator at most, as in D:\DVIRA10.KWZ. FindAccelerationPath fills
// it and StartMaker passes it on.
thread_local char acceleration_path[16];
// Eight hex digits, ".QVX" and the terminator take exactly 13 bytes.
thread_local char output_name[13];
// Set between the two pages and read by StartMaker; 0 means no tag and keeps page 2 from opening.
thread_local int16_t disc_tag = 0;
// Points into catalogue at the entry matching the disc, or is null when none does. Page 2 takes
// its suggested title from it.
thread_local const CatalogueEntry* default_entry = nullptr;

// Drives are numbered from 0 for A, so 3 is D. The result 0 stands for no CD-ROM drive in the
// searched range.
int16_t FirstCdromDrive() {
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (driverlink::is_cdrom_drive(d) != 0) {
            return d;
        }
    }
    return 0;
}

// "%c:\%cVIRA10.QVX" when the DOS device serves the machine's CD-ROM
// drive, "%c:\%cVIRA10.KWZ" otherwise, on the first fixed drive that has it.
bool FindAccelerationPath() {
    const char* extension = driverlink::acceleration_state(FirstCdromDrive()) == 2 ? "QVX" : "KWZ";
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (GetDriveType(d) != DRIVE_FIXED) {
            continue;
        }
        std::snprintf(acceleration_path, sizeof acceleration_path, "%c:\\%cVIRA10.%s", 'A' + d,
                      'A' + d, extension);
        // The file is opened only to learn whether it exists. On success acceleration_path keeps
        // the path just tried, which is why the search stops at the first hit.
        crt::FILE* file = crt::fopen(acceleration_path, "rb");
        if (file != nullptr) {
            crt::fclose(file);
            return true;
        }
    }
    return false;
}

// Takes the trailing blanks off, keeping at least the first character.
void TrimTrailingBlanks(char* text) {
    // An empty text is left alone, and one made only of blanks keeps a single blank.
    for (size_t n = std::strlen(text); n > 1 && text[n - 1] == ' '; --n) {
        text[n - 1] = '\0';
    }
}

// Builds Ovirec's command line from the title, acceleration file, output name, slot count and disc
// tag, in that order. It reads the edit control, so it must run before the dialog is closed.
void StartMaker(HWND dialog) {
    char command[128] = "ovirec manual ";
    char title[kTitleChars];
    GetDlgItemText(dialog, kNameEdit, title, sizeof title);
    TrimTrailingBlanks(title);
    // Ovirec's command line is blank-separated; it turns these back.
    for (char* c = title; *c != '\0'; ++c) {
        // Runs after the trim, so only inner blanks are turned: "MY GAME  " becomes MY\GAME and
        // stays one argument.
        if (*c == ' ') {
            *c = '\\';
        }
    }
    std::strcat(command, title);
    // Refreshed for the chosen drive, because the statistics are shared and the chart's sampling
    // fills them for monitored_drive.
    driverlink::refresh_statistics(current_drive);
    char rest[64];
    // The prefix is 14 characters, the title at most 31 and this part at most 63, so the whole
    // line, 108 characters, fits command's 128 bytes.
    std::snprintf(rest, sizeof rest, " %s %s %ld %d", acceleration_path, output_name,
                  static_cast<long>(driverlink::statistics.slot_count), int{disc_tag});
    std::strcat(command, rest);
    if (WinExec(command, SW_SHOW) < 32) {
        MessageBox(0, "Could not find or run OVIREC", "Error", MB_OK);
    }
}

// Sector 16 of the current drive, asked for again until it reads or the
// user cancels; the disc's tag, or 0 when the driver holds none of it.
int16_t FindDiscTag() {
    uint32_t signature = 0;
    while (!ReadDiscSignature(current_drive, &signature)) {
        if (dialogs::ShowMessageDialog("M_22", 129) == IDCANCEL) {
            return 0;
        }
    }
    // Tags run from 1 to 254, which leaves 0 free to mean none. The signatures are compared
    // through same_identifier, not for plain equality.
    for (int16_t t = 1; t <= 254; ++t) {
        const auto kept = static_cast<uint32_t>(driverlink::tag_signature(current_drive, t));
        if (seeklog::same_identifier(kept, signature)) {
            std::snprintf(output_name, sizeof output_name, "%lX.QVX",
                          static_cast<unsigned long>(seeklog::disc_identifier(signature)));
            BuildCatalogue();
            // Cleared before the search, so that going back and changing the disc cannot leave the
            // previous disc's title as the suggestion.
            default_entry = nullptr;
            for (uint16_t i = 0; i < catalogue_count; ++i) {
                if (seeklog::same_identifier(catalogue[i].identifier, signature)) {
                    default_entry = &catalogue[i];
                    break;
                }
            }
            return t;
        }
    }
    return 0;
}

}  // namespace

// Page 1 leaves its answer in current_drive, which FindDiscTag and StartMaker then use. The drive
// list is touched only when there is more than one CD-ROM drive, the same test by which
// CreateSeeklog picks the template.
BOOL SAVEPROC1(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            dialogs::BeginDialog(dialog, kPage1Buttons, 3);
            if (CountCdromDrives() > 1) {
                SendDlgItemMessage(dialog, kDriveCombo, CB_RESETCONTENT, 0, 0);
                for (int16_t d = driverlink::kFirstSearchedDrive;
                     d <= driverlink::kLastSearchedDrive; ++d) {
                    if (driverlink::is_cdrom_drive(d) == 0) {
                        continue;
                    }
                    char text[4];
                    std::snprintf(text, sizeof text, "%c:", 'A' + d);
                    const LRESULT item =
                        SendDlgItemMessage(dialog, kDriveCombo, CB_ADDSTRING, 0, PtrToLParam(text));
                    // The drive number travels with the item, so OK can read it back without
                    // relying on the list position or parsing the letter.
                    SendDlgItemMessage(dialog, kDriveCombo, CB_SETITEMDATA,
                                       static_cast<WPARAM>(item), d);
                }
                // Selecting the first item means OK finds a valid selection even if the user never
                // opens the list.
                SendDlgItemMessage(dialog, kDriveCombo, CB_SETCURSEL, 0, 0);
            }
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
            return TRUE;
        case WM_PAINT:
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupPaint);
            // FALSE leaves the message to the dialog manager, whose default handling validates the
            // window.
            return FALSE;
        case WM_COMMAND:
            switch (wparam) {
                case IDOK:
                    if (CountCdromDrives() > 1) {
                        const LRESULT item =
                            SendDlgItemMessage(dialog, kDriveCombo, CB_GETCURSEL, 0, 0);
                        current_drive = static_cast<int16_t>(SendDlgItemMessage(
                            dialog, kDriveCombo, CB_GETITEMDATA, static_cast<WPARAM>(item), 0));
                    } else {
                        // With a single drive there is nothing to choose, so the first one found
                        // is taken.
                        current_drive = FirstCdromDrive();
                    }
                    CloseMonitorDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    CloseMonitorDialog(dialog, IDCANCEL);
                    return TRUE;
                case 3:
                    OpenHelpTopic(CountCdromDrives() > 1 ? kDrivesContext : kOneDriveContext);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

BOOL SAVEPROC2(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: {
            dialogs::BeginDialog(dialog, kPage2Controls, 4);
            char title[kTitleChars + 1] = "Enter Name Here!";
            if (default_entry != nullptr) {
                // The copy takes all 32 title characters, so the terminator has to be added in the
                // extra byte before the trim can measure the text.
                std::memcpy(title, default_entry->title, kTitleChars);
                title[kTitleChars] = '\0';
                TrimTrailingBlanks(title);
            }
            SetDlgItemText(dialog, kNameEdit, title);
            // A selection from 0 to 0xFFFF covers the whole text, so typing replaces the
            // suggestion.
            SendDlgItemMessage(dialog, kNameEdit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
            return TRUE;
        }
        case WM_PAINT:
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupPaint);
            return FALSE;
        case WM_COMMAND:
            switch (wparam) {
                case IDOK:
                    StartMaker(dialog);
                    CloseMonitorDialog(dialog, IDOK);
                    return TRUE;
                case kBack:
                case IDCANCEL:
                    // Back and Cancel close alike, but the button's own id is the dialog's result:
                    // 15 sends CreateSeeklog round to page 1 again, while IDCANCEL ends it.
                    CloseMonitorDialog(dialog, static_cast<int16_t>(wparam));
                    return TRUE;
                case 3:
                    OpenHelpTopic(kNameContext);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

// The acceleration file is looked for once, before any dialog, because StartMaker needs its path.
// Each pass of the loop then asks for the drive, finds the disc's tag and shows the title page.
void CreateSeeklog(HWND) {
    if (!FindAccelerationPath()) {
        MessageBox(0, "Failed to locate acceleration file!", "Error", MB_OK);
        return;
    }
    for (;;) {
        const char* page1 = CountCdromDrives() > 1 ? "D_MAKE1_2" : "D_MAKE1_1";
        if (dialogs::RunDialog(instance, page1, SAVEPROC1) != IDOK) {
            return;
        }
        // Done again on every pass, since the user may have gone back to pick another drive or
        // change the disc. A result of 0, whether cancelled or not found, ends the command.
        disc_tag = FindDiscTag();
        if (disc_tag == 0) {
            return;
        }
        // Only Back repeats the loop. After OK the page has already started Ovirec, so nothing is
        // left to do here.
        if (dialogs::RunDialog(instance, "D_MAKE2", SAVEPROC2) != kBack) {
            return;
        }
    }
}

}  // namespace ovimon
