// Which CD-ROM drives there are, and which one the chart watches. A and B
// are never looked at: the search runs from C: to Z:.

#include "driverlink/driverlink.h"
#include "monitor/monitor.h"

namespace ovimon {

thread_local int16_t monitored_drive = 0;

int16_t CountCdromDrives() {
    int16_t count = 0;
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (driverlink::is_cdrom_drive(d) != 0) {
            ++count;
        }
    }
    return count;
}

int16_t ChooseMonitoredDrive() {
    // A drive the Windows driver serves wins over any the DOS device
    // serves, whatever their letters.
    for (int16_t state = 1; state <= 2; ++state) {
        for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive;
             ++d) {
            if (driverlink::is_cdrom_drive(d) != 0 && driverlink::acceleration_state(d) == state) {
                return d;
            }
        }
    }
    return 0;
}

}  // namespace ovimon
