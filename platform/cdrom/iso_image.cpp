#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/unique_fd.h"
#include "platform/cdrom/media.h"

namespace cdrom {

namespace {

class IsoImage final : public Media {
public:
    IsoImage(base::UniqueFd fd, uint32_t sectors, std::filesystem::path file)
        : fd_(std::move(fd)), sectors_(sectors), file_(std::move(file)) {}
    IsoImage(const IsoImage&) = delete;
    IsoImage& operator=(const IsoImage&) = delete;

    uint32_t sector_count() const override { return sectors_; }

    ReadStatus read(uint32_t lba, std::span<uint8_t> out) override {
        const uint64_t count = out.size() / kSectorSize;
        if (lba >= sectors_ || count > sectors_ - lba) {
            return ReadStatus::past_end;
        }
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t got = ::pread(fd_.get(), out.data() + done, out.size() - done,
                                        static_cast<off_t>(uint64_t{lba} * kSectorSize + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return ReadStatus::read_fault;
            }
            done += static_cast<size_t>(got);
        }
        return ReadStatus::ok;
    }

    std::string description() const override { return file_.string(); }

private:
    base::UniqueFd fd_;
    uint32_t sectors_;
    std::filesystem::path file_;
};

const char* file_kind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    return "not a regular file";
}

std::string not_an_image(mode_t mode) {
    return std::string("not a disc image (") + file_kind(mode) +
           "; a disc image is a regular file or a block device)";
}

}  // namespace

std::unique_ptr<Media> open_iso_image(const std::filesystem::path& file, std::string& error) {
    // Without blocking: a FIFO or a device that waits for a partner would
    // otherwise hang the machine in open() before anything can say why.
    constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    // A disc's reads need not note the image's access time (each read would
    // look whether to); only the file's owner may ask that.
    base::UniqueFd fd(::open(file.c_str(), kFlags | O_NOATIME));
    if (!fd.valid() && errno == EPERM) {
        fd = base::UniqueFd(::open(file.c_str(), kFlags));
    }
    if (!fd.valid()) {
        const int why = errno;
        struct stat info {};
        // A socket cannot be opened at all; say what it is.
        error = file.string() + ": " +
                (why == ENXIO && ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)
                     ? not_an_image(info.st_mode)
                     : std::string(std::strerror(why)));
        return nullptr;
    }
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Media> {
        error = file.string() + ": " + why;
        return nullptr;
    };
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return fail(std::strerror(errno));
    }
    uint64_t bytes = 0;
    if (S_ISREG(info.st_mode)) {
        bytes = static_cast<uint64_t>(info.st_size);
    } else if (S_ISBLK(info.st_mode)) {
        if (::ioctl(fd.get(), BLKGETSIZE64, &bytes) != 0) {
            return fail(std::strerror(errno));
        }
    } else {
        return fail(not_an_image(info.st_mode));
    }
    // Reads block from here on, as a drive's do.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return fail(std::strerror(errno));
    }
    const uint64_t sectors = bytes / kSectorSize;
    if (sectors <= 16 || sectors > 0xFFFFFF) {
        return fail("not a CD image (" + std::to_string(bytes) + " bytes)");
    }
    return std::make_unique<IsoImage>(std::move(fd), static_cast<uint32_t>(sectors), file);
}

}  // namespace cdrom
