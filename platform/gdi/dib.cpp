#include "platform/gdi/dib.h"

#include "platform/base/le_bytes.h"

namespace gdi {
namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kBitFields = 3;
// Far beyond any bitmap of the programs; it keeps a corrupt header from
// asking for gigabytes.
constexpr int64_t kMaxPixels = 64 * 1024 * 1024;

bool valid_bit_count(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

// Bit-field masks are accepted when they only restate the plain 32-bit layout.
bool standard_masks(std::span<const uint8_t> dib, int bit_count) {
    return bit_count == 32 && dib.size() >= kInfoHeaderSize + 12 &&
           base::read_le32(dib, 40) == 0x00FF0000 && base::read_le32(dib, 44) == 0x0000FF00 &&
           base::read_le32(dib, 48) == 0x000000FF;
}

}  // namespace

std::optional<DibFormat> parse_dib_header(std::span<const uint8_t> dib, size_t& header_bytes,
                                          std::string& error) {
    if (dib.size() < 4) {
        error = "bitmap header truncated";
        return std::nullopt;
    }
    const uint32_t header_size = base::read_le32(dib, 0);
    if (header_size != kCoreHeaderSize && header_size < kInfoHeaderSize) {
        error = "unknown bitmap header size " + std::to_string(header_size);
        return std::nullopt;
    }
    if (dib.size() < header_size) {
        error = "bitmap header truncated";
        return std::nullopt;
    }

    DibFormat format;
    int64_t signed_height = 0;
    uint32_t colours_used = 0;
    size_t entry_bytes = 4;
    if (header_size == kCoreHeaderSize) {
        format.width = base::read_le16(dib, 4);
        signed_height = base::read_le16(dib, 6);
        format.bit_count = base::read_le16(dib, 10);
        entry_bytes = 3;
    } else {
        format.width = static_cast<int32_t>(base::read_le32(dib, 4));
        signed_height = static_cast<int32_t>(base::read_le32(dib, 8));
        format.bit_count = base::read_le16(dib, 14);
        const uint32_t compression = base::read_le32(dib, 16);
        if (compression == kBitFields && !standard_masks(dib, format.bit_count)) {
            error = "bitmaps with unusual colour masks are not supported";
            return std::nullopt;
        }
        if (compression != kUncompressed && compression != kBitFields) {
            error = "compressed bitmaps are not supported (compression " +
                    std::to_string(compression) + ")";
            return std::nullopt;
        }
        colours_used = base::read_le32(dib, 32);
    }
    if (!valid_bit_count(format.bit_count)) {
        error = "unsupported bitmap depth " + std::to_string(format.bit_count) + " bits";
        return std::nullopt;
    }
    format.top_down = signed_height < 0;
    const int64_t height = format.top_down ? -signed_height : signed_height;
    if (format.width <= 0 || height <= 0 || format.width * height > kMaxPixels) {
        error = "bad bitmap size " + std::to_string(format.width) + " x " +
                std::to_string(signed_height);
        return std::nullopt;
    }
    format.height = static_cast<int>(height);

    size_t at = header_size;
    if (header_size == kInfoHeaderSize && base::read_le32(dib, 16) == kBitFields) {
        at += 12;  // the three colour masks follow a 40-byte header; longer ones hold them
    }
    if (format.bit_count <= 8) {
        const uint32_t full = 1u << format.bit_count;
        const uint32_t entries = colours_used == 0 || colours_used > full ? full : colours_used;
        if (dib.size() < at + entries * entry_bytes) {
            error = "bitmap colour table truncated";
            return std::nullopt;
        }
        format.palette.reserve(full);
        for (uint32_t i = 0; i < entries; ++i, at += entry_bytes) {
            format.palette.push_back(rgb(dib[at + 2], dib[at + 1], dib[at]));
        }
        format.palette.resize(full, kBlack);  // indices past the table show black
    }
    header_bytes = at;
    return format;
}

std::optional<Surface> decode_dib_bits(const DibFormat& format, std::span<const uint8_t> bits,
                                       MonoDib mono, std::string& error) {
    const size_t stride = format.row_bytes();
    const size_t needed = stride * static_cast<size_t>(format.height);
    if (bits.size() < needed) {
        error = "bitmap pixels truncated: " + std::to_string(bits.size()) + " of " +
                std::to_string(needed) + " bytes";
        return std::nullopt;
    }
    const bool keep_mono = mono == MonoDib::keep_mono && format.bit_count == 1;
    Surface surface(format.width, format.height, keep_mono ? Depth::mono : Depth::colour);
    for (int y = 0; y < format.height; ++y) {
        const int source_row = format.top_down ? y : format.height - 1 - y;
        const auto line = bits.subspan(static_cast<size_t>(source_row) * stride, stride);
        for (int x = 0; x < format.width; ++x) {
            const auto ux = static_cast<size_t>(x);
            Color colour;
            switch (format.bit_count) {
                case 1:
                    colour = format.palette[(line[ux / 8] >> (7 - ux % 8)) & 1];
                    break;
                case 4:
                    colour = format.palette[(line[ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0x0F];
                    break;
                case 8:
                    colour = format.palette[line[ux]];
                    break;
                case 24:
                    colour = rgb(line[ux * 3 + 2], line[ux * 3 + 1], line[ux * 3]);
                    break;
                default:
                    colour = rgb(line[ux * 4 + 2], line[ux * 4 + 1], line[ux * 4]);
                    break;
            }
            surface.set_pixel(x, y, colour.pixel());
        }
    }
    return surface;
}

std::optional<Surface> decode_packed_dib(std::span<const uint8_t> dib, MonoDib mono,
                                         std::string& error) {
    size_t header_bytes = 0;
    const auto format = parse_dib_header(dib, header_bytes, error);
    if (!format) {
        return std::nullopt;
    }
    return decode_dib_bits(*format, dib.subspan(header_bytes), mono, error);
}

}  // namespace gdi
