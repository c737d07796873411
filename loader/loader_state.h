#pragma once
// Ovipre's program-wide state, one copy per running loader.

#include <cstdint>

#include "loader/load_order.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/types.h"
#include "progress/progress.h"

namespace ovipre {

struct LoaderState {
    BOOL automatic;      // caption, show command and error reporting
    int16_t drive;       // the CD-ROM drive, 0 = A:
    DWORD dos_buffer;    // GlobalDosAlloc: real-mode segment high, selector low
    crt::FILE* seeklog;  // positioned at the next entry
    LoadOrder order;     // count, loaded, previous, held-back, run
    uint32_t current;    // the entry just read, in its low 24 bits
    int32_t last_percent;
    DWORD last_refresh;  // GetTickCount of the last timed text refresh
    progress::ProgressLook look;
    HWND window;
};

extern thread_local LoaderState g_loader;

}  // namespace ovipre
