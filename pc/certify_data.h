#pragma once
// The certification data file of the product CD: 2,048-byte blocks whose
// 32-bit little-endian words each hold their own index in the file.

#include <cstdint>
#include <filesystem>
#include <string>

namespace pc {

// Enough for every block a certification run reads (0 to 1,052).
inline constexpr uint32_t kCertifyDataBlocks = 1053;

// Writes `blocks` blocks of the pattern to `file`, making its folders.
bool write_certify_data(const std::filesystem::path& file, std::string& error,
                        uint32_t blocks = kCertifyDataBlocks);

}  // namespace pc
