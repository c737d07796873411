#include "platform/dos/fixed_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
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

// Which of two host names for one DOS name is the DOS file.
bool preferred(const std::string& candidate, const HostEntry& current) {
    const bool candidate_exact = candidate == current.dos_name;
    const bool current_exact = current.host_name == current.dos_name;
    if (candidate_exact != current_exact) {
        return candidate_exact;
    }
    return candidate < current.host_name;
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
        root_fd_ = UniqueFd(::open(root_.c_str(), kDirectoryFlags));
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
    dir.fd = UniqueFd(::open(root_.c_str(), kDirectoryFlags));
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

std::vector<HostEntry> FixedDrive::collect(const HostDir& dir,
                                           std::optional<std::string_view> only) const {
    std::map<std::string, HostEntry> found;
    // A fresh descriptor: the stream must start at the beginning and owns
    // what it is given.
    const int fd = ::openat(dir.fd.get(), ".", kDirectoryFlags);
    if (fd < 0) {
        return {};
    }
    DirStream stream(::fdopendir(fd));
    if (!stream) {
        ::close(fd);
        return {};
    }
    while (const dirent* item = ::readdir(stream.get())) {
        const std::string host_name = item->d_name;
        auto dos_name = to_83(host_name);
        if (!dos_name || is_device_name(*dos_name) || (only && *dos_name != *only)) {
            continue;
        }
        const auto existing = found.find(*dos_name);
        if (existing != found.end() && !preferred(host_name, existing->second)) {
            continue;
        }
        struct stat info {};
        if (::fstatat(dir.fd.get(), host_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const bool link = S_ISLNK(info.st_mode);
        if (link) {
            const UniqueFd target = beneath().open(joined(dir, host_name), O_PATH);
            if (!target.valid() || ::fstat(target.get(), &info) != 0) {
                continue;
            }
        }
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            continue;
        }
        HostEntry entry = entry_from_stat(info);
        entry.dos_name = *dos_name;
        entry.host_name = host_name;
        entry.link = link;
        found[entry.dos_name] = std::move(entry);
    }
    std::vector<HostEntry> out;
    out.reserve(found.size());
    for (auto& [name, entry] : found) {
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<HostEntry> FixedDrive::list(const HostDir& dir) const {
    return collect(dir, std::nullopt);
}

std::optional<HostEntry> FixedDrive::lookup(const HostDir& dir, std::string_view dos_name) const {
    auto entries = collect(dir, dos_name);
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

UniqueFd FixedDrive::open_entry(const HostDir& dir, const HostEntry& entry, int flags) const {
    flags |= O_CLOEXEC;
    if (entry.link) {
        return beneath().open(joined(dir, entry.host_name), flags & ~O_NOFOLLOW);
    }
    return UniqueFd(::openat(dir.fd.get(), entry.host_name.c_str(), flags | O_NOFOLLOW));
}

UniqueFd FixedDrive::open_file(std::span<const std::string> components, int flags) const {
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
