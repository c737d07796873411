#include "platform/cachedriver/acceleration_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include "platform/base/le_bytes.h"
#include "platform/cachedriver/whole_io.h"

namespace cachedriver {

namespace {

constexpr std::array<uint8_t, 8> kMagic = {'O', 'V', 'A', 'C', 'C', 'E', 'L', 0x1A};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kVersionAt = 8;
constexpr uint32_t kSlotsAt = 12;
constexpr uint32_t kTagsAt = 64;
static_assert(kTagsAt + DiscTags::kSavedBytes <= kHeaderBytes);

// The directory dwords from index `first` for `count` dwords, with the
// entries of slots taken from `entry_of` and markers where they fall.
template <typename EntryOf>
std::vector<uint8_t> directory_bytes(uint32_t first, uint32_t count, EntryOf&& entry_of) {
    std::vector<uint8_t> bytes(size_t{count} * 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = first + i;
        const uint32_t value = index % kGroupDwords == 0 ? marker_dword(index) : entry_of(index);
        base::write_le32(bytes, size_t{i} * 4, value);
    }
    return bytes;
}

// The slot whose entry stands at directory index `index` (not a marker).
constexpr uint32_t slot_at(uint32_t index) {
    return index - index / kGroupDwords - 1;
}

}  // namespace

int32_t slot_count_of_size(int32_t size) {
    if (size <= 0) {
        return 0;
    }
    const int32_t m = size - 18436;
    const int32_t t = m / 65152;
    const int32_t r = m - t * 65152;
    const int32_t u = r / 513;
    return (t * 127 + u) / 4;
}

uint32_t directory_dwords(uint32_t slots) {
    // The entries and their markers; then one dword more where the tools'
    // formula, which counts in quarter slots, would otherwise come out short.
    const uint32_t needed = slots == 0 ? 1 : directory_index(slots - 1) + 1;
    for (uint32_t extra = 0; extra < 4; ++extra) {
        const uint64_t size =
            kHeaderBytes + (uint64_t{slots} + 1) * kSlotBytes + uint64_t{needed + extra} * 4;
        if (size <= uint64_t{std::numeric_limits<int32_t>::max()} &&
            slot_count_of_size(static_cast<int32_t>(size)) == static_cast<int32_t>(slots)) {
            return needed + extra;
        }
    }
    return needed;  // past what the formula can express
}

uint64_t acceleration_file_size(uint32_t slots) {
    return kHeaderBytes + (uint64_t{slots} + 1) * kSlotBytes +
           uint64_t{directory_dwords(slots)} * 4;
}

uint32_t max_slots() {
    constexpr uint64_t kLimit = std::numeric_limits<int32_t>::max();
    // 2,052 bytes a slot with its entry; the markers take a few slots more.
    auto slots = static_cast<uint32_t>((kLimit - kHeaderBytes - kSlotBytes) / (kSlotBytes + 4));
    while (acceleration_file_size(slots) > kLimit) {
        --slots;
    }
    return slots;
}

std::string acceleration_file_name(uint8_t drive, Flavour flavour) {
    return std::string(1, static_cast<char>('a' + drive)) + "vira10." +
           std::string(extension(flavour));
}

bool create_acceleration_file(const std::filesystem::path& file, uint32_t slots,
                              std::string& error) {
    if (slots > max_slots()) {
        error = file.string() + ": at most " + std::to_string(max_slots()) + " slots";
        return false;
    }
    // Made under another name and renamed into place: an old file stays
    // whole if this fails, and a driver that has it open keeps reading the
    // old one until it is loaded again.
    const auto fresh = std::filesystem::path(file).concat(".new");
    base::UniqueFd fd(::open(fresh.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        error = fresh.string() + ": " + std::strerror(errno);
        return false;
    }
    std::vector<uint8_t> header(kHeaderBytes, 0);
    std::copy(kMagic.begin(), kMagic.end(), header.begin());
    base::write_le32(header, kVersionAt, kVersion);
    base::write_le32(header, kSlotsAt, slots);
    DiscTags{}.save(std::span(header).subspan(kTagsAt));
    const uint64_t directory = kHeaderBytes + (uint64_t{slots} + 1) * kSlotBytes;
    const uint32_t dwords = directory_dwords(slots);
    const uint32_t entries_end = slots == 0 ? 1 : directory_index(slots - 1) + 1;
    const auto bytes = directory_bytes(
        0, dwords, [&](uint32_t index) { return index < entries_end ? kEmptyEntry : 0; });
    // The slot area is left as a hole: it is never read before written.
    bool made = ::ftruncate(fd.get(), static_cast<off_t>(acceleration_file_size(slots))) == 0 &&
                write_all(fd.get(), header, 0) && write_all(fd.get(), bytes, directory) &&
                ::fsync(fd.get()) == 0;
    if (!made) {
        error = fresh.string() + ": " + std::strerror(errno);
    }
    fd.reset();
    if (made && ::rename(fresh.c_str(), file.c_str()) != 0) {
        error = file.string() + ": " + std::strerror(errno);
        made = false;
    }
    if (!made) {
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
    }
    return made;
}

AccelerationFile::AccelerationFile(base::UniqueFd fd, std::filesystem::path path, uint32_t slots)
    : fd_(std::move(fd)),
      path_(std::move(path)),
      slots_(slots),
      size_(acceleration_file_size(slots)) {}

std::unique_ptr<AccelerationFile> AccelerationFile::open(const std::filesystem::path& file,
                                                         std::string& error) {
    base::UniqueFd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.valid()) {
        error = file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return open(std::move(fd), file, error);
}

std::unique_ptr<AccelerationFile> AccelerationFile::open(base::UniqueFd fd,
                                                         const std::filesystem::path& file,
                                                         std::string& error) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<AccelerationFile> {
        error = file.string() + ": " + why;
        return nullptr;
    };
    struct stat info {};
    std::array<uint8_t, 16> head{};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return fail("not a regular file");
    }
    if (!read_all(fd.get(), head, 0) || !std::equal(kMagic.begin(), kMagic.end(), head.begin())) {
        return fail("not an acceleration file (no header)");
    }
    if (base::read_le32(head, kVersionAt) != kVersion) {
        return fail("acceleration file of another format version");
    }
    const uint32_t slots = base::read_le32(head, kSlotsAt);
    if (slots > max_slots() ||
        static_cast<uint64_t>(info.st_size) != acceleration_file_size(slots)) {
        return fail("size does not match its " + std::to_string(slots) + " slots");
    }
    return std::unique_ptr<AccelerationFile>(new AccelerationFile(std::move(fd), file, slots));
}

uint64_t AccelerationFile::directory_offset() const {
    return kHeaderBytes + (uint64_t{slots_} + 1) * kSlotBytes;
}

bool AccelerationFile::read_entries(std::vector<uint32_t>& out, std::string& error) {
    const uint32_t dwords = slots_ == 0 ? 1 : directory_index(slots_ - 1) + 1;
    std::vector<uint8_t> bytes(size_t{dwords} * 4);
    if (!read_all(fd_.get(), bytes, directory_offset())) {
        error = path_.string() + ": cannot read the slot directory";
        return false;
    }
    out.assign(slots_, kEmptyEntry);
    for (uint32_t index = 0; index < dwords; ++index) {
        const uint32_t value = base::read_le32(bytes, size_t{index} * 4);
        if (index % kGroupDwords == 0) {
            if (value == 0) {
                error =
                    path_.string() + ": slot directory damaged at dword " + std::to_string(index);
                return false;
            }
        } else {
            out[slot_at(index)] = value;
        }
    }
    return true;
}

bool AccelerationFile::write_entries(uint32_t first_slot, std::span<const uint32_t> entries) {
    if (entries.empty()) {
        return true;
    }
    const uint32_t first = directory_index(first_slot);
    const uint32_t last = directory_index(first_slot + static_cast<uint32_t>(entries.size()) - 1);
    const auto bytes = directory_bytes(first, last - first + 1, [&](uint32_t index) {
        return entries[slot_at(index) - first_slot];
    });
    if (trace_) {
        trace_(FileOp::entries, first_slot, static_cast<uint32_t>(entries.size()), entries);
    }
    return write_all(fd_.get(), bytes, directory_offset() + uint64_t{first} * 4);
}

bool AccelerationFile::clear_entries() {
    if (slots_ == 0) {
        return true;
    }
    const uint32_t dwords = directory_index(slots_ - 1) + 1;
    const auto bytes = directory_bytes(0, dwords, [](uint32_t) { return kEmptyEntry; });
    if (trace_) {
        const std::vector<uint32_t> empty(slots_, kEmptyEntry);
        trace_(FileOp::entries, 0, slots_, empty);
    }
    return write_all(fd_.get(), bytes, directory_offset());
}

bool AccelerationFile::read_slots(uint32_t first_slot, std::span<uint8_t> out) {
    return read_all(fd_.get(), out, kHeaderBytes + uint64_t{first_slot} * kSlotBytes);
}

bool AccelerationFile::write_slots(uint32_t first_slot, std::span<const uint8_t> in) {
    if (trace_) {
        trace_(FileOp::slots, first_slot, static_cast<uint32_t>(in.size() / kSlotBytes), {});
    }
    return write_all(fd_.get(), in, kHeaderBytes + uint64_t{first_slot} * kSlotBytes);
}

bool AccelerationFile::write_slots(uint32_t first_slot,
                                   std::span<const std::span<const uint8_t>> pieces) {
    const uint64_t offset = kHeaderBytes + uint64_t{first_slot} * kSlotBytes;
    std::vector<iovec> vectors;
    size_t bytes = 0;
    for (const auto piece : pieces) {
        vectors.push_back({const_cast<uint8_t*>(piece.data()), piece.size()});
        bytes += piece.size();
    }
    if (trace_) {
        trace_(FileOp::slots, first_slot, static_cast<uint32_t>(bytes / kSlotBytes), {});
    }
    // pwritev takes at most IOV_MAX pieces a call.
    uint64_t at = offset;
    for (size_t first = 0; first < pieces.size(); first += IOV_MAX) {
        const size_t n = std::min<size_t>(pieces.size() - first, IOV_MAX);
        ssize_t put = -1;
        do {
            put = ::pwritev(fd_.get(), vectors.data() + first, static_cast<int>(n),
                            static_cast<off_t>(at));
        } while (put < 0 && errno == EINTR);
        if (put < 0) {
            return false;
        }
        // A short write: the rest piece by piece.
        auto done = static_cast<size_t>(put);
        for (const auto piece : pieces.subspan(first, n)) {
            if (done < piece.size() && !write_all(fd_.get(), piece.subspan(done), at + done)) {
                return false;
            }
            done -= std::min(done, piece.size());
            at += piece.size();
        }
    }
    return true;
}

bool AccelerationFile::sync() {
    if (trace_) {
        trace_(FileOp::sync, 0, 0, {});
    }
    int done = -1;
    do {
        done = ::fdatasync(fd_.get());
    } while (done != 0 && errno == EINTR);
    return done == 0;
}

void AccelerationFile::read_tags(DiscTags& tags) {
    std::vector<uint8_t> bytes(DiscTags::kSavedBytes, 0);
    if (read_all(fd_.get(), bytes, kTagsAt)) {
        tags.load(bytes);
    } else {
        tags = DiscTags{};
    }
}

bool AccelerationFile::write_tags(const DiscTags& tags) {
    std::vector<uint8_t> bytes(DiscTags::kSavedBytes, 0);
    tags.save(bytes);
    return write_all(fd_.get(), bytes, kTagsAt);
}

}  // namespace cachedriver
