// GDI: creating and loading bitmaps.

#include <cstdint>
#include <string>

#include "platform/gdi/bmp.h"
#include "platform/gdi/dib.h"
#include "platform/resources/resource_table.h"
#include "platform/session/session.h"
#include "platform/win16/gdi_dc.h"
#include "platform/win16/gdi_resources.h"

using namespace win16::gdi_objects;

namespace {

ObjectTable& table() {
    return ObjectTable::current();
}

// Far beyond the screen; it keeps a bad size from asking for gigabytes, as
// the 16-bit GDI would have run out of memory.
constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

HBITMAP add_bitmap(gdi::Surface surface) {
    return table().add(BitmapObject{std::make_shared<gdi::Surface>(std::move(surface)), 0});
}

// Rows of device-dependent bits, each a whole number of 16-bit words.
void read_bits(gdi::Surface& surface, int bits_per_pixel, const uint8_t* bits) {
    const auto stride = static_cast<size_t>((surface.width() * bits_per_pixel + 15) / 16 * 2);
    for (int y = 0; y < surface.height(); ++y) {
        const uint8_t* row = bits + static_cast<size_t>(y) * stride;
        for (int x = 0; x < surface.width(); ++x) {
            const auto ux = static_cast<size_t>(x);
            gdi::Color colour;
            if (bits_per_pixel == 1) {
                colour = ((row[ux / 8] >> (7 - ux % 8)) & 1) != 0 ? gdi::kWhite : gdi::kBlack;
            } else {
                const size_t at = ux * static_cast<size_t>(bits_per_pixel / 8);
                colour = gdi::rgb(row[at + 2], row[at + 1], row[at]);
            }
            surface.set_pixel(x, y, colour.pixel());
        }
    }
}

// Whether a context's bitmaps are monochrome: those of a memory context
// that holds a monochrome bitmap.
bool makes_mono(const DeviceContext& dc) {
    if (dc.kind != DcKind::memory) {
        return false;
    }
    const auto* bitmap = table().find_as<BitmapObject>(dc.state.bitmap);
    return bitmap == nullptr || bitmap->surface->is_mono();
}

std::string resource_name(const char* name) {
    // An integer id travels in the pointer's low word, as MAKEINTRESOURCE
    // puts it there.
    const auto value = reinterpret_cast<uintptr_t>(name);
    if (value <= 0xFFFF) {
        return ovira::resources::integer_resource_name(static_cast<uint16_t>(value));
    }
    return name;
}

std::string program_of(HINSTANCE instance) {
    session::Session* s = session::Session::current();
    if (s == nullptr || instance == 0) {
        return {};
    }
    for (const auto& task : s->tasks()) {
        if (task->instance == instance && !task->finished) {
            return task->program;
        }
    }
    return {};
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int16_t width, int16_t height) {
    const DeviceContext* context = dc_of(dc);
    if (context == nullptr || width < 0 || height < 0 ||
        int64_t{width} * int64_t{height} > kMaxPixels) {
        return 0;
    }
    if (width == 0 || height == 0) {
        return add_bitmap(gdi::Surface(1, 1, gdi::Depth::mono));
    }
    const gdi::Depth depth = makes_mono(*context) ? gdi::Depth::mono : gdi::Depth::colour;
    return add_bitmap(gdi::Surface(width, height, depth));
}

HBITMAP CreateBitmap(int16_t width, int16_t height, BYTE planes, BYTE bits_per_pixel,
                     const void* bits) {
    if (width < 0 || height < 0 || int64_t{width} * int64_t{height} > kMaxPixels) {
        return 0;
    }
    if (width == 0 || height == 0) {
        return add_bitmap(gdi::Surface(1, 1, gdi::Depth::mono));
    }
    const int depth_bits = planes * bits_per_pixel;
    gdi::Surface surface(width, height, depth_bits == 1 ? gdi::Depth::mono : gdi::Depth::colour);
    if (bits != nullptr && (depth_bits == 1 || depth_bits == 24 || depth_bits == 32)) {
        read_bits(surface, depth_bits, static_cast<const uint8_t*>(bits));
    }
    return add_bitmap(std::move(surface));
}

HBITMAP LoadBitmap(HINSTANCE instance, const char* name) {
    if (name == nullptr) {
        return 0;
    }
    const std::string program = program_of(instance);
    if (program.empty()) {
        return 0;
    }
    const std::span<const uint8_t> bytes = find_bitmap_bytes(program, resource_name(name));
    if (bytes.empty()) {
        return 0;
    }
    std::string error;
    auto surface = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'
                       ? gdi::decode_bmp(bytes, gdi::MonoDib::keep_mono, error)
                       : gdi::decode_packed_dib(bytes, gdi::MonoDib::keep_mono, error);
    return surface ? add_bitmap(std::move(*surface)) : 0;
}
