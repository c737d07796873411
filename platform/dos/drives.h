#pragma once
// The drive letters A: to Z: of the machine: fixed drives that are host
// folders, and CD-ROM drives backed by CD units.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/cdrom/cd_unit.h"
#include "platform/dos/drive_faults.h"

namespace dos {

inline constexpr int kDriveCount = 26;

struct Drive {
    enum class Kind { none, fixed, cdrom };
    Kind kind = Kind::none;
    // Fixed drive: the host folder that is its root, and a free-space figure
    // that replaces the host's when set (to model a full disk). DOS's writes
    // that grow files take from the figure; deletes and truncation give back.
    std::filesystem::path root;
    std::optional<uint64_t> free_bytes;
    // Fixed drive: the volume label find-first shows; none when empty. (A
    // CD's label comes from its volume descriptor.)
    std::string label;
    // Fixed drive: faults set by tests, machine.ini or the console.
    DriveFaults faults;
    // CD-ROM drive.
    cdrom::CdUnit* unit = nullptr;
};

class Drives {
public:
    [[nodiscard]] const Drive& operator[](int drive) const { return drives_.at(drive); }
    [[nodiscard]] Drive& operator[](int drive) { return drives_.at(drive); }
    [[nodiscard]] bool valid(int drive) const {
        return drive >= 0 && drive < kDriveCount && drives_[drive].kind != Drive::Kind::none;
    }
    [[nodiscard]] bool is_fixed(int drive) const {
        return valid(drive) && drives_[drive].kind == Drive::Kind::fixed;
    }
    [[nodiscard]] bool is_cdrom(int drive) const {
        return valid(drive) && drives_[drive].kind == Drive::Kind::cdrom;
    }

private:
    std::array<Drive, kDriveCount> drives_{};
};

[[nodiscard]] inline char drive_letter(int drive) { return static_cast<char>('A' + drive); }

}  // namespace dos
