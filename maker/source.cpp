// The slot directory, read one dword at a time: from the acceleration file
// itself when the path ends in X (the file the DOS device keeps), and
// otherwise from the cache's Windows driver, five dwords a call.

#include <cstdint>
#include <cstring>

#include "driverlink/driverlink.h"
#include "maker/maker.h"
#include "platform/api/crt_stdio.h"

namespace ovirec {

namespace {

constexpr int64_t kFileHeaderBytes = 16384;
constexpr int64_t kSlotBytes = 2048;
constexpr DWORD kDirectoryRead = 0x0B;
constexpr DWORD kDriverEnd = 0x0000FFFF;
constexpr int16_t kPendingDwords = 4;

thread_local BOOL from_file = FALSE;
thread_local crt::FILE* source_file = nullptr;

// The driver's reads: the index of the next call, and what is left of the
// last answer in the order ECX, EDX, ESI, EDI.
thread_local DWORD next_read = 0;
thread_local DWORD pending[kPendingDwords] = {};
thread_local int16_t pending_count = 0;

DWORD NextDriverDword() {
    if (pending_count > 0) {
        return pending[kPendingDwords - pending_count--];
    }
    // Without the Windows driver there is nobody to ask: the directory is
    // empty.
    if (driverlink::windows_driver_entry == FARNULL) {
        return 0;
    }
    VXDREGS regs = {};
    regs.eax = kDirectoryRead;
    regs.ebx = next_read;
    driverlink::call_windows_driver(driverlink::windows_driver_entry, &regs);
    next_read += 5;
    if (regs.eax == kDriverEnd) {
        return 0;
    }
    pending[0] = regs.ecx;
    pending[1] = regs.edx;
    pending[2] = regs.esi;
    pending[3] = regs.edi;
    pending_count = kPendingDwords;
    return regs.ebx;
}

}  // namespace

constinit thread_local crt::FILE* directory_file = nullptr;

int16_t OpenSource(const char* path, int32_t slots) {
    from_file = FALSE;
    source_file = nullptr;
    directory_file = nullptr;
    next_read = 0;
    pending_count = 0;
    const size_t length = std::strlen(path);
    const char last = length == 0 ? '\0' : path[length - 1];
    if (last != 'X' && last != 'x') {
        return kSourceDriver;
    }
    from_file = TRUE;
    source_file = crt::fopen(path, "rb");
    if (source_file == nullptr) {
        return kSourceFailed;
    }
    // Past the header and the n + 1 slots; worked out wide, since the slot
    // count comes from the command line.
    const int64_t directory = kFileHeaderBytes + (int64_t{slots} + 1) * kSlotBytes;
    // A directory that cannot be reached (a seek that fails) reads as empty.
    if (directory >= 0 && crt::fseek(source_file, static_cast<long>(directory), SEEK_SET) == 0) {
        directory_file = source_file;
    }
    return kSourceFile;
}

DWORD NextOtherDword() {
    return from_file ? 0 : NextDriverDword();
}

void CloseSource() {
    directory_file = nullptr;
    if (source_file != nullptr) {
        crt::fclose(source_file);
        source_file = nullptr;
    }
}

}  // namespace ovirec
