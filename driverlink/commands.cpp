// The driver commands: each picks the path that serves the drive, sends
// the matching code, and hides the driver's timing from its callers.

#include "driverlink/driverlink.h"
#include "platform/win16/kernel.h"
#include "platform/win16/selectors.h"
#include "seeklog/disc_signature.h"

namespace driverlink {

namespace {

constexpr WORD kHeaderDrive = 20;
constexpr WORD kHeaderFmv = 37;
constexpr WORD kHeaderDiscTag = 55;
constexpr DWORD kSettleMs = 1000;
constexpr DWORD kNoAnswer = 0xFFFF;
constexpr WORD kNoFmvAnswer = 0xFAFA;

enum : int16_t { kBothPaths = 0, kWindowsPath = 1, kDosPath = 2 };

// A drive number stands for the path of its acceleration state.
int16_t path_of(int16_t a) {
    return a > kDosPath ? acceleration_state(a) : a;
}

bool windows_path(int16_t path) {
    return path == kWindowsPath && windows_driver_entry != FARNULL;
}

bool dos_path(int16_t path) {
    return path == kDosPath && dos_device_header != FARNULL;
}

// DOS-device requests go to the device's own drive.
int16_t dos_device_drive() {
    return static_cast<int16_t>(FarReadByte(dos_device_header, kHeaderDrive) - 1);
}

DWORD call_function(DWORD function) {
    VXDREGS regs = {};
    regs.eax = function;
    call_windows_driver(windows_driver_entry, &regs);
    return regs.eax;
}

void send_sub_command(int16_t sub_command) {
    if (prepare_request(sub_command, dos_device_drive()) == 0) {
        send_request();
    }
}

// The time since `start` has reached the limit of a wait.
bool waited_too_long(DWORD start) {
    return GetTickCount() - start >= kWaitLimitMs;
}

}  // namespace

int16_t open_state_on(int16_t a) {
    if (a == kBothPaths) {
        open_state_on(kWindowsPath);
        open_state_on(kDosPath);
        return 0;
    }
    const int16_t path = path_of(a);
    if (dos_path(path)) {
        send_sub_command(8);
    } else if (windows_path(path)) {
        call_function(2);
        // A driver that never shows the open state is taken as if it had.
        const DWORD start = GetTickCount();
        do {
            refresh_statistics(kWindowsPath);
        } while (statistics.status_word == 0 && !waited_too_long(start));
        const DWORD settle = GetTickCount();
        while (GetTickCount() < settle + kSettleMs) {
        }
    }
    return 0;
}

WORD open_state_off(int16_t a) {
    if (a == kBothPaths) {
        open_state_off(kWindowsPath);
        open_state_off(kDosPath);
        return 0;
    }
    const int16_t path = path_of(a);
    if (dos_path(path)) {
        send_sub_command(9);
        return 0;
    }
    if (windows_path(path)) {
        call_function(1);
        wait_for_idle();
        return LOWORD(call_function(1));
    }
    return kNoPath;
}

void wait_for_idle() {
    // A driver that stays busy is taken as idle once the limit is reached.
    const DWORD began = GetTickCount();
    for (;;) {
        refresh_statistics(kWindowsPath);
        if (statistics.status_word != 0) {
            return;
        }
        if (statistics.busy_flag != 0) {
            if (waited_too_long(began)) {
                return;
            }
            continue;
        }
        const DWORD t = GetTickCount();
        while (statistics.busy_flag == 0 && GetTickCount() < t + kSettleMs) {
            refresh_statistics(kWindowsPath);
        }
        if (statistics.busy_flag == 0 || waited_too_long(began)) {
            return;
        }
    }
}

int16_t acceleration_file_command(uint8_t n) {
    if (dos_device_header != FARNULL && prepare_request(5, dos_device_drive()) == 0) {
        FarWrite(control_block, 2, "CVIRA10.QVX", 11);
        FarWriteByte(control_block, 2, static_cast<BYTE>('A' + n));
        send_request();
    }
    if (windows_driver_entry != FARNULL) {
        call_function(7);
    }
    return 0;
}

int32_t read_fmv_parameter(int16_t a) {
    const int16_t path = path_of(a);
    if (windows_path(path)) {
        VXDREGS regs = {};
        regs.eax = 4;
        call_windows_driver(windows_driver_entry, &regs);
        if (LOWORD(regs.eax) == kNoFmvAnswer) {
            return -1;
        }
        return static_cast<int32_t>(DWORD{LOWORD(regs.edx)} * 65536 + LOWORD(regs.ecx));
    }
    if (dos_path(path)) {
        return FarReadByte(dos_device_header, kHeaderFmv);
    }
    return -1;
}

void set_fmv_parameter(int16_t a, uint16_t lo, uint16_t hi) {
    if (!windows_path(path_of(a))) {
        return;
    }
    refresh_statistics(kWindowsPath);
    const bool opened = statistics.status_word == 0;
    if (opened) {
        open_state_on(kWindowsPath);
    }
    VXDREGS regs = {};
    regs.eax = 3;
    regs.edx = lo;
    regs.esi = hi;
    call_windows_driver(windows_driver_entry, &regs);
    if (opened) {
        open_state_off(kWindowsPath);
    }
}

int32_t tag_signature(int16_t a, int16_t t) {
    const int16_t d = a;
    const int16_t path = path_of(a);
    if (windows_path(path)) {
        VXDREGS regs = {};
        regs.eax = 9;
        regs.ebx = static_cast<DWORD>(int32_t{t});
        call_windows_driver(windows_driver_entry, &regs);
        return regs.eax == kNoAnswer ? 0 : static_cast<int32_t>(regs.ebx);
    }
    if (dos_path(path)) {
        if (int32_t{t} != FarReadByte(dos_device_header, kHeaderDiscTag)) {
            return -1;
        }
        BYTE sector[kSectorBytes] = {};
        read_sector16(d, sector);
        return static_cast<int32_t>(
            seeklog::disc_signature(std::span<const uint8_t, seeklog::kSectorBytes>(sector)));
    }
    return 0;
}

uint8_t change_indicator(int16_t a, int16_t n) {
    const int16_t path = path_of(a);
    if (windows_path(path)) {
        VXDREGS regs = {};
        regs.eax = 9;
        regs.ebx = static_cast<DWORD>(int32_t{n});
        call_windows_driver(windows_driver_entry, &regs);
        return regs.eax == kNoAnswer ? 0 : static_cast<uint8_t>(regs.ecx & 0xFF);
    }
    if (dos_path(path)) {
        return n != 0 ? 0xFF : FarReadByte(dos_device_header, kHeaderDiscTag);
    }
    return 0;
}

}  // namespace driverlink
