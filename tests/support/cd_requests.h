#pragma once
// A DOS program's CD-ROM read: INT 2Fh AX=1508h, for the fixtures that
// read through the CD-ROM extensions (and the cache driver behind them).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/system/machine.h"

namespace testing_support {

// Reads `count` sectors of `drive` ('D') from `lba` into DOS memory at
// `segment`:0. False on carry, with AX (the error) in `error` if given.
bool read_cd_sectors_at(pcsys::Machine& machine, char drive, uint32_t lba, uint16_t count,
                        uint16_t segment, uint16_t* error = nullptr);

// The same into DOS memory of its own: the sectors, or nothing on carry.
std::optional<std::vector<uint8_t>> read_cd_sectors(pcsys::Machine& machine, char drive,
                                                    uint32_t lba, uint16_t count,
                                                    uint16_t* error = nullptr);

}  // namespace testing_support
