#pragma once
// The acceleration file: the cache's second level, a host file in the root
// of a fixed drive, named "%cvira10.%s" from the drive letter (lower case)
// and QVX or KWZ. The tools read its slot directory and take its slot count
// from its size, so the layout is fixed:
//
//   0                       16,384 header bytes (ours, below)
//   16,384                  (n + 1) slots of 2,048 bytes: slot i holds the
//                           sector of directory entry i; the last slot is
//                           spare and stays zero
//   16,384 + (n + 1) 2,048  the slot directory, little-endian dwords: at
//                           every index that is a multiple of 128 a marker
//                           (the group number + 1, never 0), the other
//                           dwords are the entries of slots 0 to n - 1 in
//                           order, tag << 24 | sector, 0xFFFFFFFF if empty
//
// The directory has as many dwords as the n entries need with their
// markers, plus at most one more (0, or a marker where one falls due), so
// that the tools' size formula gives n back.
//
// Header: magic "OVACCEL" and 0x1A at 0, format version (1) at 8, n at 12,
// the disc-tag table (DiscTags' saved bytes) at 64, zeros elsewhere.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/unique_fd.h"

#include "platform/cachedriver/disc_tags.h"
#include "platform/cachedriver/options.h"

namespace cachedriver {

inline constexpr uint32_t kHeaderBytes = 16384;
inline constexpr uint32_t kSlotBytes = 2048;
inline constexpr uint32_t kEmptyEntry = 0xFFFFFFFF;
inline constexpr uint32_t kGroupDwords = 128;  // a marker and 127 entries
inline constexpr uint32_t kMaxSector = 0xFFFFFF;

// The tools' slot count of a file of `size` bytes (signed 32-bit, divisions
// truncating toward zero): m = size - 18,436; t = m / 65,152;
// r = m - 65,152 t; u = r / 513; n = (127 t + u) / 4; 0 for size <= 0.
[[nodiscard]] int32_t slot_count_of_size(int32_t size);
// Directory dwords of a file with `slots` slots, and the file's size.
[[nodiscard]] uint32_t directory_dwords(uint32_t slots);
[[nodiscard]] uint64_t acceleration_file_size(uint32_t slots);
// The most slots a file may have: the tools take its size as signed 32-bit.
[[nodiscard]] uint32_t max_slots();

[[nodiscard]] constexpr uint32_t directory_index(uint32_t slot) {
    return slot + slot / 127 + 1;
}
[[nodiscard]] constexpr uint32_t marker_dword(uint32_t index) {
    return index / kGroupDwords + 1;
}
[[nodiscard]] constexpr uint32_t make_entry(uint8_t tag, uint32_t sector) {
    return uint32_t{tag} << 24 | (sector & kMaxSector);
}

// "cvira10.QVX" for drive 2 and vira10.386; the tools' own spelling.
[[nodiscard]] std::string acceleration_file_name(uint8_t drive, Flavour flavour);

// Makes a new acceleration file of `slots` empty slots, replacing any file
// of that name. Returns false with `error` set on failure.
bool create_acceleration_file(const std::filesystem::path& file, uint32_t slots,
                              std::string& error);

// What reaches the file, in order, for tests of the order of writes.
enum class FileOp { slots, entries, sync };
// The op, its first slot and its slots; for entries, the entries.
using FileTrace = std::function<void(FileOp op, uint32_t first_slot, uint32_t count,
                                     std::span<const uint32_t> entries)>;

class AccelerationFile {
  public:
    // Opens an existing file for reading and writing and checks its header
    // and size. Returns null with `error` set when it is not a usable file.
    static std::unique_ptr<AccelerationFile> open(const std::filesystem::path& file,
                                                  std::string& error);
    // The same for a file opened already for reading and writing (taken
    // over, closed on failure); `file` names it in messages.
    static std::unique_ptr<AccelerationFile> open(base::UniqueFd fd,
                                                  const std::filesystem::path& file,
                                                  std::string& error);
    AccelerationFile(const AccelerationFile&) = delete;
    AccelerationFile& operator=(const AccelerationFile&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] uint32_t slots() const { return slots_; }
    [[nodiscard]] uint64_t size() const { return size_; }

    // The n entries in slot order, markers left out. Fails on a short read
    // or a marker of 0.
    bool read_entries(std::vector<uint32_t>& out, std::string& error);
    // Writes the entries of slots first, first + 1, ... (markers between).
    bool write_entries(uint32_t first_slot, std::span<const uint32_t> entries);
    // Empties every slot.
    bool clear_entries();

    bool read_slots(uint32_t first_slot, std::span<uint8_t> out);
    bool write_slots(uint32_t first_slot, std::span<const uint8_t> in);
    // The same for data in pieces, written as one.
    bool write_slots(uint32_t first_slot, std::span<const std::span<const uint8_t>> pieces);

    void read_tags(DiscTags& tags);
    bool write_tags(const DiscTags& tags);

    // Puts everything written so far on the disk (fdatasync): what a later
    // write relies on is then there even after a power loss.
    bool sync();
    // Sees every write and sync from now on; set before any writer runs.
    void set_trace(FileTrace trace) { trace_ = std::move(trace); }

  private:
    AccelerationFile(base::UniqueFd fd, std::filesystem::path path, uint32_t slots);
    [[nodiscard]] uint64_t directory_offset() const;

    base::UniqueFd fd_;
    std::filesystem::path path_;
    uint32_t slots_;
    uint64_t size_;
    FileTrace trace_;
};

}  // namespace cachedriver
