// Finding the product CD for a run.

#include "certify/certify.h"
#include "certify/certify_state.h"
#include "driverlink/driverlink.h"
#include "platform/win16/windows.h"

namespace certify {

thread_local int16_t certification_drive = 0;
thread_local uint32_t certification_failure_mask = 0;
thread_local uint16_t completion_message_id = 1;
thread_local int16_t quit_requested = 0;

thread_local HINSTANCE host_instance = 0;
thread_local HWND host_window = 0;
thread_local HBRUSH host_background = 0;
thread_local int16_t* host_monitored_drive = nullptr;

void LinkCertification(HINSTANCE instance, HWND main_window, HBRUSH background,
                       int16_t* monitored_drive) {
    host_instance = instance;
    host_window = main_window;
    host_background = background;
    host_monitored_drive = monitored_drive;
}

int16_t StartCertification(uint16_t completion_id) {
    certification_failure_mask = 0;
    completion_message_id = completion_id;
    quit_requested = 0;
    for (;;) {
        for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive;
             ++d) {
            if (driverlink::is_cdrom_drive(d) != 0 && driverlink::is_product_cd(d) != 0) {
                certification_drive = d;
                if (host_monitored_drive != nullptr) {
                    *host_monitored_drive = d;
                }
                return 0;
            }
        }
        if (MessageBox(host_window, "Please put the Ovira CD-ROM in a drive.",
                       "Insert Ovira CD-ROM", MB_OKCANCEL) == IDCANCEL) {
            return -1;
        }
    }
}

}  // namespace certify
