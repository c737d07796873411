// File handles: open, create, read, write, seek and close.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/dos_services_impl.h"

namespace dos {

namespace {

constexpr uint8_t kAccessMask = 0x07;

int host_flags(uint8_t access) {
    switch (access) {
        case kOpenWrite:
            return O_WRONLY;
        case kOpenReadWrite:
            return O_RDWR;
        default:
            return O_RDONLY;
    }
}

bool host_size(int fd, uint64_t& size) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return false;
    }
    size = static_cast<uint64_t>(info.st_size);
    return true;
}

OpenFile null_device(uint8_t drive, uint8_t access) {
    OpenFile file;
    file.kind = OpenFile::Kind::null_device;
    file.drive = drive;
    file.access = access;
    return file;
}

}  // namespace

uint16_t DosServices::open(const Process& process, std::string_view path, uint8_t mode,
                           uint16_t& handle) {
    // The sharing and inheritance bits mean nothing on a machine of one
    // running program at a time.
    const uint8_t access = mode & kAccessMask;
    if (access > kOpenReadWrite) {
        return kErrorInvalidAccess;
    }
    DosPath target;
    if (const uint16_t error = parse_path(process, impl_->drives, path, false, target);
        error != 0) {
        return error;
    }
    if (target.is_root()) {
        return kErrorAccessDenied;
    }
    if (!impl_->handle_free()) {
        return kErrorTooManyOpenFiles;
    }
    if (is_device_name(target.components.back())) {
        return impl_->add_file(null_device(target.drive, access), handle);
    }
    const Drive& drive = impl_->drives[target.drive];
    OpenFile file;
    file.drive = target.drive;
    file.access = access;
    if (drive.kind == Drive::Kind::cdrom) {
        if (access != kOpenRead) {
            return kErrorAccessDenied;
        }
        std::optional<CdEntry> entry;
        if (const uint16_t error = impl_->cd.lookup(target.drive, drive, target.components, entry);
            error != 0) {
            return error;
        }
        if (!entry) {
            return kErrorFileNotFound;
        }
        if (entry->directory) {
            return kErrorAccessDenied;
        }
        file.kind = OpenFile::Kind::cd;
        file.cd = std::move(*entry);
        return impl_->add_file(std::move(file), handle);
    }
    if (const uint16_t error = impl_->fault(target.drive, FaultOp::open); error != 0) {
        return error;
    }
    FixedLeaf leaf;
    if (const uint16_t error = impl_->fixed_leaf(target, leaf); error != 0) {
        return error;
    }
    if (!leaf.entry) {
        return kErrorFileNotFound;
    }
    if (leaf.entry->directory ||
        (access != kOpenRead && (leaf.entry->attributes & kReadOnly) != 0)) {
        return kErrorAccessDenied;
    }
    file.kind = OpenFile::Kind::host;
    file.fd = FixedDrive(drive.root).open_entry(leaf.dir, *leaf.entry, host_flags(access));
    if (!file.fd.valid()) {
        return host_error(errno, kErrorFileNotFound);
    }
    return impl_->add_file(std::move(file), handle);
}

uint16_t DosServices::create(const Process& process, std::string_view path, uint8_t attributes,
                             uint16_t& handle) {
    if ((attributes & (kVolumeLabel | kDirectory)) != 0) {
        return kErrorAccessDenied;
    }
    DosPath target;
    if (const uint16_t error = parse_path(process, impl_->drives, path, false, target);
        error != 0) {
        return error;
    }
    if (target.is_root()) {
        return kErrorAccessDenied;
    }
    if (!impl_->handle_free()) {
        return kErrorTooManyOpenFiles;
    }
    if (is_device_name(target.components.back())) {
        return impl_->add_file(null_device(target.drive, kOpenReadWrite), handle);
    }
    const Drive& drive = impl_->drives[target.drive];
    if (drive.kind != Drive::Kind::fixed) {
        return kErrorAccessDenied;
    }
    if (const uint16_t error = impl_->fault(target.drive, FaultOp::open); error != 0) {
        return error;
    }
    FixedLeaf leaf;
    if (const uint16_t error = impl_->fixed_leaf(target, leaf); error != 0) {
        return error;
    }
    OpenFile file;
    file.kind = OpenFile::Kind::host;
    file.drive = target.drive;
    file.access = kOpenReadWrite;
    if (leaf.entry) {
        if (leaf.entry->directory || (leaf.entry->attributes & kReadOnly) != 0) {
            return kErrorAccessDenied;
        }
        file.fd = FixedDrive(drive.root).open_entry(leaf.dir, *leaf.entry, O_RDWR | O_TRUNC);
        if (!file.fd.valid()) {
            return host_error(errno, kErrorPathNotFound);
        }
        impl_->give_space(target.drive, leaf.entry->size);
    } else {
        // New files get their DOS name, in upper case. O_EXCL keeps a link
        // that DOS cannot see (one that leads outside) from being written
        // through.
        const std::string& name = target.components.back();
        file.fd =
            base::UniqueFd(::openat(leaf.dir.fd.get(), name.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.fd.valid()) {
            return host_error(errno, kErrorPathNotFound);
        }
    }
    // The file is read-only from now on; this handle may still write.
    // Hidden and system have no host form and are not kept.
    if ((attributes & kReadOnly) != 0) {
        ::fchmod(file.fd.get(), 0444);
    }
    return impl_->add_file(std::move(file), handle);
}

uint16_t DosServices::read(uint16_t handle, std::span<uint8_t> out, uint32_t& got) {
    got = 0;
    OpenFile* file = impl_->file(handle);
    if (file == nullptr) {
        return kErrorInvalidHandle;
    }
    if (file->access == kOpenWrite) {
        return kErrorAccessDenied;
    }
    switch (file->kind) {
        case OpenFile::Kind::null_device:
            return 0;
        case OpenFile::Kind::cd: {
            const uint16_t error = impl_->cd.read(file->drive, file->cd, file->position, out, got);
            file->position += got;
            return error;
        }
        case OpenFile::Kind::host:
            break;
    }
    if (const uint16_t error = impl_->fault(file->drive, FaultOp::read); error != 0) {
        return error;
    }
    // A DOS file ends at 4 GiB - 1.
    const uint64_t room = UINT32_MAX - file->position;
    out = out.first(static_cast<size_t>(std::min<uint64_t>(out.size(), room)));
    while (got < out.size()) {
        const ssize_t n = ::pread(file->fd.get(), out.data() + got, out.size() - got,
                                  static_cast<off_t>(file->position) + got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return host_error(errno, kErrorAccessDenied);
        }
        if (n == 0) {
            break;
        }
        got += static_cast<uint32_t>(n);
    }
    file->position += got;
    return 0;
}

uint16_t DosServices::write(uint16_t handle, std::span<const uint8_t> in, uint32_t& written) {
    written = 0;
    OpenFile* file = impl_->file(handle);
    if (file == nullptr) {
        return kErrorInvalidHandle;
    }
    if (file->access == kOpenRead) {
        return kErrorAccessDenied;
    }
    if (file->kind == OpenFile::Kind::null_device) {
        written = static_cast<uint32_t>(in.size());
        return 0;
    }
    if (file->kind != OpenFile::Kind::host) {
        return kErrorAccessDenied;
    }
    if (const uint16_t error = impl_->fault(file->drive, FaultOp::write); error != 0) {
        return error;
    }
    const int fd = file->fd.get();
    uint64_t size = 0;
    if (!host_size(fd, size)) {
        return host_error(errno, kErrorAccessDenied);
    }
    DriveFaults& faults = impl_->drives[file->drive].faults;
    // Writing nothing sets the file's length to the position, as DOS does.
    if (in.empty()) {
        if (file->position > size) {
            const uint64_t growth = file->position - size;
            if (const uint64_t fits = faults.take_room(growth); fits != growth) {
                faults.give_room(fits);
                return kErrorDiskFull;
            }
            if (const uint16_t error = impl_->take_space(file->drive, growth); error != 0) {
                faults.give_room(growth);
                return error;
            }
        }
        if (::ftruncate(fd, static_cast<off_t>(file->position)) != 0) {
            const int failure = errno;
            if (file->position > size) {
                impl_->give_space(file->drive, file->position - size);
            }
            return host_error(failure, kErrorAccessDenied);
        }
        if (file->position < size) {
            impl_->give_space(file->drive, size - file->position);
        }
        return 0;
    }
    const uint64_t end = uint64_t{file->position} + in.size();
    if (end > UINT32_MAX) {
        return kErrorDiskFull;
    }
    // A disk that fills up meanwhile takes what fits, and the caller learns
    // from the count.
    uint64_t growth = end > size ? end - size : 0;
    if (const uint64_t fits = faults.take_room(growth); fits < growth) {
        const uint64_t cut = growth - fits;
        if (cut >= in.size()) {
            faults.give_room(fits);
            return 0;
        }
        in = in.first(in.size() - static_cast<size_t>(cut));
        growth = fits;
    }
    // All or nothing: a write that does not fit leaves the file as it was.
    if (const uint16_t error = impl_->take_space(file->drive, growth); error != 0) {
        faults.give_room(growth);
        return error;
    }
    while (written < in.size()) {
        const ssize_t n = ::pwrite(fd, in.data() + written, in.size() - written,
                                   static_cast<off_t>(file->position) + written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int failure = n < 0 ? errno : ENOSPC;
            uint64_t now = size;
            (void)host_size(fd, now);
            const uint64_t grown = now > size ? now - size : 0;
            impl_->give_space(file->drive, growth > grown ? growth - grown : 0);
            file->position += written;
            return host_error(failure, kErrorAccessDenied);
        }
        written += static_cast<uint32_t>(n);
    }
    file->position += written;
    return 0;
}

uint16_t DosServices::seek(uint16_t handle, SeekOrigin origin, int32_t offset, uint32_t& position) {
    OpenFile* file = impl_->file(handle);
    if (file == nullptr) {
        return kErrorInvalidHandle;
    }
    int64_t base = 0;
    switch (origin) {
        case SeekOrigin::begin:
            break;
        case SeekOrigin::current:
            base = file->position;
            break;
        case SeekOrigin::end:
            if (file->kind == OpenFile::Kind::host) {
                uint64_t size = 0;
                if (!host_size(file->fd.get(), size)) {
                    return host_error(errno, kErrorAccessDenied);
                }
                base = static_cast<int64_t>(size);
            } else if (file->kind == OpenFile::Kind::cd) {
                base = file->cd.size;
            }
            break;
        default:
            return kErrorInvalidFunction;
    }
    // Before the start or past 4 GiB is refused, and the position stays.
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t{UINT32_MAX}) {
        return kErrorInvalidFunction;
    }
    file->position = static_cast<uint32_t>(target);
    position = file->position;
    return 0;
}

uint16_t DosServices::close(uint16_t handle) {
    if (impl_->file(handle) == nullptr) {
        return kErrorInvalidHandle;
    }
    impl_->files[handle - kFirstFileHandle].reset();
    return 0;
}

}  // namespace dos
