#pragma once
// The order in which the listed sectors are read. Sectors are read one at a
// time in the order of the Seeklog, except that a sector that would be the
// 64th in a row to follow directly on the one read before it is held back
// and read right after the next entry: the entries 100 to 170 are read as
// 100 to 163, 165, 164, 166 to 170.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovipre {

inline constexpr int16_t kHoldBackRun = 64;
inline constexpr uint32_t kNoSector = 0xFFFFFFFF;
// The first entry follows on nothing, not even sector 0.
inline constexpr uint32_t kBeforeFirstSector = 0xFFFFFFFE;

struct LoadOrder {
    int32_t count;      // sectors to load
    int32_t loaded;     // sectors read so far, held-back reads included
    uint32_t previous;  // the sector read last
    int32_t held_back;  // a sector set aside; negative for none
    int16_t run;        // entries in a row that each followed the one before
};

// Reads one sector through the CD-ROM extensions; 0 on success.
using SectorReader = int16_t (*)(DWORD sector);

void StartLoadOrder(LoadOrder* order, int32_t count);

// What one entry came to.
inline constexpr int16_t kEntryFailed = -1;  // the entry's own read failed
inline constexpr int16_t kEntrySkipped = 0;  // past the count, or held back
inline constexpr int16_t kEntryLoaded = 1;   // read, and a held-back one after it

// One entry of the list (its 24-bit sector number). Entries past the count
// are passed over. A held-back sector is read after the next entry's own
// read, whatever that read of it answers.
int16_t LoadEntry(LoadOrder* order, uint32_t current, SectorReader read);

// At the end of the list: a sector still held back is read too, since the
// hold-back only changes the order and the Seeklog lists it. TRUE when one
// was read.
BOOL LoadHeldBack(LoadOrder* order, SectorReader read);

// loaded x 100 / count, as the bar and the text show it. (Count is never 0.)
int32_t LoadedPercentage(const LoadOrder* order);

}  // namespace ovipre
