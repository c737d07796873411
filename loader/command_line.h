#pragma once
// Ovipre's command line, "mode drive limit path" as Ovimon builds it
// ("ovipre manual %ld %ld %s"), and the number of sectors to load.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovipre {

// Longest words kept. A longer mode word is kept cut (it cannot be AUTO
// anyway); a longer path could only name some other file, so it is marked.
inline constexpr int16_t kModeChars = 15;
inline constexpr int16_t kPathChars = 259;

struct LoaderCommand {
    char mode[kModeChars + 1];
    int16_t drive;  // 0 = A:, as the CD-ROM extensions number drives
    int32_t limit;  // the most sectors to load
    char path[kPathChars + 1];
    BOOL path_too_long;
};

// Reads the four fields as "%s %d %ld %s" would: blank-separated words,
// decimal numbers with an optional sign taken from the front of a word
// (16 and 32 bits, wrapping as the runtime's conversions do). Returns how
// many fields were converted, in order; reading stops at the first that
// cannot be.
int16_t ScanCommandLine(const char* line, LoaderCommand* command);

// The mode word upper-cased and compared with "AUTO".
BOOL IsAutomaticMode(const char* mode);

// (size - 34) / 3 in 32-bit signed arithmetic; more than `limit` (both
// compared unsigned) gives `limit`; 0 gives 1. A file too short for its
// header so gives a negative count, which compares as very large and is
// replaced by the limit.
int32_t LoadCount(int32_t size, int32_t limit);

}  // namespace ovipre
