#include "platform/gdi/icon.h"

#include <vector>

#include "platform/base/le_bytes.h"
#include "platform/gdi/bmp.h"
#include "platform/gdi/dib.h"

namespace gdi {

namespace {

constexpr size_t kDirectoryBytes = 6;
constexpr size_t kEntryBytes = 16;

// One image of an icon file: a DIB whose height counts the picture and the
// mask below it.
std::optional<Icon> decode_image(std::span<const uint8_t> image, std::string& error) {
    if (image.size() < 40) {
        error = "icon image too short";
        return std::nullopt;
    }
    // The header's height covers both halves; the picture is the upper one.
    std::vector<uint8_t> header(image.begin(), image.end());
    const auto full_height = static_cast<int32_t>(base::read_le32(image, 8));
    const int32_t height = full_height / 2;
    base::write_le32(header, 8, static_cast<uint32_t>(height));
    size_t header_bytes = 0;
    const auto format = parse_dib_header(header, header_bytes, error);
    if (!format) {
        return std::nullopt;
    }
    const size_t colour_bytes = format->row_bytes() * static_cast<size_t>(format->height);
    const size_t mask_row = (static_cast<size_t>(format->width) + 31) / 32 * 4;
    const size_t mask_bytes = mask_row * static_cast<size_t>(format->height);
    if (image.size() < header_bytes + colour_bytes + mask_bytes) {
        error = "icon image shorter than its header says";
        return std::nullopt;
    }
    auto colour = decode_dib_bits(*format, image.subspan(header_bytes, colour_bytes),
                                  MonoDib::to_colour, error);
    if (!colour) {
        return std::nullopt;
    }
    Icon icon{std::move(*colour), Surface(format->width, format->height, Depth::mono, kBlack)};
    const auto mask = image.subspan(header_bytes + colour_bytes, mask_bytes);
    for (int y = 0; y < format->height; ++y) {
        // Rows run bottom-up, as in every DIB.
        const size_t row = static_cast<size_t>(format->height - 1 - y) * mask_row;
        for (int x = 0; x < format->width; ++x) {
            if ((mask[row + static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0) {
                icon.mask.set_pixel(x, y, kWhite.pixel());
            }
        }
    }
    return icon;
}

}  // namespace

std::optional<Icon> decode_icon(std::span<const uint8_t> file, std::string& error) {
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') {
        auto picture = decode_bmp(file, MonoDib::to_colour, error);
        if (!picture) {
            return std::nullopt;
        }
        Surface mask(picture->width(), picture->height(), Depth::mono, kBlack);
        return Icon{std::move(*picture), std::move(mask)};
    }
    if (file.size() < kDirectoryBytes || base::read_le16(file, 0) != 0 ||
        base::read_le16(file, 2) != 1) {
        error = "not an icon file";
        return std::nullopt;
    }
    const uint16_t count = base::read_le16(file, 4);
    if (count == 0 || file.size() < kDirectoryBytes + count * kEntryBytes) {
        error = "icon file without images";
        return std::nullopt;
    }
    size_t chosen = 0;
    for (size_t i = 0; i < count; ++i) {
        if (file[kDirectoryBytes + i * kEntryBytes] == 32) {
            chosen = i;
            break;
        }
    }
    const size_t entry = kDirectoryBytes + chosen * kEntryBytes;
    const uint32_t size = base::read_le32(file, entry + 8);
    const uint32_t offset = base::read_le32(file, entry + 12);
    if (offset > file.size() || size > file.size() - offset) {
        error = "icon image lies outside the file";
        return std::nullopt;
    }
    return decode_image(file.subspan(offset, size), error);
}

void draw_icon(Painter& painter, Point at, const Icon& icon) {
    for (int y = 0; y < icon.colour.height(); ++y) {
        for (int x = 0; x < icon.colour.width(); ++x) {
            if (icon.mask.color_at(x, y) == kBlack) {
                painter.set_pixel({at.x + x, at.y + y}, icon.colour.color_at(x, y));
            }
        }
    }
}

void draw_icon_fitted(Painter& painter, const Rect& rect, const Icon& icon) {
    const int width = icon.colour.width();
    const int height = icon.colour.height();
    if (rect.empty() || width == 0 || height == 0) {
        return;
    }
    // Nearest pixel, as the caption's small icon was made from the large
    // one when a program had no small icon of its own.
    for (int y = 0; y < rect.height(); ++y) {
        const int from_y = y * height / rect.height();
        for (int x = 0; x < rect.width(); ++x) {
            const int from_x = x * width / rect.width();
            if (icon.mask.color_at(from_x, from_y) == kBlack) {
                painter.set_pixel({rect.left + x, rect.top + y},
                                  icon.colour.color_at(from_x, from_y));
            }
        }
    }
}

}  // namespace gdi
