#pragma once
// CRC32C (the Castagnoli polynomial, reflected, as iSCSI and ext4 use it):
// the check of the acceleration file's slots. With the processor's own
// instruction where it has one, as every hit computes it.

#include <cstdint>
#include <span>

namespace cachedriver {

// The CRC32C of `bytes`; crc32c of "123456789" is 0xE3069283.
[[nodiscard]] uint32_t crc32c(std::span<const uint8_t> bytes);

}  // namespace cachedriver
