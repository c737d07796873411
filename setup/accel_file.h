#pragma once
// A new, empty acceleration file in the layout the cache driver and Ovirec
// read: 16,384 header bytes (the driver's mark, format 1 and the slot
// count; no disc tags yet), n + 1 slots of 2,048 zero bytes (the last one
// spare), and the slot directory: a marker dword (the group number + 1) at
// every index that is a multiple of 128, the n entries empty (0xFFFFFFFF)
// between them, and as many dwords more as the tools' size formula needs
// to give n back.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovinst95 {

// The sizes offered, in MB; a size of m MB has m × 512 slots.
inline constexpr WORD kSizesMb[] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024};
inline constexpr int16_t kSizeCount = sizeof kSizesMb / sizeof kSizesMb[0];
inline constexpr DWORD kSlotsPerMb = 512;

DWORD DirectoryDwords(DWORD slots);
// The file's size in bytes.
DWORD AccelerationFileBytes(DWORD slots);

// Free bytes on `drive` (0 = A:) from DOS; -1 when DOS does not know the
// drive. At most 2 GB, as DOS tells it.
int32_t FreeBytes(int16_t drive);

enum : int16_t { kFileMade = 0, kNoRoom = 1, kReplaceFailed = 2 };
// Writes a new empty file of `slots` slots for "QVX" or "KWZ" in the root of
// `drive` under a temporary name, then puts it in place of the file of that
// name, so that the old file stays whole until the new one is. The same
// file on other fixed drives is removed afterwards: the driver takes the
// first it finds from C: on.
int16_t MakeAccelerationFile(int16_t drive, const char* extension, DWORD slots);

}  // namespace ovinst95
