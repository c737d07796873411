#include "platform/dos/fixed_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/dos_time.h"

namespace dos {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Closes a directory stream when it goes.
struct DirCloser {
    void operator()(DIR* stream) const { ::closedir(stream); }
};
using DirStream = std::unique_ptr<DIR, DirCloser>;

HostEntry entry_from_stat(const struct stat& info) {
    HostEntry entry;
    entry.directory = S_ISDIR(info.st_mode);
    entry.attributes = host_attributes(entry.directory, info.st_mode);
    if (!entry.directory) {
        entry.size = static_cast<uint32_t>(std::min<uint64_t>(info.st_size, UINT32_MAX));
    }
    const PackedTime when = pack_time(info.st_mtime);
    entry.date = when.date;
    entry.time = when.time;
    return entry;
}

// Which of two host names for one DOS name is the DOS file: the one in
// upper case, else the first in byte order.
bool preferred(const std::string& candidate, const std::string& current,
               const std::string& dos_name) {
    const bool candidate_exact = candidate == dos_name;
    const bool current_exact = current == dos_name;
    if (candidate_exact != current_exact) {
        return candidate_exact;
    }
    return candidate < current;
}

// The DOS names of a directory, in DOS name order, each with the host
// names that stand for it, the preferred first.
struct NameGroup {
    std::string dos_name;
    std::vector<std::string> host_names;
};
using Names = std::vector<NameGroup>;

std::shared_ptr<const Names> read_names(int dir_fd) {
    // A fresh descriptor: the stream must start at the beginning and owns
    // what it is given.
    base::UniqueFd fd(::openat(dir_fd, ".", kDirectoryFlags));
    if (!fd.valid()) {
        return nullptr;
    }
    DirStream stream(::fdopendir(fd.get()));
    if (!stream) {
        return nullptr;
    }
    (void)fd.release();  // the stream closes it
    std::map<std::string, std::vector<std::string>> groups;
    while (const dirent* item = ::readdir(stream.get())) {
        std::string host_name = item->d_name;
        auto dos_name = to_83(host_name);
        if (!dos_name || is_device_name(*dos_name)) {
            continue;
        }
        groups[*dos_name].push_back(std::move(host_name));
    }
    auto names = std::make_shared<Names>();
    names->reserve(groups.size());
    for (auto& [dos_name, host_names] : groups) {
        std::sort(host_names.begin(), host_names.end(),
                  [&name = dos_name](const std::string& a, const std::string& b) {
                      return preferred(a, b, name);
                  });
        names->push_back(NameGroup{dos_name, std::move(host_names)});
    }
    return names;
}

bool same_time(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The names of directories read before, kept while the directory's
// change and modification times stay as they were: any entry made,
// removed or renamed moves both. What the entries are (type, size, times,
// where a link leads) is looked up afresh on every call; only the reading
// of the directory is saved. A directory changed within the last moments
// is not kept, as a change in the same tick of the file system's clock
// would leave its times alone.
class NameCache {
  public:
    std::shared_ptr<const Names> names(int dir_fd) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        struct stat info {};
        if (::fstat(dir_fd, &info) != 0) {
            return read_names(dir_fd);
        }
        const Key key{info.st_dev, info.st_ino};
        {
            const std::lock_guard lock(mutex_);
            const auto kept = kept_.find(key);
            if (kept != kept_.end() && same_time(kept->second.mtime, info.st_mtim) &&
                same_time(kept->second.ctime, info.st_ctim)) {
                return kept->second.names;
            }
        }
        auto names = read_names(dir_fd);
        const auto settled = now.tv_sec - kSettleSeconds;
        if (names && info.st_ctim.tv_sec < settled && info.st_mtim.tv_sec < settled) {
            const std::lock_guard lock(mutex_);
            if (kept_.size() >= kMaxDirectories) {
                kept_.clear();
            }
            kept_[key] = Kept{info.st_mtim, info.st_ctim, names};
        }
        return names;
    }

  private:
    // Coarser than any file system's clock that a drive's folder may be on.
    static constexpr time_t kSettleSeconds = 2;
    static constexpr size_t kMaxDirectories = 256;

    struct Key {
        dev_t device;
        ino_t inode;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<uint64_t>{}(uint64_t{key.inode} * 0x9E3779B97F4A7C15ULL ^
                                         uint64_t{key.device});
        }
    };
    struct Kept {
        timespec mtime;
        timespec ctime;
        std::shared_ptr<const Names> names;
    };

    std::mutex mutex_;
    std::unordered_map<Key, Kept, KeyHash> kept_;
};

NameCache& name_cache() {
    static NameCache cache;
    return cache;
}

}  // namespace

uint8_t host_attributes(bool directory, unsigned mode) {
    if (directory) {
        return kDirectory;
    }
    uint8_t attributes = kArchive;
    if ((mode & S_IWUSR) == 0) {
        attributes |= kReadOnly;
    }
    return attributes;
}

FixedDrive::FixedDrive(const std::filesystem::path& root) : configured_(root) {
    // Every DOS call makes one of these, and resolving the folder costs a
    // system call per component; a folder, once resolved, stays where it
    // was found. Should it vanish, opening it fails and the drive is not
    // ready, as before.
    thread_local std::unordered_map<std::string, std::filesystem::path> resolved;
    const auto known = resolved.find(root.native());
    if (known != resolved.end()) {
        root_ = known->second;
    } else {
        std::error_code error;
        root_ = std::filesystem::canonical(root, error);
        if (error) {
            root_.clear();
            return;
        }
        if (resolved.size() >= 64) {
            resolved.clear();
        }
        resolved.emplace(root.native(), root_);
    }
}

Beneath FixedDrive::beneath() const {
    // Only links need the folder held for themselves; most calls meet none.
    if (!root_fd_.valid() && !root_.empty()) {
        root_fd_ = base::UniqueFd(::open(root_.c_str(), kDirectoryFlags));
    }
    return Beneath(root_fd_.get(), {root_, configured_});
}

std::string FixedDrive::joined(const HostDir& dir, const std::string& host_name) {
    return dir.relative.empty() ? host_name : dir.relative + "/" + host_name;
}

uint16_t FixedDrive::open_directory(std::span<const std::string> components, HostDir& out) const {
    if (root_.empty()) {
        return kErrorNotReady;
    }
    HostDir dir;
    dir.fd = base::UniqueFd(::open(root_.c_str(), kDirectoryFlags));
    if (!dir.fd.valid()) {
        return kErrorNotReady;
    }
    for (const std::string& component : components) {
        const auto entry = lookup(dir, component);
        if (!entry || !entry->directory) {
            return kErrorPathNotFound;
        }
        HostDir next;
        next.fd = open_entry(dir, *entry, kDirectoryFlags);
        if (!next.fd.valid()) {
            return kErrorPathNotFound;
        }
        next.relative = joined(dir, entry->host_name);
        dir = std::move(next);
    }
    out = std::move(dir);
    return 0;
}

std::vector<HostEntry> FixedDrive::collect(const HostDir& dir, const Wanted& wanted) const {
    const auto names = name_cache().names(dir.fd.get());
    if (!names) {
        return {};
    }
    auto first = names->begin();
    auto last = names->end();
    if (wanted.only) {
        first = std::lower_bound(
            first, last, *wanted.only,
            [](const NameGroup& group, std::string_view name) { return group.dos_name < name; });
        last = first != last && first->dos_name == *wanted.only ? first + 1 : first;
    }
    std::vector<HostEntry> out;
    for (auto group = first; group != last; ++group) {
        if (wanted.pattern && !wildcard_match(*wanted.pattern, group->dos_name)) {
            continue;
        }
        // The preferred host name that is a file or a directory.
        for (const std::string& host_name : group->host_names) {
            struct stat info {};
            if (::fstatat(dir.fd.get(), host_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            const bool link = S_ISLNK(info.st_mode);
            if (link) {
                const base::UniqueFd target = beneath().open(joined(dir, host_name), O_PATH);
                if (!target.valid() || ::fstat(target.get(), &info) != 0) {
                    continue;
                }
            }
            if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
                continue;
            }
            HostEntry entry = entry_from_stat(info);
            entry.dos_name = group->dos_name;
            entry.host_name = host_name;
            entry.link = link;
            out.push_back(std::move(entry));
            break;
        }
    }
    return out;
}

std::vector<HostEntry> FixedDrive::list(const HostDir& dir) const {
    return collect(dir, Wanted{});
}

std::vector<HostEntry> FixedDrive::list(const HostDir& dir, std::string_view pattern) const {
    return collect(dir, Wanted{std::nullopt, pattern});
}

std::optional<HostEntry> FixedDrive::lookup(const HostDir& dir, std::string_view dos_name) const {
    auto entries = collect(dir, Wanted{dos_name, std::nullopt});
    if (entries.empty()) {
        return std::nullopt;
    }
    return std::move(entries.front());
}

HostEntry FixedDrive::describe(const HostDir& dir) const {
    struct stat info {};
    if (::fstat(dir.fd.get(), &info) != 0) {
        HostEntry entry;
        entry.directory = true;
        entry.attributes = kDirectory;
        return entry;
    }
    return entry_from_stat(info);
}

base::UniqueFd FixedDrive::open_entry(const HostDir& dir, const HostEntry& entry, int flags) const {
    flags |= O_CLOEXEC;
    if (entry.link) {
        return beneath().open(joined(dir, entry.host_name), flags & ~O_NOFOLLOW);
    }
    return base::UniqueFd(::openat(dir.fd.get(), entry.host_name.c_str(), flags | O_NOFOLLOW));
}

base::UniqueFd FixedDrive::open_file(std::span<const std::string> components, int flags) const {
    HostDir dir;
    if (components.empty() || open_directory(components.first(components.size() - 1), dir) != 0) {
        errno = ENOENT;
        return {};
    }
    const auto entry = lookup(dir, components.back());
    if (!entry) {
        errno = ENOENT;
        return {};
    }
    if (entry->directory) {
        errno = EISDIR;
        return {};
    }
    return open_entry(dir, *entry, flags);
}

bool FixedDrive::host_space(uint64_t& total, uint64_t& available) const {
    struct statvfs info {};
    if (root_.empty() || ::statvfs(root_.c_str(), &info) != 0) {
        return false;
    }
    total = uint64_t{info.f_blocks} * info.f_frsize;
    available = uint64_t{info.f_bavail} * info.f_frsize;
    return true;
}

}  // namespace dos
