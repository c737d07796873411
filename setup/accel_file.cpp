// Writing a new acceleration file through DOS, and the free space that
// decides which sizes fit.

#include "setup/accel_file.h"

#include <cstring>

#include "driverlink/driverlink.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/dos_calls.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/kernel.h"
#include "platform/win16/windows.h"

namespace ovinst95 {

namespace {

constexpr DWORD kHeaderBytes = 16384;
constexpr DWORD kSlotBytes = 2048;
constexpr DWORD kGroupDwords = 128;
constexpr DWORD kEmptyEntry = 0xFFFFFFFF;
constexpr BYTE kMark[8] = {'O', 'V', 'A', 'C', 'C', 'E', 'L', 0x1A};
constexpr DWORD kFormat = 1;
constexpr WORD kChunkBytes = 16384;

void Put32(BYTE* out, DWORD at, DWORD value) {
    out[at] = static_cast<BYTE>(value);
    out[at + 1] = static_cast<BYTE>(value >> 8);
    out[at + 2] = static_cast<BYTE>(value >> 16);
    out[at + 3] = static_cast<BYTE>(value >> 24);
}

BOOL Exists(const char* path) {
    find_t found;
    return _dos_findfirst(path, _A_RDONLY | _A_HIDDEN | _A_SYSTEM, &found) == 0 ? TRUE : FALSE;
}

// "X:\OVI<n>.<ext>" with the first n whose file does not exist yet.
void NumberedName(char letter, const char* extension, char* out) {
    for (int16_t n = 0;; ++n) {
        wsprintf(out, "%c:\\OVI%d.%s", letter, n, extension);
        if (!Exists(out)) {
            return;
        }
    }
}

// Writes `bytes` zero bytes; FALSE when the disk takes fewer.
BOOL WriteZeros(crt::FILE* file, DWORD bytes, BYTE* chunk) {
    std::memset(chunk, 0, kChunkBytes);
    while (bytes > 0) {
        const DWORD part = bytes < kChunkBytes ? bytes : kChunkBytes;
        if (crt::fwrite(chunk, 1, part, file) != part) {
            return FALSE;
        }
        bytes -= part;
    }
    return TRUE;
}

BOOL WriteDirectory(crt::FILE* file, DWORD slots, BYTE* chunk) {
    const DWORD dwords = DirectoryDwords(slots);
    const DWORD entries_end = slots == 0 ? 1 : (slots - 1) + (slots - 1) / 127 + 2;
    DWORD in_chunk = 0;
    for (DWORD index = 0; index < dwords; ++index) {
        DWORD value = 0;
        if (index % kGroupDwords == 0) {
            value = index / kGroupDwords + 1;
        } else if (index < entries_end) {
            value = kEmptyEntry;
        }
        Put32(chunk, in_chunk, value);
        in_chunk += 4;
        if (in_chunk == kChunkBytes || index + 1 == dwords) {
            if (crt::fwrite(chunk, 1, in_chunk, file) != in_chunk) {
                return FALSE;
            }
            in_chunk = 0;
        }
    }
    return TRUE;
}

BOOL WriteNewFile(const char* path, DWORD slots) {
    crt::FILE* file = crt::fopen(path, "wb");
    if (file == nullptr) {
        return FALSE;
    }
    BYTE chunk[kChunkBytes];
    std::memset(chunk, 0, sizeof chunk);
    std::memcpy(chunk, kMark, sizeof kMark);
    Put32(chunk, 8, kFormat);
    Put32(chunk, 12, slots);
    BOOL written = crt::fwrite(chunk, 1, kHeaderBytes, file) == kHeaderBytes ? TRUE : FALSE;
    written = written && WriteZeros(file, (slots + 1) * kSlotBytes, chunk);
    written = written && WriteDirectory(file, slots, chunk);
    if (crt::fclose(file) != 0) {
        written = FALSE;
    }
    if (!written) {
        crt::remove(path);
    }
    return written;
}

}  // namespace

DWORD DirectoryDwords(DWORD slots) {
    // The entries with their markers, and then up to three dwords more
    // where the tools' count in quarter slots would come out short.
    const DWORD needed = slots == 0 ? 1 : slots + (slots - 1) / 127 + 1;
    for (DWORD extra = 0; extra < 4; ++extra) {
        const DWORD size = kHeaderBytes + (slots + 1) * kSlotBytes + (needed + extra) * 4;
        if (driverlink::slot_count(static_cast<int32_t>(size)) == static_cast<int32_t>(slots)) {
            return needed + extra;
        }
    }
    return needed;
}

DWORD AccelerationFileBytes(DWORD slots) {
    return kHeaderBytes + (slots + 1) * kSlotBytes + DirectoryDwords(slots) * 4;
}

int32_t FreeBytes(int16_t drive) {
    REALMODECALL call;
    std::memset(&call, 0, sizeof call);
    call.eax = 0x3600;
    call.edx = static_cast<DWORD>(drive + 1);
    SimulateRealModeInterrupt(0x21, 0, &call);
    if (LOWORD(call.eax) == 0xFFFF) {
        return -1;
    }
    const DWORD bytes = DWORD{LOWORD(call.eax)} * LOWORD(call.ebx) * LOWORD(call.ecx);
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(bytes);
}

int16_t MakeAccelerationFile(int16_t drive, const char* extension, DWORD slots) {
    const char letter = static_cast<char>('A' + drive);
    char fresh[20];
    char name[20];
    char old[20];
    NumberedName(letter, "TMP", fresh);
    if (!WriteNewFile(fresh, slots)) {
        return kNoRoom;
    }
    wsprintf(name, "%c:\\%cVIRA10.%s", letter, letter, extension);
    const BOOL had_old = Exists(name);
    if (had_old) {
        NumberedName(letter, "OLD", old);
        if (crt::rename(name, old) != 0) {
            crt::remove(fresh);
            return kReplaceFailed;
        }
    }
    if (crt::rename(fresh, name) != 0) {
        if (had_old) {
            crt::rename(old, name);
        }
        crt::remove(fresh);
        return kReplaceFailed;
    }
    if (had_old) {
        crt::remove(old);
    }
    for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive; ++d) {
        if (d != drive && GetDriveType(d) == DRIVE_FIXED &&
            driverlink::find_acceleration_file(d, extension) >= 0) {
            char other[20];
            wsprintf(other, "%c:\\%cVIRA10.%s", 'A' + d, 'A' + d, extension);
            crt::remove(other);
        }
    }
    return kFileMade;
}

}  // namespace ovinst95
