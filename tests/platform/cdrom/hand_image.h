#pragma once
// CD images built byte by byte, for the tests where exact bytes matter
// (malformed records, exact dates), and media that serve them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/iso9660.h"
#include "platform/cdrom/media.h"

namespace cdrom_test {

using cdrom::kSectorSize;
using cdrom::ReadStatus;

// Years since 1900, month, day, hour, minute, second, GMT offset.
using RecordedTime = std::array<uint8_t, 7>;

struct Record {
    std::string name;  // as recorded, e.g. "README.TXT;1"; "\0" and "\1" are "." and ".."
    uint32_t lba = 0;
    uint32_t size = 0;
    uint8_t flags = 0;
    RecordedTime recorded{124, 5, 6, 7, 8, 10, 0};
    uint8_t extended_length = 0;
};

inline constexpr uint8_t kDirectoryFlag = 0x02;
inline constexpr uint8_t kHiddenFlag = 0x01;

class HandImage {
public:
    explicit HandImage(uint32_t sectors) : bytes_(size_t{sectors} * kSectorSize, 0) {}

    [[nodiscard]] uint32_t sectors() const {
        return static_cast<uint32_t>(bytes_.size() / kSectorSize);
    }
    [[nodiscard]] uint8_t* at(uint32_t lba, size_t offset = 0) {
        return bytes_.data() + size_t{lba} * kSectorSize + offset;
    }
    [[nodiscard]] std::span<const uint8_t> bytes() const { return bytes_; }

    static void both16(uint8_t* p, uint16_t value) {
        p[0] = p[3] = static_cast<uint8_t>(value);
        p[1] = p[2] = static_cast<uint8_t>(value >> 8);
    }
    static void both32(uint8_t* p, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            p[i] = p[7 - i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    // A volume descriptor of `type` ("CD001", version 1) at `lba`.
    void descriptor(uint32_t lba, uint8_t type) {
        uint8_t* d = at(lba);
        d[0] = type;
        std::memcpy(d + 1, "CD001", 5);
        d[6] = 1;
    }

    // A primary volume descriptor at `lba` whose root is root_lba/root_size.
    void primary(uint32_t lba, std::string_view label, uint32_t root_lba, uint32_t root_size) {
        descriptor(lba, 1);
        uint8_t* d = at(lba);
        std::memset(d + 40, ' ', 32);
        std::memcpy(d + 40, label.data(), std::min<size_t>(label.size(), 32));
        both32(d + 80, sectors());
        both16(d + 120, 1);
        both16(d + 124, 1);
        both16(d + 128, static_cast<uint16_t>(kSectorSize));
        write_record(d + 156, {std::string(1, '\0'), root_lba, root_size, kDirectoryFlag});
    }

    // The usual start: PVD at 16, terminator at 17, root at `root_lba`.
    void standard(std::string_view label, uint32_t root_lba, uint32_t root_size) {
        primary(16, label, root_lba, root_size);
        descriptor(17, 255);
    }

    static size_t record_length(const Record& record) {
        const size_t length = 33 + record.name.size();
        return length + (length & 1);
    }

    // Writes a directory record; returns its length.
    static size_t write_record(uint8_t* p, const Record& record) {
        const size_t length = record_length(record);
        std::memset(p, 0, length);
        p[0] = static_cast<uint8_t>(length);
        p[1] = record.extended_length;
        both32(p + 2, record.lba);
        both32(p + 10, record.size);
        std::memcpy(p + 18, record.recorded.data(), 7);
        p[25] = record.flags;
        both16(p + 28, 1);
        p[32] = static_cast<uint8_t>(record.name.size());
        std::memcpy(p + 33, record.name.data(), record.name.size());
        return length;
    }

    // Writes records one after the other from lba:offset on; returns the
    // offset after the last.
    size_t records(uint32_t lba, size_t offset, const std::vector<Record>& list) {
        for (const Record& record : list) {
            offset += write_record(at(lba, offset), record);
        }
        return offset;
    }

    // "." and ".." of a directory at `lba` whose parent is `parent`.
    std::vector<Record> dots(uint32_t lba, uint32_t size, uint32_t parent, uint32_t parent_size) {
        return {{std::string(1, '\0'), lba, size, kDirectoryFlag},
                {std::string(1, '\1'), parent, parent_size, kDirectoryFlag}};
    }

    ReadStatus read(uint32_t lba, std::span<uint8_t> out) const {
        const uint64_t count = out.size() / kSectorSize;
        if (lba >= sectors() || count > sectors() - lba) {
            return ReadStatus::past_end;
        }
        std::memcpy(out.data(), bytes_.data() + size_t{lba} * kSectorSize, out.size());
        return ReadStatus::ok;
    }

    // A sector reader over this image that counts the sectors asked for and
    // checks that every call asks for whole sectors.
    [[nodiscard]] cdrom::iso9660::SectorReader reader() {
        return [this](uint32_t lba, std::span<uint8_t> out) {
            EXPECT_TRUE(!out.empty() && out.size() % kSectorSize == 0) << out.size();
            sectors_asked_ += out.size() / kSectorSize;
            return read(lba, out);
        };
    }
    [[nodiscard]] uint64_t sectors_asked() const { return sectors_asked_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t sectors_asked_ = 0;
};

// A disc whose sector n holds n in its first four bytes and then the byte
// (n + i) & 0xFF at offset i: any sector can be checked without storing it.
class PatternMedia final : public cdrom::Media {
public:
    explicit PatternMedia(uint32_t sectors) : sectors_(sectors) {}
    uint32_t sector_count() const override { return sectors_; }
    ReadStatus read(uint32_t lba, std::span<uint8_t> out) override {
        const uint64_t count = out.size() / kSectorSize;
        if (lba >= sectors_ || count > sectors_ - lba) {
            return ReadStatus::past_end;
        }
        for (uint64_t s = 0; s < count; ++s) {
            fill(static_cast<uint32_t>(lba + s), out.subspan(s * kSectorSize, kSectorSize));
        }
        ++reads_;
        return ReadStatus::ok;
    }
    std::string description() const override { return "pattern"; }
    [[nodiscard]] int reads() const { return reads_; }

    static void fill(uint32_t lba, std::span<uint8_t> sector) {
        for (size_t i = 0; i < sector.size(); ++i) {
            sector[i] = static_cast<uint8_t>(lba + i);
        }
        for (size_t i = 0; i < 4; ++i) {
            sector[i] = static_cast<uint8_t>(lba >> (8 * i));
        }
    }
    static std::vector<uint8_t> expected(uint32_t lba, uint32_t count) {
        std::vector<uint8_t> bytes(size_t{count} * kSectorSize);
        for (uint32_t s = 0; s < count; ++s) {
            fill(lba + s, std::span(bytes).subspan(size_t{s} * kSectorSize, kSectorSize));
        }
        return bytes;
    }

private:
    uint32_t sectors_;
    int reads_ = 0;
};

}  // namespace cdrom_test
