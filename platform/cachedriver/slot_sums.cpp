#include "platform/cachedriver/slot_sums.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/base/le_bytes.h"
#include "platform/cachedriver/crc32c.h"
#include "platform/cachedriver/whole_io.h"

namespace cachedriver {

namespace {

constexpr std::array<uint8_t, 8> kMagic = {'O', 'V', 'S', 'U', 'M', 'S', 0x1A, 0};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kVersionAt = 8;
constexpr uint32_t kSlotsAt = 12;
constexpr uint64_t kRecordsAt = 16;
constexpr uint64_t kRecordBytes = 8;

uint64_t file_size(uint32_t slots) {
    return kRecordsAt + uint64_t{slots} * kRecordBytes;
}

// The records of an existing side file, or nothing when it is not one for
// `slots` slots.
bool read_records(int fd, uint32_t slots, std::vector<SlotSum>& sums) {
    struct stat info {};
    std::array<uint8_t, kRecordsAt> head{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != file_size(slots) || !read_all(fd, head, 0) ||
        !std::equal(kMagic.begin(), kMagic.end(), head.begin()) ||
        base::read_le32(head, kVersionAt) != kVersion || base::read_le32(head, kSlotsAt) != slots) {
        return false;
    }
    std::vector<uint8_t> bytes(size_t{slots} * kRecordBytes);
    if (!read_all(fd, bytes, kRecordsAt)) {
        return false;
    }
    sums.resize(slots);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        sums[slot] = {base::read_le32(bytes, slot * kRecordBytes),
                      base::read_le32(bytes, slot * kRecordBytes + 4)};
    }
    return true;
}

}  // namespace

std::filesystem::path SlotSums::path_of(const std::filesystem::path& file) {
    return std::filesystem::path(file).concat(".sums");
}

SlotSum sum_of(uint32_t entry, std::span<const uint8_t> sector) {
    return {entry, crc32c(sector)};
}

std::unique_ptr<SlotSums> SlotSums::open(const std::filesystem::path& file, uint32_t slots,
                                         bool& fresh, std::string& error) {
    const auto path = path_of(file);
    fresh = false;
    // Never through a link: the side file is ours alone.
    base::UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    std::vector<SlotSum> sums;
    if (fd.valid() && read_records(fd.get(), slots, sums)) {
        return std::unique_ptr<SlotSums>(new SlotSums(std::move(fd), std::move(sums)));
    }
    // A new one, made under another name and renamed into place.
    fresh = true;
    const auto made = std::filesystem::path(path).concat(".new");
    fd.reset(::open(made.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.valid()) {
        error = made.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::array<uint8_t, kRecordsAt> head{};
    std::copy(kMagic.begin(), kMagic.end(), head.begin());
    base::write_le32(head, kVersionAt, kVersion);
    base::write_le32(head, kSlotsAt, slots);
    if (::ftruncate(fd.get(), static_cast<off_t>(file_size(slots))) != 0 ||
        !write_all(fd.get(), head, 0) || ::fsync(fd.get()) != 0 ||
        ::rename(made.c_str(), path.c_str()) != 0) {
        error = path.string() + ": " + std::strerror(errno);
        fd.reset();
        std::error_code ignored;
        std::filesystem::remove(made, ignored);
        return nullptr;
    }
    return std::unique_ptr<SlotSums>(new SlotSums(std::move(fd), std::vector<SlotSum>(slots)));
}

bool SlotSums::write(uint32_t first_slot, std::span<const SlotSum> sums) {
    std::vector<uint8_t> bytes(sums.size() * kRecordBytes);
    for (size_t i = 0; i < sums.size(); ++i) {
        base::write_le32(bytes, i * kRecordBytes, sums[i].entry);
        base::write_le32(bytes, i * kRecordBytes + 4, sums[i].crc);
    }
    return write_all(fd_.get(), bytes, kRecordsAt + uint64_t{first_slot} * kRecordBytes);
}

}  // namespace cachedriver
