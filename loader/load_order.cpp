/*
 * Keeps the state that decides when each listed sector is read. StartLoadOrder must run first;
 * LoadEntry then takes the entries in turn and flushes a held-back sector itself, leaving the
 * caller one last LoadHeldBack at the list's end.
 */
#include "loader/load_order.h"

namespace ovipre {

void StartLoadOrder(LoadOrder* order, int32_t count) {
    order->count = count;
    order->loaded = 0;
    order->previous = kBeforeFirstSector;
    order->held_back = static_cast<int32_t>(kNoSector);
    order->run = 0;
}

int16_t LoadEntry(LoadOrder* order, uint32_t current, SectorReader read) {
    if (order->loaded >= order->count) {
        return kEntrySkipped;
    }
    // After 100 to 163 the run is 63, so 164 makes it 64 and is held; 165 does not follow 163 and
    // resets it.
    if (current == order->previous + 1) {
        ++order->run;
        if (order->run >= kHoldBackRun) {
            order->held_back = static_cast<int32_t>(current);
            order->run = 0;
            return kEntrySkipped;
        }
    } else {
        order->run = 0;
    }
    if (read(current) != 0) {
        return kEntryFailed;
    }
    // Reached only on success: a failed read leaves the counts and any held-back sector as they
    // were.
    order->previous = current;
    ++order->loaded;
    LoadHeldBack(order, read);
    return kEntryLoaded;
}

BOOL LoadHeldBack(LoadOrder* order, SectorReader read) {
    if (order->held_back < 0) {
        return FALSE;
    }
    const auto sector = static_cast<uint32_t>(order->held_back);
    static_cast<void>(read(sector));  // a held-back sector's failure is not looked at
    order->previous = sector;
    order->held_back = static_cast<int32_t>(kNoSector);
    ++order->loaded;
    return TRUE;
}

int32_t LoadedPercentage(const LoadOrder* order) {
    // The product is taken in 64 bits so that no count overflows it.
    return static_cast<int32_t>(int64_t{order->loaded} * 100 / order->count);
}

}  // namespace ovipre
