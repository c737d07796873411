#pragma once
// A fixed drive: a host folder seen through DOS's eyes, and a sandbox.
//
// Directories are opened one component at a time with openat and
// O_NOFOLLOW from the folder itself, so no path leaves it. A symbolic link
// is there for DOS only when its target, resolved beneath the folder
// (beneath.h), lies inside it; it is opened by resolving it so again, never
// by a host path checked before, so a folder swapped for a link meanwhile
// cannot lead the open out.
//
// Only regular files and directories whose host names are 8.3 names (in
// any case) and not device names are visible; the rest of the folder (long
// names, names with blanks, pipes, sockets) does not exist for DOS. When
// two host names differ only in case, the one in upper case is the DOS
// file, else the first in byte order.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/dos/beneath.h"

namespace dos {

struct HostEntry {
    std::string dos_name;   // 8.3, upper case
    std::string host_name;  // as on the host, inside its directory
    // A link that stays inside the folder (what it leads to is described).
    bool link = false;
    bool directory = false;
    uint8_t attributes = 0;
    uint32_t size = 0;  // capped at 4 GiB - 1
    uint16_t date = 0;
    uint16_t time = 0;
};

// An open directory of the drive, and its host names from the folder
// joined by '/' ("" for the folder itself), by which links in it resolve.
struct HostDir {
    base::UniqueFd fd;
    std::string relative;
};

class FixedDrive {
  public:
    explicit FixedDrive(const std::filesystem::path& root);

    // Opens the directory named by `components` (DOS names from the root).
    // kErrorPathNotFound when one is missing or not a directory,
    // kErrorNotReady when the folder itself is gone.
    [[nodiscard]] uint16_t open_directory(std::span<const std::string> components,
                                          HostDir& out) const;

    // The visible entries of `dir`, one per DOS name, in DOS name order.
    [[nodiscard]] std::vector<HostEntry> list(const HostDir& dir) const;
    // Those whose DOS names match an 8.3 wildcard pattern.
    [[nodiscard]] std::vector<HostEntry> list(const HostDir& dir, std::string_view pattern) const;
    [[nodiscard]] std::optional<HostEntry> lookup(const HostDir& dir,
                                                  std::string_view dos_name) const;
    // The directory itself, for its "." and ".." entries.
    [[nodiscard]] HostEntry describe(const HostDir& dir) const;

    // Opens an entry that `lookup` found, with open(2) flags; a link is
    // resolved beneath the folder again. Sets errno and returns an invalid
    // fd on failure (EXDEV for a link that leads out by now).
    [[nodiscard]] base::UniqueFd open_entry(const HostDir& dir, const HostEntry& entry,
                                            int flags) const;

    // Opens the file a DOS path from the root names ("CVIRA10.KWZ",
    // "WINDOWS\OVIRA95.INI" as components) as DOS would find it: 8.3 names
    // in any case, only links that stay inside. For platform code that
    // works on a drive's files directly. Sets errno (ENOENT when DOS would
    // not find it) and returns an invalid fd on failure.
    [[nodiscard]] base::UniqueFd open_file(std::span<const std::string> components,
                                           int flags) const;

    // Size and free space of the host file system that holds the folder.
    [[nodiscard]] bool host_space(uint64_t& total, uint64_t& available) const;

  private:
    struct Wanted {
        std::optional<std::string_view> only;     // one DOS name
        std::optional<std::string_view> pattern;  // an 8.3 wildcard pattern
    };
    [[nodiscard]] std::vector<HostEntry> collect(const HostDir& dir, const Wanted& wanted) const;
    [[nodiscard]] Beneath beneath() const;
    [[nodiscard]] static std::string joined(const HostDir& dir, const std::string& host_name);

    std::filesystem::path configured_;  // as the machine names it
    std::filesystem::path root_;        // canonical; empty when the folder is gone
    mutable base::UniqueFd root_fd_;    // opened for the first link met
};

// A file's DOS attributes from its host mode: directories, and read-only
// for files the owner may not write; every file carries the archive bit.
[[nodiscard]] uint8_t host_attributes(bool directory, unsigned mode);

}  // namespace dos
