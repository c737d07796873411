// The menu commands. Exit ends the program; the others come with the
// dialogs and programs they start, and do nothing until then.

#include "monitor/monitor.h"
#include "resources/ovimon_ids.h"

namespace ovimon {

bool HandleCommand(HWND window, WPARAM id) {
    switch (id) {
        case IDM_EXIT:
            // WM_DESTROY stops the timer and posts the quit message.
            DestroyWindow(window);
            return true;
        case IDM_CONTENTS:
        case IDM_ABOUT:
        case IDM_LOAD_SEEKLOG:
        case IDM_CREATE_SEEKLOG:
        case IDM_BENCHMARK:
        case IDM_FULL_MOTION_VIDEO:
        case IDM_ACCELERATION_FILE:
        case IDM_CERTIFY:
        case IDM_ALWAYS_ON_TOP:
        case IDM_AUTOMATIC_LOADING:
        case IDM_AUTOMATIC_CREATION:
            return true;
        default:
            return false;
    }
}

}  // namespace ovimon
