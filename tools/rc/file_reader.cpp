#include "tools/rc/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/unique_fd.h"

namespace ovira::rc {

namespace {

std::string reason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return {};
        case EACCES:
        case EPERM:
            return "permission denied";
        case EISDIR:
            return "it is a folder";
        default:
            return std::strerror(error);
    }
}

}  // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& why) {
    why.clear();
    if (path.empty()) {
        why = "the name is empty";
        return std::nullopt;
    }
    // Not blocking: a FIFO named as a bitmap must not hang the build.
    const base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) {
        why = reason(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        why = reason(errno);
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "it is a folder";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "it is not a regular file";
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = reason(errno);
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace ovira::rc
