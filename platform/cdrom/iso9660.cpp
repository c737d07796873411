#include "platform/cdrom/iso9660.h"

#include <array>

#include "platform/base/le_bytes.h"
#include "platform/base/text.h"

namespace cdrom::iso9660 {

namespace {

using Sector = std::array<uint8_t, kSectorSize>;

constexpr uint32_t kFirstDescriptor = 16;
// Descriptors past this many without a terminator mean a broken disc.
constexpr uint32_t kMaxDescriptors = 64;
constexpr uint8_t kPrimaryDescriptor = 1;
constexpr uint8_t kTerminator = 255;

// Primary volume descriptor fields.
constexpr size_t kVolumeId = 40;
constexpr size_t kVolumeIdLength = 32;
constexpr size_t kVolumeSpaceSize = 80;
constexpr size_t kLogicalBlockSize = 128;
constexpr size_t kRootRecord = 156;

// Directory record fields.
constexpr size_t kRecordLength = 0;
constexpr size_t kExtendedLength = 1;
constexpr size_t kExtent = 2;
constexpr size_t kDataLength = 10;
constexpr size_t kRecorded = 18;
constexpr size_t kFlags = 25;
constexpr size_t kNameLength = 32;
constexpr size_t kName = 33;

// A label is padded with blanks; some discs pad it with zero bytes.
constexpr std::string_view kLabelPadding{" \0", 2};

constexpr uint8_t kFlagExistence = 0x01;
constexpr uint8_t kFlagDirectory = 0x02;

// No directory of a real disc comes near this; a larger size is a broken
// record, and refusing it keeps a bad image from making us read for ever.
constexpr uint32_t kMaxDirectoryBytes = 4u << 20;

// Inside a file system a sector that is not there means the disc is
// broken, not that the caller asked for too much.
ReadStatus read_sector(const SectorReader& read, uint32_t lba, Sector& out) {
    const ReadStatus status = read(lba, out);
    return status == ReadStatus::past_end ? ReadStatus::read_fault : status;
}

// Recording time (years since 1900, month, day, hour, minute, second, GMT
// offset) to DOS packed date and time. The recorded time is local time, as
// DOS keeps it, so the offset is not applied. Dates DOS cannot show are
// clamped to its range; an invalid date gives zero.
void dos_date_time(const uint8_t* recorded, uint16_t& date, uint16_t& time) {
    const int year = 1900 + recorded[0];
    const int month = recorded[1];
    const int day = recorded[2];
    const int hour = recorded[3];
    const int minute = recorded[4];
    const int second = recorded[5];
    date = 0;
    time = 0;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return;
    }
    if (year < 1980) {
        date = (1 << 5) | 1;  // 1980-01-01 00:00:00
        return;
    }
    // 1900 + 255 is 2155, past DOS's 2107.
    if (year > 2107) {
        date = static_cast<uint16_t>(127 << 9 | 12 << 5 | 31);
        time = static_cast<uint16_t>(23 << 11 | 59 << 5 | 29);
        return;
    }
    date = static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
    time = static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// "README.TXT;1" -> "README.TXT", "NOTES.;1" -> "NOTES".
std::string entry_name(const uint8_t* name, size_t length) {
    std::string text(reinterpret_cast<const char*>(name), length);
    const auto version = text.find(';');
    if (version != std::string::npos) {
        text.resize(version);
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Decodes the record at `record` with `room` bytes left in its sector.
// Returns false when the record is malformed. `dot` tells the "." and ".."
// records apart, which carry no name.
bool parse_record(const uint8_t* record, size_t room, Entry& entry, bool& dot) {
    const size_t length = record[kRecordLength];
    if (length > room || length < kName + 1) {
        return false;
    }
    const size_t name_length = record[kNameLength];
    if (name_length == 0 || kName + name_length > length) {
        return false;
    }
    const uint64_t lba = uint64_t{base::read_le32(record + kExtent)} + record[kExtendedLength];
    if (lba > UINT32_MAX) {
        return false;
    }
    const uint8_t* name = record + kName;
    dot = name_length == 1 && (name[0] == 0 || name[0] == 1);
    entry = Entry{};
    if (!dot) {
        entry.name = entry_name(name, name_length);
    }
    const uint8_t flags = record[kFlags];
    entry.directory = (flags & kFlagDirectory) != 0;
    entry.hidden = (flags & kFlagExistence) != 0;
    entry.lba = static_cast<uint32_t>(lba);
    entry.size = base::read_le32(record + kDataLength);
    dos_date_time(record + kRecorded, entry.dos_date, entry.dos_time);
    return true;
}

}  // namespace

ReadStatus read_volume(const SectorReader& read, Volume& out) {
    Sector sector{};
    for (uint32_t i = 0; i < kMaxDescriptors; ++i) {
        const ReadStatus status = read_sector(read, kFirstDescriptor + i, sector);
        if (status != ReadStatus::ok) {
            return status;
        }
        if (sector[1] != 'C' || sector[2] != 'D' || sector[3] != '0' || sector[4] != '0' ||
            sector[5] != '1') {
            return ReadStatus::read_fault;
        }
        if (sector[0] == kTerminator) {
            return ReadStatus::read_fault;
        }
        if (sector[0] != kPrimaryDescriptor) {
            continue;
        }
        if (base::read_le16(sector, kLogicalBlockSize) != kSectorSize) {
            return ReadStatus::read_fault;
        }
        Entry root;
        bool dot = false;
        if (!parse_record(&sector[kRootRecord], kSectorSize - kRootRecord, root, dot) ||
            !root.directory) {
            return ReadStatus::read_fault;
        }
        Volume volume;
        const std::string_view label(reinterpret_cast<const char*>(&sector[kVolumeId]),
                                     kVolumeIdLength);
        volume.label = base::trim_end(label, kLabelPadding);
        volume.volume_sectors = base::read_le32(sector, kVolumeSpaceSize);
        volume.root_lba = root.lba;
        volume.root_size = root.size;
        out = std::move(volume);
        return ReadStatus::ok;
    }
    return ReadStatus::read_fault;
}

ReadStatus list_directory(const SectorReader& read, uint32_t lba, uint32_t size,
                          std::vector<Entry>& out) {
    if (size > kMaxDirectoryBytes ||
        uint64_t{lba} + (size + kSectorSize - 1) / kSectorSize > uint64_t{UINT32_MAX} + 1) {
        return ReadStatus::read_fault;
    }
    std::vector<Entry> entries;
    Sector sector{};
    for (uint32_t done = 0; done < size; done += kSectorSize) {
        const ReadStatus status = read_sector(read, lba + done / kSectorSize, sector);
        if (status != ReadStatus::ok) {
            return status;
        }
        // The last sector may be used only in part.
        const size_t end = std::min<size_t>(kSectorSize, size - done);
        size_t offset = 0;
        while (offset < end) {
            if (sector[offset + kRecordLength] == 0) {
                break;  // the rest of the sector is padding
            }
            Entry entry;
            bool dot = false;
            if (!parse_record(&sector[offset], end - offset, entry, dot)) {
                return ReadStatus::read_fault;
            }
            offset += sector[offset + kRecordLength];
            if (!dot) {
                entries.push_back(std::move(entry));
            }
        }
    }
    out = std::move(entries);
    return ReadStatus::ok;
}

ReadStatus find_path(const SectorReader& read, const Volume& volume, std::string_view path,
                     std::optional<Entry>& found) {
    Entry current;
    current.directory = true;
    current.lba = volume.root_lba;
    current.size = volume.root_size;
    while (!path.empty()) {
        const auto separator = path.find_first_of("\\/");
        const std::string_view component = path.substr(0, separator);
        path =
            separator == std::string_view::npos ? std::string_view{} : path.substr(separator + 1);
        if (component.empty()) {
            continue;  // a leading or doubled separator
        }
        if (!current.directory) {
            found.reset();
            return ReadStatus::ok;
        }
        std::vector<Entry> entries;
        const ReadStatus status = list_directory(read, current.lba, current.size, entries);
        if (status != ReadStatus::ok) {
            return status;
        }
        const Entry* match = nullptr;
        for (const Entry& entry : entries) {
            if (base::iequals(entry.name, component)) {
                match = &entry;
                break;
            }
        }
        if (match == nullptr) {
            found.reset();
            return ReadStatus::ok;
        }
        current = *match;
    }
    found = std::move(current);
    return ReadStatus::ok;
}

}  // namespace cdrom::iso9660
