// The first step of every tick: the commands whose programs are running
// stay grey, and come back once their windows are gone. The windows are
// those of the product's setup program and its certification window,
// Ovipre and Ovirec.

#include "driverlink/driverlink.h"
#include "monitor/monitor.h"
#include "resources/ovimon_ids.h"

namespace ovimon {

thread_local int16_t fmv_hold_pending = 0;
thread_local int32_t fmv_hold_saved = 0;

namespace {

void SetItems(HWND window, bool running, std::initializer_list<UINT> ids) {
    const HMENU menu = GetMenu(window);
    for (const UINT id : ids) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (running ? MF_GRAYED : MF_ENABLED));
    }
}

}  // namespace

void WatchProgramsAndMenu(HWND window) {
    SetItems(window, FindWindow("ov_certify", nullptr) != 0, {IDM_CERTIFY});
    SetItems(window, FindWindow("ov95_setup", nullptr) != 0,
             {IDM_ACCELERATION_FILE, IDM_BENCHMARK});
    const bool seeklog_program =
        FindWindow("Ovipre", nullptr) != 0 || FindWindow("Ovirec", nullptr) != 0;
    SetItems(window, seeklog_program, {IDM_CREATE_SEEKLOG, IDM_LOAD_SEEKLOG});
    if (!seeklog_program && fmv_hold_pending != 0) {
        const auto saved = static_cast<uint32_t>(fmv_hold_saved);
        driverlink::set_fmv_parameter(1, static_cast<uint16_t>(saved & 0xFFFF),
                                      static_cast<uint16_t>(saved >> 16));
        fmv_hold_pending = 0;
    }
}

}  // namespace ovimon
