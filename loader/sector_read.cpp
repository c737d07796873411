#include "loader/sector_read.h"

#include "platform/win16/dpmi.h"

namespace ovipre {

namespace {

constexpr DWORD kAbsoluteRead = 0x1508;
constexpr BYTE kMultiplex = 0x2F;
constexpr WORD kCarry = 0x0001;

}  // namespace

int16_t ReadCdSectors(int16_t drive, WORD buffer_segment, DWORD sector, WORD count) {
    // Flags, DS, FS, GS, SS and SP stay 0: SS:SP of 0:0 has the protected-
    // mode interface supply the real-mode stack.
    REALMODECALL call = {};
    call.eax = kAbsoluteRead;
    call.ecx = static_cast<DWORD>(static_cast<WORD>(drive));
    call.es = buffer_segment;
    call.ebx = 0;  // the sector lands at the start of the buffer
    call.esi = sector >> 16;
    call.edi = sector & 0xFFFF;
    call.edx = count;
    if (SimulateRealModeInterrupt(kMultiplex, 0, &call) != 0) {
        return -1;
    }
    return (call.flags & kCarry) != 0 ? -1 : 0;
}

}  // namespace ovipre
