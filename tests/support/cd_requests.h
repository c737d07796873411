#pragma once
// A DOS program's calls of the CD-ROM extensions (INT 2Fh AX=15xxh), for
// the fixtures that reach a drive through them and the cache driver behind.

#include <cstdint>
#include <optional>
#include <string_view>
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

// INT 2Fh AX=1510h with an IOCTL-output request whose control block is
// FF, `sub_command` and `name` (11 bytes at most): the request's status.
uint16_t send_cd_command(pcsys::Machine& machine, char drive, uint8_t sub_command,
                         std::string_view name = {});

}  // namespace testing_support
