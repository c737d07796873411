#pragma once
// Opening host files beneath a drive's folder, whatever the host does
// meanwhile.
//
// A path is resolved from a descriptor of the folder, never by its host
// path: with openat2 and RESOLVE_BENEATH where the kernel has it, else one
// component at a time with openat and O_NOFOLLOW, each directory held open
// while the next is looked up. A link is followed only while what it leads
// to stays beneath the folder: a relative target that climbs out with
// "..", or an absolute target outside the folder, fails the open (EXDEV).
// An absolute target that names the folder's own host path is taken from
// the folder. A folder swapped for a link between two steps is a link
// like any other, so no check can go stale before its open.

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/base/unique_fd.h"

namespace dos {

class Beneath {
  public:
    enum class Way {
        automatic,  // openat2 where the kernel has it, else the walk
        walk,       // always the component walk (tests and benchmarks)
    };

    // `root` is an open directory; `names` the host paths by which links
    // may name it (canonical, and as configured).
    Beneath(int root, std::vector<std::filesystem::path> names, Way way = Way::automatic);

    // Opens `relative` (host names joined by '/'; empty for the folder)
    // with open(2) flags, adding O_CLOEXEC. The last component is followed
    // too when it is a link, unless `flags` holds O_NOFOLLOW. Sets errno
    // and returns an invalid fd on failure.
    [[nodiscard]] base::UniqueFd open(std::string_view relative, int flags, mode_t mode = 0) const;

    // Whether this kernel resolves beneath a descriptor by itself.
    [[nodiscard]] static bool kernel_resolves();

  private:
    [[nodiscard]] base::UniqueFd walk(std::string_view relative, int flags, mode_t mode) const;
    // The part of an absolute link target below the folder, if it is there.
    [[nodiscard]] bool strip_root(const std::filesystem::path& target, std::string& rest) const;

    int root_;
    std::vector<std::filesystem::path> names_;
    Way way_;
};

}  // namespace dos
