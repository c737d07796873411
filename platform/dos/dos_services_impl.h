#pragma once
// The state behind DosServices, shared by the files that implement it.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/dos/cd_files.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/fixed_drive.h"

namespace dos {

// Handles 0 to 4 are the standard devices; files get 5 and up.
inline constexpr uint16_t kFirstFileHandle = 5;
inline constexpr uint16_t kHandleLimit = 255;

struct OpenFile {
    // A device name opens the null device: reads find the end at once and
    // writes are taken and dropped, so nothing reaches the host.
    enum class Kind { host, cd, null_device };
    Kind kind = Kind::host;
    uint8_t drive = 0;
    uint8_t access = kOpenRead;
    base::UniqueFd fd;  // host
    CdEntry cd;         // cd
    uint32_t position = 0;
};

// Where a path's last component is on a fixed drive: its directory, and the
// entry when it exists.
struct FixedLeaf {
    HostDir dir;
    std::optional<HostEntry> entry;
};

struct DosServices::Impl {
    Impl(machine::Memory& memory_in, Drives& drives_in, cdrom::CdromExtensions& mscdex,
         uint16_t buffer_segment)
        : memory(memory_in), drives(drives_in), cd(memory_in, mscdex, buffer_segment) {}

    machine::Memory& memory;
    Drives& drives;
    CdFiles cd;
    std::vector<std::optional<OpenFile>> files;  // index: handle - kFirstFileHandle

    // Searches started at register level, by the id kept in the DTA.
    std::map<uint32_t, FindData> searches;
    uint32_t next_search = 1;

    [[nodiscard]] OpenFile* file(uint16_t handle);
    [[nodiscard]] bool handle_free() const;
    [[nodiscard]] uint16_t add_file(OpenFile file, uint16_t& handle);

    // Resolves the directory of the last component and looks the component
    // up. The path must name something below the root.
    [[nodiscard]] uint16_t fixed_leaf(const DosPath& path, FixedLeaf& out) const;

    // Parses the path of an entry to delete or make: something below the
    // root of a fixed drive, and no device (access denied otherwise).
    [[nodiscard]] uint16_t changeable_path(const Process& process, std::string_view path,
                                           DosPath& out) const;

    // Gives back to a set free-space figure what a file no longer holds, or
    // takes from it; fails with kErrorDiskFull when there is not enough.
    [[nodiscard]] uint16_t take_space(uint8_t drive, uint64_t bytes);
    void give_space(uint8_t drive, uint64_t bytes);

    // Puts the file `fresh` (a DOS path) in the place of `target`, over
    // the old file if there is one; counts as a rename.
    [[nodiscard]] uint16_t replace(const Process& process, const std::string& fresh,
                                   const DosPath& target);

    // Counts a call of `op` on a fixed drive; 0 or the fault's error.
    [[nodiscard]] uint16_t fault(uint8_t drive, FaultOp op);
};

}  // namespace dos
