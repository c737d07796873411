#pragma once
// Finding acceleration files on the machine's fixed drives. DOS names are
// case-blind, host names are not, so a root is searched for the name in any
// case. Drives are host folders, and the driver is platform code: it opens
// the host file itself, as DOS would find it, so a link that leads out of
// the drive is no file of it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/base/unique_fd.h"
#include "platform/cachedriver/options.h"
#include "platform/dos/drives.h"

namespace cachedriver {

struct LocatedFile {
    uint8_t drive = 0;
    std::filesystem::path path;  // the host file, for messages
    base::UniqueFd fd;           // open for reading and writing
};

// The file `name` in the root of fixed drive `drive` (0 = A:), opened for
// reading and writing.
[[nodiscard]] std::optional<LocatedFile> open_in_root(const dos::Drives& drives, uint8_t drive,
                                                      std::string_view name);

// The flavour's acceleration file "%cvira10.%s": on `only` if given, else on
// the first fixed drive from C: to Z: whose root holds it.
[[nodiscard]] std::optional<LocatedFile> find_acceleration_file(const dos::Drives& drives,
                                                                Flavour flavour,
                                                                std::optional<uint8_t> only);

}  // namespace cachedriver
