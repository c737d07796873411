#include "platform/gdi/bmp.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/base/le_bytes.h"

namespace gdi {
namespace {

constexpr size_t kFileHeaderSize = 14;

}  // namespace

std::optional<Surface> decode_bmp(std::span<const uint8_t> file, MonoDib mono, std::string& error) {
    if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M') {
        error = "not a BMP file (no \"BM\" header)";
        return std::nullopt;
    }
    const uint32_t bits_offset = base::read_le32(file, 10);
    const auto dib = file.subspan(kFileHeaderSize);
    size_t header_bytes = 0;
    const auto format = parse_dib_header(dib, header_bytes, error);
    if (!format) {
        return std::nullopt;
    }
    // The offset is the file's word for where the bits start; writers that
    // leave it 0 mean "right after the colour table".
    const size_t bits_at = bits_offset == 0 ? kFileHeaderSize + header_bytes : bits_offset;
    if (bits_at < kFileHeaderSize + header_bytes || bits_at > file.size()) {
        error = "bad pixel offset " + std::to_string(bits_offset) + " in BMP file";
        return std::nullopt;
    }
    return decode_dib_bits(*format, file.subspan(bits_at), mono, error);
}

std::optional<Surface> read_bmp(const std::filesystem::path& path, MonoDib mono,
                                std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    auto surface = decode_bmp(bytes, mono, error);
    if (!surface) {
        error = path.string() + ": " + error;
    }
    return surface;
}

}  // namespace gdi
