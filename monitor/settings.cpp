// The two automatic-Seeklog switches as the profile left them, and their
// check marks on the TurboMode menu.

#include "monitor/monitor.h"
#include "resources/ovimon_ids.h"

namespace ovimon {

thread_local int16_t automatic_loading_flag = 0;
thread_local int16_t automatic_creation_flag = 0;

void ReadAutomaticFlags(HWND window) {
    // Any non-zero value counts as on.
    automatic_creation_flag =
        GetPrivateProfileInt("Ovimon", "autosave", 0, kProfileFile) != 0 ? 1 : 0;
    automatic_loading_flag =
        GetPrivateProfileInt("Ovimon", "autoload", 0, kProfileFile) != 0 ? 1 : 0;
    const HMENU menu = GetMenu(window);
    if (automatic_creation_flag != 0) {
        CheckMenuItem(menu, IDM_AUTOMATIC_CREATION, MF_BYCOMMAND | MF_CHECKED);
    }
    if (automatic_loading_flag != 0) {
        CheckMenuItem(menu, IDM_AUTOMATIC_LOADING, MF_BYCOMMAND | MF_CHECKED);
    }
}

}  // namespace ovimon
