// Drives, directories and the directory-changing services. File handles are
// in dos_files.cpp, find-first in dos_find.cpp, the register level in
// dos_int21.cpp.

#include "platform/dos/dos_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_services_impl.h"
#include "platform/dos/free_space.h"

namespace dos {

OpenFile* DosServices::Impl::file(uint16_t handle) {
    if (handle < kFirstFileHandle || size_t{handle} - kFirstFileHandle >= files.size()) {
        return nullptr;
    }
    auto& slot = files[size_t{handle} - kFirstFileHandle];
    return slot ? &*slot : nullptr;
}

bool DosServices::Impl::handle_free() const {
    if (files.size() < kHandleLimit - kFirstFileHandle) {
        return true;
    }
    for (const auto& slot : files) {
        if (!slot) {
            return true;
        }
    }
    return false;
}

uint16_t DosServices::Impl::add_file(OpenFile opened, uint16_t& handle) {
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i]) {
            files[i] = std::move(opened);
            handle = static_cast<uint16_t>(kFirstFileHandle + i);
            return 0;
        }
    }
    if (files.size() >= kHandleLimit - kFirstFileHandle) {
        return kErrorTooManyOpenFiles;
    }
    files.push_back(std::move(opened));
    handle = static_cast<uint16_t>(kFirstFileHandle + files.size() - 1);
    return 0;
}

uint16_t DosServices::Impl::changeable_path(const Process& process, std::string_view path,
                                            DosPath& out) const {
    if (const uint16_t error = parse_path(process, drives, path, false, out); error != 0) {
        return error;
    }
    if (out.is_root() || is_device_name(out.components.back()) || !drives.is_fixed(out.drive)) {
        return kErrorAccessDenied;
    }
    return 0;
}

uint16_t DosServices::Impl::fixed_leaf(const DosPath& path, FixedLeaf& out) const {
    const FixedDrive drive(drives[path.drive].root);
    const auto parents = std::span(path.components).first(path.components.size() - 1);
    FixedLeaf leaf;
    if (const uint16_t error = drive.open_directory(parents, leaf.dir); error != 0) {
        return error;
    }
    leaf.entry = drive.lookup(leaf.dir, path.components.back());
    out = std::move(leaf);
    return 0;
}

uint16_t DosServices::Impl::take_space(uint8_t drive, uint64_t bytes) {
    auto& figure = drives[drive].free_bytes;
    if (!figure || bytes == 0) {
        return 0;
    }
    if (bytes > *figure) {
        return kErrorDiskFull;
    }
    *figure -= bytes;
    return 0;
}

void DosServices::Impl::give_space(uint8_t drive, uint64_t bytes) {
    auto& figure = drives[drive].free_bytes;
    if (figure) {
        *figure = bytes > UINT64_MAX - *figure ? UINT64_MAX : *figure + bytes;
    }
    drives[drive].faults.give_room(bytes);
}

uint16_t DosServices::Impl::fault(uint8_t drive, FaultOp op) {
    return drives.is_fixed(drive) ? drives[drive].faults.check(op) : 0;
}

DosServices::DosServices(machine::Memory& memory, Drives& drives, cdrom::CdromExtensions& mscdex,
                         uint16_t buffer_segment)
    : impl_(std::make_unique<Impl>(memory, drives, mscdex, buffer_segment)) {}

DosServices::~DosServices() = default;

uint16_t DosServices::set_current_drive(Process& process, uint8_t drive) {
    if (!impl_->drives.valid(drive)) {
        return kErrorInvalidDrive;
    }
    process.current_drive = drive;
    return 0;
}

uint16_t DosServices::current_directory(const Process& process, uint8_t drive,
                                        std::string& out) const {
    if (!impl_->drives.valid(drive)) {
        return kErrorInvalidDrive;
    }
    out = process.directory[drive];
    return 0;
}

uint16_t DosServices::change_directory(Process& process, std::string_view path) {
    DosPath target;
    if (const uint16_t error = parse_path(process, impl_->drives, path, false, target);
        error != 0) {
        return error;
    }
    const std::string joined = target.joined();
    if (joined.size() > kMaxDirectoryLength) {
        return kErrorPathNotFound;
    }
    const Drive& drive = impl_->drives[target.drive];
    if (drive.kind == Drive::Kind::fixed) {
        HostDir dir;
        if (const uint16_t error = FixedDrive(drive.root).open_directory(target.components, dir);
            error != 0) {
            return error;
        }
    } else {
        std::optional<CdEntry> entry;
        if (const uint16_t error = impl_->cd.lookup(target.drive, drive, target.components, entry);
            error != 0) {
            return error;
        }
        if (!entry || !entry->directory) {
            return kErrorPathNotFound;
        }
    }
    process.directory[target.drive] = joined;
    return 0;
}

uint16_t DosServices::remove(const Process& process, std::string_view path) {
    DosPath target;
    if (const uint16_t error = impl_->changeable_path(process, path, target); error != 0) {
        return error;
    }
    if (const uint16_t error = impl_->fault(target.drive, FaultOp::remove); error != 0) {
        return error;
    }
    FixedLeaf leaf;
    if (const uint16_t error = impl_->fixed_leaf(target, leaf); error != 0) {
        return error;
    }
    if (!leaf.entry) {
        return kErrorFileNotFound;
    }
    if (leaf.entry->directory || (leaf.entry->attributes & kReadOnly) != 0) {
        return kErrorAccessDenied;
    }
    if (::unlinkat(leaf.dir.fd.get(), leaf.entry->host_name.c_str(), 0) != 0) {
        return host_error(errno, kErrorFileNotFound);
    }
    // Removing a link frees nothing of what it led to.
    if (!leaf.entry->link) {
        impl_->give_space(target.drive, leaf.entry->size);
    }
    return 0;
}

uint16_t DosServices::rename(const Process& process, std::string_view from, std::string_view to) {
    DosPath source;
    DosPath dest;
    if (const uint16_t error = parse_path(process, impl_->drives, from, false, source);
        error != 0) {
        return error;
    }
    if (const uint16_t error = parse_path(process, impl_->drives, to, false, dest); error != 0) {
        return error;
    }
    if (source.drive != dest.drive) {
        return kErrorNotSameDevice;
    }
    if (source.is_root() || dest.is_root() || is_device_name(source.components.back()) ||
        is_device_name(dest.components.back()) || !impl_->drives.is_fixed(source.drive)) {
        return kErrorAccessDenied;
    }
    if (const uint16_t error = impl_->fault(source.drive, FaultOp::rename); error != 0) {
        return error;
    }
    FixedLeaf old_leaf;
    FixedLeaf new_leaf;
    if (const uint16_t error = impl_->fixed_leaf(source, old_leaf); error != 0) {
        return error;
    }
    if (!old_leaf.entry) {
        return kErrorFileNotFound;
    }
    if (const uint16_t error = impl_->fixed_leaf(dest, new_leaf); error != 0) {
        return error;
    }
    if (new_leaf.entry) {
        return kErrorAccessDenied;
    }
    const int from_dir = old_leaf.dir.fd.get();
    const int to_dir = new_leaf.dir.fd.get();
    const char* old_name = old_leaf.entry->host_name.c_str();
    const char* new_name = dest.components.back().c_str();
    if (::renameat2(from_dir, old_name, to_dir, new_name, RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // File systems without the no-replace flag: the lookup above has
    // checked already, so a plain rename cannot overwrite a DOS file.
    if (errno == EINVAL || errno == ENOSYS) {
        struct stat info {};
        if (::fstatat(to_dir, new_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            return kErrorAccessDenied;
        }
        if (::renameat(from_dir, old_name, to_dir, new_name) == 0) {
            return 0;
        }
    }
    return host_error(errno, kErrorFileNotFound);
}

uint16_t DosServices::make_directory(const Process& process, std::string_view path) {
    DosPath target;
    if (const uint16_t error = impl_->changeable_path(process, path, target); error != 0) {
        return error;
    }
    if (target.joined().size() > kMaxDirectoryLength) {
        return kErrorPathNotFound;
    }
    FixedLeaf leaf;
    if (const uint16_t error = impl_->fixed_leaf(target, leaf); error != 0) {
        return error;
    }
    if (leaf.entry) {
        return kErrorAccessDenied;
    }
    if (::mkdirat(leaf.dir.fd.get(), target.components.back().c_str(), 0777) != 0) {
        return host_error(errno, kErrorPathNotFound);
    }
    return 0;
}

uint16_t DosServices::remove_directory(const Process& process, std::string_view path) {
    DosPath target;
    if (const uint16_t error = impl_->changeable_path(process, path, target); error != 0) {
        return error;
    }
    if (target.joined() == process.directory[target.drive]) {
        return kErrorCurrentDirectory;
    }
    FixedLeaf leaf;
    if (const uint16_t error = impl_->fixed_leaf(target, leaf); error != 0) {
        return error;
    }
    if (!leaf.entry || !leaf.entry->directory) {
        return kErrorPathNotFound;
    }
    if (::unlinkat(leaf.dir.fd.get(), leaf.entry->host_name.c_str(), AT_REMOVEDIR) != 0) {
        // Not empty (perhaps of files DOS cannot see), or a link.
        return kErrorAccessDenied;
    }
    return 0;
}

uint16_t DosServices::get_attributes(const Process& process, std::string_view path,
                                     uint8_t& attributes) {
    DosPath target;
    if (const uint16_t error = parse_path(process, impl_->drives, path, false, target);
        error != 0) {
        return error;
    }
    if (target.is_root()) {
        attributes = kDirectory;
        return 0;
    }
    if (is_device_name(target.components.back())) {
        return kErrorFileNotFound;
    }
    const Drive& drive = impl_->drives[target.drive];
    if (drive.kind == Drive::Kind::fixed) {
        FixedLeaf leaf;
        if (const uint16_t error = impl_->fixed_leaf(target, leaf); error != 0) {
            return error;
        }
        if (!leaf.entry) {
            return kErrorFileNotFound;
        }
        attributes = leaf.entry->attributes;
        return 0;
    }
    std::optional<CdEntry> entry;
    if (const uint16_t error = impl_->cd.lookup(target.drive, drive, target.components, entry);
        error != 0) {
        return error;
    }
    if (!entry) {
        return kErrorFileNotFound;
    }
    attributes = entry->attributes;
    return 0;
}

uint16_t DosServices::free_space(const Process& process, uint8_t drive_or_default, FreeSpace& out) {
    const uint8_t number =
        drive_or_default == 0 ? process.current_drive : static_cast<uint8_t>(drive_or_default - 1);
    if (!impl_->drives.valid(number)) {
        return kErrorInvalidDrive;
    }
    const Drive& drive = impl_->drives[number];
    if (drive.kind == Drive::Kind::cdrom) {
        cdrom::iso9660::Volume volume;
        if (const uint16_t error = impl_->cd.volume(number, drive, volume); error != 0) {
            return error;
        }
        out.sectors_per_cluster = 1;
        out.bytes_per_sector = static_cast<uint16_t>(cdrom::kSectorSize);
        out.available_clusters = 0;
        out.total_clusters =
            static_cast<uint16_t>(std::min<uint32_t>(volume.volume_sectors, 0xFFFF));
        return 0;
    }
    uint64_t total = 0;
    uint64_t available = 0;
    if (!FixedDrive(drive.root).host_space(total, available)) {
        return kErrorNotReady;
    }
    if (drive.free_bytes) {
        available = *drive.free_bytes;
    }
    out = cluster_figures(total, available);
    return 0;
}

void DosServices::disk_reset() {
    impl_->cd.forget();
}

void DosServices::close_all() {
    impl_->files.clear();
    impl_->searches.clear();
}

}  // namespace dos
