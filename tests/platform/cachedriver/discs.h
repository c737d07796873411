#pragma once
// Test discs whose every byte is known: sector k of disc d starts with d
// and k (little-endian dwords), the rest follows from both. Sector 16
// differs between discs, and so do their signatures.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cdrom/media.h"

namespace cachedriver_test {

[[nodiscard]] std::vector<uint8_t> sector_of(uint32_t disc, uint32_t lba);
// True when `bytes` hold sectors first, first + 1, ... of `disc`.
[[nodiscard]] bool holds_sectors(std::span<const uint8_t> bytes, uint32_t disc, uint32_t first);
// The disc signature of the disc's sector 16.
[[nodiscard]] uint32_t signature_of(uint32_t disc);

// Such a disc in memory; it can be told to fail a sector.
class PatternDisc final : public cdrom::Media {
  public:
    PatternDisc(uint32_t disc, uint32_t sectors) : disc_(disc), sectors_(sectors) {}
    uint32_t sector_count() const override { return sectors_; }
    cdrom::ReadStatus read(uint32_t lba, std::span<uint8_t> out) override;
    std::string description() const override { return "pattern disc"; }
    void fail_at(uint32_t lba) { failing_ = lba; }

  private:
    uint32_t disc_;
    uint32_t sectors_;
    std::optional<uint32_t> failing_;
};

// Writes such a disc as an image file the machine can insert.
void write_image(const std::filesystem::path& file, uint32_t disc, uint32_t sectors);

}  // namespace cachedriver_test
