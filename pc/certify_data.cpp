/*
 * Writes the certification pattern block by block through one reused buffer, stopping early once
 * the stream has failed.
 */
#include "pc/certify_data.h"

#include <array>
#include <fstream>

namespace pc {

bool write_certify_data(const std::filesystem::path& file, std::string& error, uint32_t blocks) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::array<char, 2048> block{};
    for (uint32_t b = 0; b < blocks && out; ++b) {
        for (uint32_t j = 0; j < 512; ++j) {
            // The index runs on across blocks: block 1 starts with word 512, stored low byte first
            // as 00 02 00 00.
            const uint32_t word = b * 512 + j;
            for (uint32_t i = 0; i < 4; ++i) {
                block[j * 4 + i] = static_cast<char>((word >> (8 * i)) & 0xFF);
            }
        }
        out.write(block.data(), block.size());
    }
    if (!out) {
        error = file.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace pc
