// The Load dialog D_SEEKLOG: the catalogue as a sorted list, the disc in
// the drive preselected and scrolled to the top, and the box that keeps a
// copy of a product-CD Seeklog on the hard disk.

#include <cstdio>
#include <cstring>

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "dialogs/message_dialog.h"
#include "monitor/monitor.h"
#include "monitor/seeklogs.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/selectors.h"
#include "platform/win16/winhelp.h"
#include "seeklog/disc_signature.h"

namespace ovimon {

thread_local int16_t current_drive = 0;

namespace {

constexpr int16_t kSaveBox = 801;
constexpr int16_t kList = 804;
constexpr int16_t kObtaining = 101;
constexpr DWORD kHelpContext = 105;
constexpr DWORD kObtainingContext = 214;
constexpr int16_t kButtons[] = {IDOK, 3, IDCANCEL};
constexpr WORD kSectorBytes = 2048;

thread_local DWORD sector_block = 0;

// Sector 16 into the dialog's DOS block, as Ovipre reads its sectors.
bool ReadBlockSignature(int16_t drive, uint32_t* signature) {
    REALMODECALL call = {};
    call.eax = 0x1508;
    call.ecx = static_cast<DWORD>(static_cast<WORD>(drive));
    call.es = HIWORD(sector_block);
    call.ebx = 0;
    call.esi = 0;
    call.edi = seeklog::kSignatureSector;
    call.edx = 1;
    if (SimulateRealModeInterrupt(0x2F, 0, &call) != 0 || (call.flags & 0x0001) != 0) {
        return false;
    }
    uint8_t sector[kSectorBytes];
    FarRead(MAKELP(LOWORD(sector_block), 0), 0, sector, kSectorBytes);
    *signature = seeklog::disc_signature(std::span<const uint8_t, kSectorBytes>(sector));
    return true;
}

// "%s%32.32s" of the prefix and the title, cut at 33 characters, and the
// blanks before the 33rd character taken off; a text of 32 characters
// ends at its 33rd place and keeps its blanks.
void DisplayText(const CatalogueEntry& entry, char* text) {
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%s%32.32s",
                  entry.source_flag == kOnProductCd ? "" : "*", entry.title);
    formatted[33] = '\0';
    for (int16_t i = 32; i >= 0 && formatted[i] == ' '; --i) {
        formatted[i] = '\0';
    }
    std::strcpy(text, formatted);
}

void FillList(HWND dialog) {
    BuildCatalogue();
    uint32_t match = 0;
    if (ReadBlockSignature(current_drive, &match)) {
        match = seeklog::disc_identifier(match);
    } else {
        match = 0;
    }
    int32_t matched = -1;
    int32_t first_match = -1;
    for (uint16_t i = 0; i < catalogue_count; ++i) {
        char text[64];
        DisplayText(catalogue[i], text);
        const LRESULT item = SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, PtrToLParam(text));
        if (item < 0) {
            continue;
        }
        SendDlgItemMessage(dialog, kList, LB_SETITEMDATA, static_cast<WPARAM>(item), i);
        // After the first match only an identifier of 0 matches again, and
        // such a later match takes the selection.
        if (seeklog::same_identifier(catalogue[i].identifier, match)) {
            if (first_match < 0) {
                first_match = i;
            }
            matched = i;
            match = 0;
        }
    }
    if (catalogue_count > 0) {
        const bool on_disk = first_match >= 0 && catalogue[first_match].source_flag == kOnHardDisk;
        CheckDlgButton(dialog, kSaveBox, on_disk ? 0 : 1);
    }
    // Items added later move the matched one down the sorted list, so it
    // is found again by its data once all are in.
    WPARAM top = 0;
    const auto count = SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; matched >= 0 && item < count; ++item) {
        if (SendDlgItemMessage(dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(item), 0) ==
            matched) {
            SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
            top = static_cast<WPARAM>(item);
            break;
        }
    }
    SendDlgItemMessage(dialog, kList, LB_SETTOPINDEX, top, 0);
}

}  // namespace

BOOL LOGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            dialogs::BeginDialog(dialog, kButtons, 3);
            FillList(dialog);
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
            return TRUE;
        case WM_PAINT:
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupPaint);
            return FALSE;
        case WM_COMMAND:
            switch (wparam) {
                case IDOK: {
                    const LRESULT item = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
                    if (item >= 0) {
                        const auto index = static_cast<int16_t>(SendDlgItemMessage(
                            dialog, kList, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
                        if (LoadSeeklog(dialog, index, IsDlgButtonChecked(dialog, kSaveBox)) == 0) {
                            return TRUE;
                        }
                    }
                    CloseMonitorDialog(dialog, IDOK);
                    return TRUE;
                }
                case IDCANCEL:
                    CloseMonitorDialog(dialog, IDCANCEL);
                    return TRUE;
                case 3:
                    OpenHelpTopic(kHelpContext);
                    return TRUE;
                case kObtaining:
                    OpenHelpTopic(kObtainingContext);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

void OpenLoadDialog(HWND, int16_t drive) {
    sector_block = GlobalDosAlloc(kSectorBytes);
    if (sector_block == 0) {
        dialogs::ShowMessageDialog("M_16", 123);
        return;
    }
    current_drive = drive;
    // The main window, the owner given, is the newest of the window stack.
    (void)dialogs::RunDialog(instance, "D_SEEKLOG", LOGPROC);
    GlobalDosFree(LOWORD(sector_block));
    sector_block = 0;
}

}  // namespace ovimon
