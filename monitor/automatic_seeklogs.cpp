// The automatic Seeklogs: on every tick the driver's change indicators
// tell whether a disc came or went. A disc that leaves an accelerated
// drive, or is replaced, gets an automatic Seeklog from Ovirec; a disc
// that arrives and is known to the cache is loaded by Ovipre. Each poll
// acts on one drive at most.

#include <cstdio>

#include "driverlink/driverlink.h"
#include "monitor/monitor.h"
#include "monitor/seeklogs.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/dos_calls.h"
#include "seeklog/disc_signature.h"

namespace ovimon {

namespace {

struct DriveState {
    int32_t tag;          // -1 for no disc known
    uint32_t signature;   // meaningful while tag is not -1
    uint16_t indicator1;  // the Windows driver's
    uint16_t indicator2;  // the DOS device's
};

thread_local bool program_started = false;
thread_local bool busy = false;
thread_local bool first_poll = true;
thread_local DriveState drives[driverlink::kDrives];

bool Readable(const char* name) {
    crt::FILE* file = crt::fopen(name, "rb");
    if (file == nullptr) {
        return false;
    }
    crt::fclose(file);
    return true;
}

void Start(const char* command) {
    if (WinExec(command, SW_SHOW) >= 32) {
        program_started = true;
    }
}

void MakeAutomaticSeeklog(int16_t d) {
    const char* extension = driverlink::acceleration_state(d) == 1 ? "KWZ" : "QVX";
    int16_t fixed = 0;
    for (int16_t f = driverlink::kFirstSearchedDrive; f <= driverlink::kLastSearchedDrive; ++f) {
        if (GetDriveType(f) == DRIVE_FIXED &&
            driverlink::find_acceleration_file(f, extension) > 0) {
            fixed = f;
            break;
        }
    }
    if (fixed == 0) {
        return;
    }
    driverlink::refresh_statistics(d);
    char command[96];
    std::snprintf(
        command, sizeof command, "ovirec auto autolog %c:\\%cVIRA10.%s %lx.KWZ %ld %ld",
        'A' + fixed, 'A' + fixed, extension, static_cast<unsigned long>(drives[d].signature),
        static_cast<long>(driverlink::statistics.slot_count), static_cast<long>(drives[d].tag));
    Start(command);
}

// The best Seeklog of the disc: the automatic one, else the manual one,
// else any "?%07lx.QVX" of its identifier.
void LoadAutomatically(int16_t d) {
    const uint32_t signature = drives[d].signature;
    const uint32_t identifier = seeklog::disc_identifier(signature);
    char name[16];
    std::snprintf(name, sizeof name, "%lx.KWZ", static_cast<unsigned long>(signature));
    if (!Readable(name)) {
        std::snprintf(name, sizeof name, "%lX.QVX", static_cast<unsigned long>(identifier));
        if (!Readable(name)) {
            char pattern[16];
            std::snprintf(pattern, sizeof pattern, "?%07lx.QVX",
                          static_cast<unsigned long>(identifier));
            find_t info;
            if (_dos_findfirst(pattern, _A_NORMAL, &info) != 0 || !Readable(info.name)) {
                return;
            }
            std::snprintf(name, sizeof name, "%s", info.name);
        }
    }
    const int32_t limit = LoadLimit(d);
    char command[64];
    std::snprintf(command, sizeof command, "ovipre auto %ld %ld %s", long{d},
                  static_cast<long>(limit), name);
    Start(command);
}

void SetUpTables() {
    first_poll = false;
    for (int16_t n = 0; n < driverlink::kDrives; ++n) {
        drives[n].tag = -1;
        drives[n].indicator1 = driverlink::change_indicator(1, n);
        drives[n].indicator2 = driverlink::change_indicator(2, n);
    }
    // A drive the driver already reports a disc in is seen as changed by
    // this same poll.
    for (DriveState& drive : drives) {
        if (drive.indicator1 >= 1 && drive.indicator1 <= 254) {
            drive.indicator1 = 0;
        }
        if (drive.indicator2 >= 1 && drive.indicator2 <= 254) {
            drive.indicator2 = 0;
        }
    }
}

bool AnyIndicatorChanged() {
    for (int16_t n = 0; n < driverlink::kDrives; ++n) {
        const uint16_t now1 = driverlink::change_indicator(1, n);
        if (now1 != drives[n].indicator1) {
            drives[n].indicator1 = now1;
            return true;
        }
        const uint16_t now2 = driverlink::change_indicator(2, n);
        if (now2 != drives[n].indicator2) {
            drives[n].indicator2 = now2;
            return true;
        }
    }
    return false;
}

// Looks at the accelerated drives; true when the poll is to end there.
bool LookAtDrive(int16_t d) {
    DriveState& drive = drives[d];
    uint32_t s = 0;
    if (!ReadDiscSignature(d, &s)) {
        if (drive.tag == -1) {
            return false;
        }
        if (automatic_creation_flag != 0) {
            MakeAutomaticSeeklog(d);
        }
        drive.tag = -1;
        return true;
    }
    if (drive.tag != -1 && drive.signature == s) {
        return false;
    }
    if (drive.tag != -1 && automatic_creation_flag != 0) {
        MakeAutomaticSeeklog(d);
    }
    drive.tag = -1;
    for (int16_t t = 1; t <= 254; ++t) {
        const auto kept = static_cast<uint32_t>(driverlink::tag_signature(d, t));
        if (kept == 0) {
            return true;
        }
        if (kept == s) {
            drive.tag = t;
            drive.signature = s;
            if (automatic_loading_flag != 0) {
                LoadAutomatically(d);
            }
            return true;
        }
    }
    return true;
}

}  // namespace

void PollAutomaticSeeklogs() {
    if (program_started) {
        if (FindWindow("Ovipre", nullptr) != 0 || FindWindow("Ovirec", nullptr) != 0) {
            return;
        }
        program_started = false;
    }
    if (busy) {
        return;
    }
    busy = true;
    if (first_poll) {
        SetUpTables();
    }
    if (AnyIndicatorChanged()) {
        for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive;
             ++d) {
            if (driverlink::is_cdrom_drive(d) != 0 && driverlink::acceleration_state(d) != 0 &&
                LookAtDrive(d)) {
                break;
            }
        }
    }
    busy = false;
}

}  // namespace ovimon
