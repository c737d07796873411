#pragma once
// A faulty CD-ROM drive: a wrapper around whatever disc the drive holds
// that delivers wrong data on purpose, so that everything above the drive
// (the CD-ROM driver, the cache, the programs) meets a drive that fails.
//
// The faults, as machine.ini's "fault" setting of a drive gives them,
// separated by commas:
//
//   deliver M for N   sector M comes where sector N was asked
//   corrupt N         sector N comes with every word after its first
//                     (32-bit words) inverted
//   fail N, fail A-B  a read that touches these sectors fails
//   slow MS           every read takes MS milliseconds more ("200ms")
//
// A sector is a number on the disc, or a file's sector: "\DIR\FILE+n" is
// the n-th sector of the file (from 0), found on each disc the drive gets.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/media.h"
#include "platform/machine/clock.h"

namespace cdrom {

struct SectorRef {
    std::string file;  // empty: `offset` is the disc's sector number
    uint32_t offset = 0;
};

struct DriveFault {
    enum class Kind { deliver, corrupt, fail, slow };
    Kind kind = Kind::fail;
    SectorRef first;   // deliver: the sector asked; corrupt: it; fail: from
    SectorRef second;  // deliver: the sector delivered; fail: to
    uint32_t delay_ms = 0;
};

using FaultPlan = std::vector<DriveFault>;

// Parses the setting; nothing, with `error` saying what is wrong, when it
// is not one. An empty text is an empty plan.
[[nodiscard]] std::optional<FaultPlan> parse_faults(std::string_view text, std::string& error);

// `disc` in a drive with the plan's faults. Null, with `error` set, when a
// file the plan names is not on the disc.
[[nodiscard]] std::unique_ptr<Media> make_faulty(std::unique_ptr<Media> disc, const FaultPlan& plan,
                                                 machine::Clock& clock, std::string& error);

}  // namespace cdrom
