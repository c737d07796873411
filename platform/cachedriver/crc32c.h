#pragma once
// CRC32C (the Castagnoli polynomial, reflected, as iSCSI and ext4 use it):
// the check of the acceleration file's slots. Every hit computes it, so
// it uses what the processor offers: carry-less multiplication folding a
// slot 256 or 64 bytes a step, else the CRC32 instruction, else a table.

#include <cstdint>
#include <span>

namespace cachedriver {

// The CRC32C of `bytes`; crc32c of "123456789" is 0xE3069283.
[[nodiscard]] uint32_t crc32c(std::span<const uint8_t> bytes);
// Copies `bytes` to `out` (as many) and returns their CRC32C: one pass over
// them, so that the check runs while the copy waits for memory.
[[nodiscard]] uint32_t crc32c_copy(std::span<const uint8_t> bytes, uint8_t* out);

// The ways of computing it, each faster than the one before; the two
// above take the fastest the processor offers for the length. The tests
// run each way offered through these.
enum class Crc32cWay { table, instruction, folding, wide_folding };
[[nodiscard]] bool crc32c_offered(Crc32cWay way);
// crc32c() and crc32c_copy() taking no way past `way`.
[[nodiscard]] uint32_t crc32c_up_to(Crc32cWay way, std::span<const uint8_t> bytes);
[[nodiscard]] uint32_t crc32c_copy_up_to(Crc32cWay way, std::span<const uint8_t> bytes,
                                         uint8_t* out);

}  // namespace cachedriver
