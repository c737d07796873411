// Commit (function 68h) and the platform's rewrite of a whole file.

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/dos_services_impl.h"

namespace dos {

namespace {

// How many names "~RW00000.$$$" onwards are tried for the new file.
constexpr int kTemporaryNames = 100;

std::string temporary_path(const DosPath& target, int number) {
    std::string path(1, drive_letter(target.drive));
    path += ":\\";
    for (size_t i = 0; i + 1 < target.components.size(); ++i) {
        path += target.components[i];
        path += '\\';
    }
    char name[16];
    std::snprintf(name, sizeof name, "~RW%05d.$$$", number);
    return path + name;
}

}  // namespace

uint16_t DosServices::commit(uint16_t handle) {
    OpenFile* file = impl_->file(handle);
    if (file == nullptr) {
        return kErrorInvalidHandle;
    }
    if (file->kind == OpenFile::Kind::host && ::fsync(file->fd.get()) != 0 && errno != EINVAL) {
        return host_error(errno, kErrorAccessDenied);
    }
    return 0;
}

uint16_t DosServices::rewrite(const Process& process, std::string_view path,
                              std::span<const uint8_t> bytes) {
    DosPath target;
    if (const uint16_t error = impl_->changeable_path(process, path, target); error != 0) {
        return error;
    }
    FixedLeaf old;
    if (const uint16_t error = impl_->fixed_leaf(target, old); error != 0) {
        return error;
    }
    if (old.entry && (old.entry->directory || (old.entry->attributes & kReadOnly) != 0)) {
        return kErrorAccessDenied;
    }
    // The new text goes into a file of its own beside the old one, made
    // as a program makes a file, so that a full disk or a failing drive
    // answers as it would answer the program.
    std::string fresh;
    uint16_t handle = 0;
    uint16_t error = kErrorAccessDenied;
    for (int number = 0; number < kTemporaryNames; ++number) {
        const std::string candidate = temporary_path(target, number);
        uint8_t attributes = 0;
        const uint16_t probe = get_attributes(process, candidate, attributes);
        if (probe == 0) {
            continue;  // a name taken, by a rewrite that was cut short perhaps
        }
        if (probe != kErrorFileNotFound) {
            return probe;
        }
        error = create(process, candidate, 0, handle);
        if (error == 0) {
            fresh = candidate;
        }
        break;
    }
    if (fresh.empty()) {
        return error;
    }
    uint32_t written = 0;
    error = write(handle, bytes, written);
    if (error == 0 && written != bytes.size()) {
        error = kErrorDiskFull;
    }
    if (error == 0) {
        error = commit(handle);
    }
    close(handle);
    if (error == 0) {
        error = impl_->replace(process, fresh, target);
    }
    if (error != 0) {
        remove(process, fresh);
    }
    return error;
}

uint16_t DosServices::Impl::replace(const Process& process, const std::string& fresh,
                                    const DosPath& target) {
    if (const uint16_t error = fault(target.drive, FaultOp::rename); error != 0) {
        return error;
    }
    DosPath source;
    if (const uint16_t error = parse_path(process, drives, fresh, false, source); error != 0) {
        return error;
    }
    FixedLeaf from;
    FixedLeaf to;
    if (const uint16_t error = fixed_leaf(source, from); error != 0) {
        return error;
    }
    if (const uint16_t error = fixed_leaf(target, to); error != 0) {
        return error;
    }
    if (!from.entry) {
        return kErrorFileNotFound;
    }
    // The old file keeps its host name, in whatever case it has.
    const std::string name = to.entry ? to.entry->host_name : target.components.back();
    if (::renameat(from.dir.fd.get(), from.entry->host_name.c_str(), to.dir.fd.get(),
                   name.c_str()) != 0) {
        return host_error(errno, kErrorAccessDenied);
    }
    ::fsync(to.dir.fd.get());
    // A link replaced frees nothing of what it led to.
    if (to.entry && !to.entry->link) {
        give_space(target.drive, to.entry->size);
    }
    return 0;
}

}  // namespace dos
