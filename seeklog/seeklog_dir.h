#pragma once
// seeklog.dir, the list of the Seeklogs on the product CD: a 16-bit count,
// then 46-byte records of a 12-byte file name, a reserved word and a
// 32-byte title.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace seeklog {

inline constexpr uint32_t kDirCountSize = 2;
inline constexpr uint32_t kDirRecordSize = 46;
inline constexpr uint32_t kDirNameSize = 12;
inline constexpr uint32_t kDirTitleOffset = 14;  // within a record

struct DirEntry {
    std::string file_name;  // blanks removed, ending at a zero byte
    uint32_t identifier;    // hexadecimal before the first blank or dot
    std::string title;      // as seeklog_title gives it
};

// The records in file order. A file that ends before its count says gives
// only its whole records: a record cut short has no title to show and
// perhaps not even its whole name, so it is left out rather than guessed.
[[nodiscard]] std::vector<DirEntry> parse_seeklog_dir(std::span<const uint8_t> bytes);

// A record to write: the name goes in left-aligned and zero-filled (cut
// at 12), the title blank-padded (cut at 32).
struct DirRecord {
    std::string file_name;
    std::string title;
};

// The whole file for these records, in this order.
[[nodiscard]] std::vector<uint8_t> write_seeklog_dir(const std::vector<DirRecord>& records);

}  // namespace seeklog
