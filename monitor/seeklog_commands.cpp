// The two Seeklog commands of the TurboMode menu. Each greys its own item;
// the program watch of the tick enables it again once neither Ovipre nor
// Ovirec runs, and then also ends the FMV hold that Load starts, so that
// full-motion video does not bypass the cache while the Seeklog loads.

#include "dialogs/message_dialog.h"
#include "driverlink/driverlink.h"
#include "monitor/monitor.h"
#include "monitor/seeklogs.h"
#include "resources/ovimon_ids.h"

namespace ovimon {

void RunLoadCommand(HWND window) {
    int16_t drive = 0;
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (driverlink::is_cdrom_drive(d) != 0) {
            drive = d;
            break;
        }
    }
    if (drive != 0) {
        OpenLoadDialog(window, drive);
    } else {
        dialogs::ShowMessageDialog("M_210", 230);
    }
    EnableMenuItem(GetMenu(window), IDM_LOAD_SEEKLOG, MF_BYCOMMAND | MF_GRAYED);
    fmv_hold_saved = driverlink::read_fmv_parameter(1);
    driverlink::set_fmv_parameter(1, 0, 0);
    fmv_hold_pending = 1;
}

void RunCreateCommand(HWND window) {
    EnableMenuItem(GetMenu(window), IDM_CREATE_SEEKLOG, MF_BYCOMMAND | MF_GRAYED);
    CreateSeeklog(window);
}

}  // namespace ovimon
