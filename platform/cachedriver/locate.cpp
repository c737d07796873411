#include "platform/cachedriver/locate.h"

#include <fcntl.h>

#include "platform/base/text.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/dos/fixed_drive.h"

namespace cachedriver {

std::optional<LocatedFile> open_in_root(const dos::Drives& drives, uint8_t drive,
                                        std::string_view name) {
    if (!drives.is_fixed(drive) || name.empty()) {
        return std::nullopt;
    }
    const dos::FixedDrive host(drives[drive].root);
    dos::HostDir root;
    if (host.open_directory({}, root) != 0) {
        return std::nullopt;
    }
    const auto entry = host.lookup(root, base::upper(name));
    if (!entry || entry->directory) {
        return std::nullopt;
    }
    base::UniqueFd fd = host.open_entry(root, *entry, O_RDWR);
    if (!fd.valid()) {
        return std::nullopt;
    }
    return LocatedFile{drive, drives[drive].root / entry->host_name, std::move(fd)};
}

std::optional<LocatedFile> find_acceleration_file(const dos::Drives& drives, Flavour flavour,
                                                  std::optional<uint8_t> only) {
    for (uint8_t drive = 2; drive < dos::kDriveCount; ++drive) {
        if (only && drive != *only) {
            continue;
        }
        if (auto file = open_in_root(drives, drive, acceleration_file_name(drive, flavour))) {
            return file;
        }
    }
    return std::nullopt;
}

}  // namespace cachedriver
