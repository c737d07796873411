#include "platform/dos/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <string>

namespace dos {

namespace {

// As the kernel: a chain of more links than this is a loop.
constexpr int kMaxLinks = 40;
constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Cleared once the kernel says it has no openat2 (before 5.6, or a
// sandbox that filters it); the walk serves from then on.
std::atomic<bool> kernel_has_openat2{true};

void push_front(std::deque<std::string>& pending, std::string_view path) {
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            parts.emplace_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

bool read_link(int dir, const std::string& name, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(dir, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            target = std::move(buffer);
            return true;
        }
        if (buffer.size() >= 65536) {
            errno = ENAMETOOLONG;
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

Beneath::Beneath(int root, std::vector<std::filesystem::path> names, Way way)
    : root_(root), names_(std::move(names)), way_(way) {}

bool Beneath::kernel_resolves() {
    return kernel_has_openat2.load(std::memory_order_relaxed);
}

base::UniqueFd Beneath::open(std::string_view relative, int flags, mode_t mode) const {
    flags |= O_CLOEXEC;
    if (way_ == Way::automatic && kernel_resolves()) {
        open_how how{};
        how.flags = static_cast<uint64_t>(flags);
        how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const std::string path = relative.empty() ? std::string(".") : std::string(relative);
        const long fd = ::syscall(SYS_openat2, root_, path.c_str(), &how, sizeof how);
        if (fd >= 0) {
            return base::UniqueFd(static_cast<int>(fd));
        }
        if (errno == ENOSYS || errno == EPERM) {
            kernel_has_openat2.store(false, std::memory_order_relaxed);
        } else if (errno != EXDEV && errno != EAGAIN) {
            return {};
        }
        // EXDEV: perhaps an absolute link that names the folder by its host
        // path, which only the walk can take from the folder. EAGAIN: a
        // rename somewhere on the host raced the kernel's resolution; the
        // walk does not depend on that.
    }
    return walk(relative, flags, mode);
}

bool Beneath::strip_root(const std::filesystem::path& target, std::string& rest) const {
    for (const std::filesystem::path& name : names_) {
        auto mine = name.begin();
        auto theirs = target.begin();
        for (; mine != name.end() && theirs != target.end() && *mine == *theirs; ++mine, ++theirs) {
        }
        if (mine != name.end()) {
            continue;
        }
        rest.clear();
        for (; theirs != target.end(); ++theirs) {
            rest += theirs->string();
            rest += '/';
        }
        return true;
    }
    return false;
}

base::UniqueFd Beneath::walk(std::string_view relative, int flags, mode_t mode) const {
    const bool follow_last = (flags & O_NOFOLLOW) == 0;
    // Every directory from the folder down is held open: ".." goes back up
    // the list, never through the host's "..", so it cannot climb out.
    std::vector<base::UniqueFd> held;
    held.emplace_back(::openat(root_, ".", kStepFlags));
    if (!held.back().valid()) {
        return {};
    }
    std::deque<std::string> pending;
    push_front(pending, relative);
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            if (held.size() == 1) {
                errno = EXDEV;
                return {};
            }
            held.pop_back();
            continue;
        }
        const int dir = held.back().get();
        const bool last = pending.empty();
        base::UniqueFd next(last ? ::openat(dir, name.c_str(), flags | O_NOFOLLOW, mode)
                                 : ::openat(dir, name.c_str(), kStepFlags));
        std::string target;
        if (next.valid()) {
            // O_PATH opens a link itself; it is read through the
            // descriptor, so it is the link that was opened.
            struct stat info {};
            const bool link_itself = last && follow_last && (flags & O_PATH) != 0 &&
                                     ::fstat(next.get(), &info) == 0 && S_ISLNK(info.st_mode);
            if (!link_itself) {
                if (last) {
                    return next;
                }
                held.push_back(std::move(next));
                continue;
            }
            if (!read_link(next.get(), "", target)) {
                return {};
            }
        } else {
            // A link opened without following gives ELOOP, or ENOTDIR as a
            // step; anything else is the answer.
            const int failure = errno;
            if ((failure != ELOOP && failure != ENOTDIR) || (last && !follow_last)) {
                return {};
            }
            if (!read_link(dir, name, target)) {
                errno = failure;
                return {};
            }
        }
        if (++links > kMaxLinks) {
            errno = ELOOP;
            return {};
        }
        if (!target.empty() && target.front() == '/') {
            std::string rest;
            if (!strip_root(std::filesystem::path(target).lexically_normal(), rest)) {
                errno = EXDEV;
                return {};
            }
            held.resize(1);
            target = std::move(rest);
        }
        push_front(pending, target);
    }
    // The path ended at a directory already held ("", ".", "SUB/..").
    return base::UniqueFd(::openat(held.back().get(), ".", flags & ~O_NOFOLLOW, mode));
}

}  // namespace dos
