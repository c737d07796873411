#pragma once
// The checks of the acceleration file's slots, in a side file of ours
// beside it ("cvira10.QVX.sums": not an 8.3 name, so DOS never shows it),
// so that the acceleration file keeps the layout the tools read. For each
// slot a record: the directory entry its data was stored under and the
// CRC32C of its 2,048 bytes. A slot is served only while its record names
// the entry the directory holds and its bytes give its CRC32C again.
//
// Layout: magic "OVSUMS" 0x1A 0 at 0, format version (1) at 8, the slot
// count at 12, then from 16 a record of 8 bytes a slot (entry, CRC32C,
// little-endian). A record of zeros names no entry: tag 0 is never used.
//
// Records need no flush of their own: one the disk lost, or one from an
// older file, names another entry or gives another CRC, and its slot is
// dropped, never served wrong.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/unique_fd.h"

namespace cachedriver {

struct SlotSum {
    uint32_t entry = 0;
    uint32_t crc = 0;
};

class SlotSums {
  public:
    // The side file's name for an acceleration file.
    [[nodiscard]] static std::filesystem::path path_of(const std::filesystem::path& file);

    // Opens the side file of the acceleration file `file`, or makes a new
    // one without records when it is missing, damaged or made for another
    // slot count (`fresh` says so). Null with `error` set when neither can
    // be done.
    static std::unique_ptr<SlotSums> open(const std::filesystem::path& file, uint32_t slots,
                                          bool& fresh, std::string& error);
    SlotSums(const SlotSums&) = delete;
    SlotSums& operator=(const SlotSums&) = delete;

    // The record held in memory. The writer thread sets a slot's record
    // while the slot is pending, so a slot is read only when it is not.
    [[nodiscard]] SlotSum at(uint32_t slot) const { return sums_[slot]; }
    void set(uint32_t slot, SlotSum sum) { sums_[slot] = sum; }
    // Writes records of slots first_slot, first_slot + 1, ... to the file
    // (not to memory): positional, so the writer thread may call it.
    bool write(uint32_t first_slot, std::span<const SlotSum> sums);

  private:
    SlotSums(base::UniqueFd fd, std::vector<SlotSum> sums)
        : fd_(std::move(fd)), sums_(std::move(sums)) {}

    base::UniqueFd fd_;
    std::vector<SlotSum> sums_;
};

// The record of a slot holding `sector` (2,048 bytes) under `entry`.
[[nodiscard]] SlotSum sum_of(uint32_t entry, std::span<const uint8_t> sector);

}  // namespace cachedriver
