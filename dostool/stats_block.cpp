#include "dostool/stats_block.h"

#include <cstdint>

#include "dostool/driver_location.h"
#include "platform/api/dos.h"

namespace dostool {

namespace {

const char* const kEmsUseNames[] = {
    "DISK DATA STRUCTURES", "HASH TABLE",    "SECTOR STRUCTURE", "HASH + SECTOR",
    "READ AHEAD BUFFER",    "BUFFER + HASH", "BUFFER + SECTOR",  "ALL DATA",
};

// Far-pointer arithmetic: the block is the header's segment with the
// header's offset plus 36, and offsets wrap within that segment.
uint16_t field(uint16_t offset) {
    return static_cast<uint16_t>(driver_header.offset + kBlockOffset + offset);
}

}  // namespace

int32_t block_long(uint16_t offset) {
    return static_cast<int32_t>(peekl(driver_header.segment, field(offset)));
}

uint16_t block_word(uint16_t offset) {
    return peek(driver_header.segment, field(offset));
}

int32_t size_bucket(int k) {
    const int32_t entry = block_long(static_cast<uint16_t>(kSizeHistogram + 4 * k));
    // The driver keeps the disc tag in the top byte of entry 1; the count
    // is the rest.
    return k == 1 ? entry & 0x00FFFFFF : entry;
}

int32_t rate_bucket(int e) {
    return block_long(static_cast<uint16_t>(4 * e));
}

const char* ems_use_name(uint16_t use) {
    // Only 0 to 7 have names; a driver that says more is shown as such.
    if (use >= sizeof kEmsUseNames / sizeof kEmsUseNames[0]) {
        return "UNKNOWN";
    }
    return kEmsUseNames[use];
}

}  // namespace dostool
