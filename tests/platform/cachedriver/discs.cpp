/*
 * Makes disc contents by formula, so a test can work out the expected bytes of a sector on its
 * own. The disc in memory, the image files and the comparison draw on one generator and so agree
 * byte for byte.
 */
#include "tests/platform/cachedriver/discs.h"

#include <algorithm>
#include <fstream>

#include "platform/cachedriver/disc_tags.h"

namespace cachedriver_test {

std::vector<uint8_t> sector_of(uint32_t disc, uint32_t lba) {
    std::vector<uint8_t> bytes(cdrom::kSectorSize);
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(disc * 131 + lba * 7 + i * 3);
    }
    // The pattern above repeats every 256 discs or sectors: sectors 0 and 256 of one disc differ
    // only within these eight bytes.
    for (uint32_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(disc >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(lba >> (8 * i));
    }
    return bytes;
}

bool holds_sectors(std::span<const uint8_t> bytes, uint32_t disc, uint32_t first) {
    // An incomplete sector at the end is not compared, and an empty span counts as a match.
    for (uint32_t k = 0; k < bytes.size() / cdrom::kSectorSize; ++k) {
        const auto expected = sector_of(disc, first + k);
        if (!std::equal(expected.begin(), expected.end(),
                        bytes.begin() + size_t{k} * cdrom::kSectorSize)) {
            return false;
        }
    }
    return true;
}

uint32_t signature_of(uint32_t disc) {
    return cachedriver::disc_signature(sector_of(disc, 16));
}

cdrom::ReadStatus PatternDisc::read(uint32_t lba, std::span<uint8_t> out) {
    const auto count = static_cast<uint32_t>(out.size() / cdrom::kSectorSize);
    // The first test keeps the subtraction from wrapping; with 100 sectors, lba 98 allows a count
    // of 2.
    if (lba >= sectors_ || count > sectors_ - lba) {
        return cdrom::ReadStatus::past_end;
    }
    // One failing sector fails the whole request before anything is copied to out.
    if (failing_ && *failing_ >= lba && *failing_ < lba + count) {
        return cdrom::ReadStatus::read_fault;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const auto bytes = sector_of(disc_, lba + k);
        std::copy(bytes.begin(), bytes.end(), out.begin() + size_t{k} * cdrom::kSectorSize);
    }
    return cdrom::ReadStatus::ok;
}

void write_image(const std::filesystem::path& file, uint32_t disc, uint32_t sectors) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (uint32_t lba = 0; lba < sectors; ++lba) {
        const auto bytes = sector_of(disc, lba);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
}

}  // namespace cachedriver_test
