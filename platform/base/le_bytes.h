#pragma once
// Little-endian values in byte buffers, as DOS, ISO 9660 and the driver's
// files lay them out. The span forms read at an offset the caller has
// checked; the buffer must hold the value's bytes there.

#include <cstddef>
#include <cstdint>
#include <span>

namespace base {

[[nodiscard]] constexpr uint16_t read_le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

[[nodiscard]] constexpr uint32_t read_le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

[[nodiscard]] constexpr uint64_t read_le64(const uint8_t* p) {
    return uint64_t{read_le32(p)} | uint64_t{read_le32(p + 4)} << 32;
}

constexpr void write_le16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

constexpr void write_le32(uint8_t* p, uint32_t value) {
    write_le16(p, static_cast<uint16_t>(value));
    write_le16(p + 2, static_cast<uint16_t>(value >> 16));
}

constexpr void write_le64(uint8_t* p, uint64_t value) {
    write_le32(p, static_cast<uint32_t>(value));
    write_le32(p + 4, static_cast<uint32_t>(value >> 32));
}

[[nodiscard]] constexpr uint16_t read_le16(std::span<const uint8_t> bytes, size_t at) {
    return read_le16(bytes.subspan(at, 2).data());
}

[[nodiscard]] constexpr uint32_t read_le32(std::span<const uint8_t> bytes, size_t at) {
    return read_le32(bytes.subspan(at, 4).data());
}

[[nodiscard]] constexpr uint64_t read_le64(std::span<const uint8_t> bytes, size_t at) {
    return read_le64(bytes.subspan(at, 8).data());
}

constexpr void write_le16(std::span<uint8_t> bytes, size_t at, uint16_t value) {
    write_le16(bytes.subspan(at, 2).data(), value);
}

constexpr void write_le32(std::span<uint8_t> bytes, size_t at, uint32_t value) {
    write_le32(bytes.subspan(at, 4).data(), value);
}

constexpr void write_le64(std::span<uint8_t> bytes, size_t at, uint64_t value) {
    write_le64(bytes.subspan(at, 8).data(), value);
}

}  // namespace base
