// Find-first and find-next: the entries of one directory that match an 8.3
// pattern and the search attributes, the volume label among them when
// asked for.

#include <algorithm>

#include "platform/base/text.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/dos_services_impl.h"

namespace dos {

namespace {

constexpr uint8_t kAlwaysFound = kReadOnly | kArchive;

FindData found(std::string name, uint8_t attributes, uint32_t size, uint16_t date, uint16_t time) {
    FindData data;
    data.name = std::move(name);
    data.attributes = attributes;
    data.size = size;
    data.date = date;
    data.time = time;
    return data;
}

struct Search {
    std::string_view pattern;
    uint8_t mask;

    [[nodiscard]] bool wants(std::string_view name, uint8_t attributes) const {
        return attributes_match(attributes, mask) && wildcard_match(pattern, name);
    }
};

// The entries of the directory, "." and ".." first in a subdirectory.
uint16_t fixed_entries(const Drive& drive, const DosPath& path, const Search& search,
                       std::vector<FindData>& out) {
    const FixedDrive host(drive.root);
    HostDir dir;
    const auto parents = std::span(path.components).first(path.components.size() - 1);
    if (const uint16_t error = host.open_directory(parents, dir); error != 0) {
        return error;
    }
    if (!parents.empty()) {
        const HostEntry self = host.describe(dir);
        for (const char* dots : {".", ".."}) {
            if (search.wants(dots, kDirectory)) {
                out.push_back(found(dots, kDirectory, 0, self.date, self.time));
            }
        }
    }
    for (const HostEntry& entry : host.list(dir, search.pattern)) {
        if (search.wants(entry.dos_name, entry.attributes)) {
            out.push_back(
                found(entry.dos_name, entry.attributes, entry.size, entry.date, entry.time));
        }
    }
    return 0;
}

uint16_t cd_entries(CdFiles& cd, const Drive& drive, const DosPath& path, const Search& search,
                    std::vector<FindData>& out) {
    const auto parents = std::span(path.components).first(path.components.size() - 1);
    std::optional<CdEntry> dir;
    if (const uint16_t error = cd.lookup(path.drive, drive, parents, dir); error != 0) {
        return error;
    }
    if (!dir || !dir->directory) {
        return kErrorPathNotFound;
    }
    if (!parents.empty()) {
        for (const char* dots : {".", ".."}) {
            if (search.wants(dots, kDirectory)) {
                out.push_back(found(dots, kDirectory, 0, dir->date, dir->time));
            }
        }
    }
    std::vector<CdEntry> entries;
    if (const uint16_t error = cd.list(path.drive, *dir, entries); error != 0) {
        return error;
    }
    for (const CdEntry& entry : entries) {
        if (search.wants(entry.dos_name, entry.attributes)) {
            out.push_back(found(entry.dos_name, entry.attributes, entry.directory ? 0 : entry.size,
                                entry.date, entry.time));
        }
    }
    return 0;
}

}  // namespace

uint16_t DosServices::find_first(const Process& process, std::string_view pattern,
                                 uint8_t attributes, FindData& out) {
    DosPath path;
    if (const uint16_t error = parse_path(process, impl_->drives, pattern, true, path);
        error != 0) {
        return error;
    }
    if (path.is_root() || path.trailing_separator) {
        return kErrorPathNotFound;
    }
    const Drive& drive = impl_->drives[path.drive];
    const Search search{path.components.back(), attributes};
    std::vector<FindData> results;

    // The label lives in the root. A search for the label alone finds
    // nothing else.
    if ((attributes & kVolumeLabel) != 0 && path.components.size() == 1) {
        // A fixed drive's label is one DOS wrote, in upper case; a disc's is
        // reported as pressed.
        std::string label = base::upper(drive.label);
        if (drive.kind == Drive::Kind::cdrom) {
            cdrom::iso9660::Volume volume;
            if (const uint16_t error = impl_->cd.volume(path.drive, drive, volume); error != 0) {
                return error;
            }
            label = volume.label;
        }
        const std::string name = label_name(label);
        if (!name.empty() && wildcard_match(search.pattern, name)) {
            results.push_back(found(name, kVolumeLabel, 0, 0, 0));
        }
    }
    const bool label_only = (attributes & ~kAlwaysFound) == kVolumeLabel;
    if (!label_only) {
        const uint16_t error = drive.kind == Drive::Kind::fixed
                                   ? fixed_entries(drive, path, search, results)
                                   : cd_entries(impl_->cd, drive, path, search, results);
        if (error != 0) {
            return error;
        }
    }
    if (results.empty()) {
        return kErrorNoMoreFiles;
    }
    // Kept last to first, so that find_next takes from the back.
    std::reverse(results.begin(), results.end());
    FindData first = std::move(results.back());
    results.pop_back();
    first.pending = std::move(results);
    out = std::move(first);
    return 0;
}

uint16_t DosServices::find_next(FindData& data) {
    if (data.pending.empty()) {
        return kErrorNoMoreFiles;
    }
    std::vector<FindData> rest = std::move(data.pending);
    FindData next = std::move(rest.back());
    rest.pop_back();
    next.pending = std::move(rest);
    data = std::move(next);
    return 0;
}

}  // namespace dos
