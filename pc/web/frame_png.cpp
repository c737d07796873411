#include "pc/web/frame_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace web {

std::optional<gdi::Rect> changed_rect(const gdi::Surface& before, const gdi::Surface& after) {
    if (before.size() != after.size()) {
        return after.bounds();
    }
    gdi::Rect box{after.width(), after.height(), 0, 0};
    for (int y = 0; y < after.height(); ++y) {
        const auto old_row = before.row(y);
        const auto new_row = after.row(y);
        if (std::equal(old_row.begin(), old_row.end(), new_row.begin())) {
            continue;
        }
        int first = 0;
        while (old_row[first] == new_row[first]) {
            ++first;
        }
        int last = after.width() - 1;
        while (old_row[last] == new_row[last]) {
            --last;
        }
        box.left = std::min(box.left, first);
        box.right = std::max(box.right, last + 1);
        box.top = std::min(box.top, y);
        box.bottom = y + 1;
    }
    if (box.right <= box.left) {
        return std::nullopt;
    }
    return box;
}

namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// libpng is C: an error jumps back to the caller (nothing is unwound, so
// everything it might skip is made before).
bool write_rows(png_structp png, png_infop info, const gdi::Surface& surface, gdi::Rect rect,
                std::vector<png_byte>& line) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rect.width()),
                 static_cast<png_uint_32>(rect.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = rect.top; y < rect.bottom; ++y) {
        const auto row = surface.row(y);
        png_byte* at = line.data();
        for (int x = rect.left; x < rect.right; ++x) {
            const gdi::Pixel p = row[static_cast<size_t>(x)];  // 0x00RRGGBB
            *at++ = static_cast<png_byte>(p >> 16);
            *at++ = static_cast<png_byte>(p >> 8);
            *at++ = static_cast<png_byte>(p);
        }
        png_write_row(png, line.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const gdi::Surface& surface, gdi::Rect rect) {
    rect.left = std::clamp(rect.left, 0, surface.width());
    rect.right = std::clamp(rect.right, rect.left, surface.width());
    rect.top = std::clamp(rect.top, 0, surface.height());
    rect.bottom = std::clamp(rect.bottom, rect.top, surface.height());
    std::vector<uint8_t> out;
    if (rect.width() == 0 || rect.height() == 0) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_byte> line(static_cast<size_t>(rect.width()) * 3);
    png_set_write_fn(png, &out, append, no_flush);
    if (!write_rows(png, info, surface, rect, line)) {
        out.clear();
    }
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> frame_message(const gdi::Surface& surface, gdi::Rect rect) {
    const std::vector<uint8_t> png = encode_png(surface, rect);
    std::vector<uint8_t> message;
    message.reserve(12 + png.size());
    for (const int word : {surface.width(), surface.height(), rect.left, rect.top, rect.width(),
                           rect.height()}) {
        message.push_back(static_cast<uint8_t>(word));
        message.push_back(static_cast<uint8_t>(word >> 8));
    }
    message.insert(message.end(), png.begin(), png.end());
    return message;
}

}  // namespace web
