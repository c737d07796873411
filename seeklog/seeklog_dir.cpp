#include "seeklog/seeklog_dir.h"

#include <string_view>
#include <utility>

#include "seeklog/names.h"
#include "seeklog/seeklog_file.h"

namespace seeklog {

std::vector<DirEntry> parse_seeklog_dir(std::span<const uint8_t> bytes) {
    std::vector<DirEntry> entries;
    if (bytes.size() < kDirCountSize) {
        return entries;
    }
    const uint16_t count = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    const size_t whole = (bytes.size() - kDirCountSize) / kDirRecordSize;
    for (size_t k = 0; k < count && k < whole; ++k) {
        const auto record = bytes.subspan(kDirCountSize + k * kDirRecordSize, kDirRecordSize);
        const std::string_view name(reinterpret_cast<const char*>(record.data()), kDirNameSize);

        DirEntry entry;
        // Blanks anywhere are dropped, so "1234    .QVX" and "1234.QVX"
        // name the same file; a zero byte ends the name.
        for (char c : name) {
            if (c == '\0') {
                break;
            }
            if (c != ' ') {
                entry.file_name.push_back(c);
            }
        }
        entry.identifier = identifier_of_file_name(name);
        entry.title = title_of_field(record.subspan(kDirTitleOffset).first<kTitleSize>());
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<uint8_t> write_seeklog_dir(const std::vector<DirRecord>& records) {
    std::vector<uint8_t> bytes;
    const auto count = static_cast<uint16_t>(records.size());
    bytes.push_back(static_cast<uint8_t>(count));
    bytes.push_back(static_cast<uint8_t>(count >> 8));
    for (const DirRecord& record : records) {
        for (size_t i = 0; i < kDirNameSize; ++i) {
            bytes.push_back(i < record.file_name.size() ? static_cast<uint8_t>(record.file_name[i])
                                                        : 0);
        }
        // The reserved word, then the title as a Seeklog header has it.
        const std::vector<uint8_t> header = write_seeklog_header(record.title);
        bytes.insert(bytes.end(), header.begin(), header.end());
    }
    return bytes;
}

}  // namespace seeklog
