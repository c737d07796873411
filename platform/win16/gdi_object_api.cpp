// GDI: creating, inspecting and deleting pens, brushes and fonts, and the
// stock objects.

#include <algorithm>
#include <cstring>

#include "platform/win16/gdi_dc.h"
#include "platform/win16/gdi_objects.h"

using namespace win16::gdi_objects;

namespace {

ObjectTable& table() {
    return ObjectTable::current();
}

// Copies an object's description as GetObject does.
template <typename T>
int16_t copy_out(const T& value, int16_t size, void* buffer) {
    constexpr auto needed = static_cast<int16_t>(sizeof(T));
    if (buffer == nullptr) {
        return needed;
    }
    if (size <= 0) {
        return 0;
    }
    const int16_t count = std::min(size, needed);
    std::memcpy(buffer, &value, static_cast<size_t>(count));
    return count;
}

int16_t width_bytes(int width, int bits_per_pixel) {
    return static_cast<int16_t>((width * bits_per_pixel + 15) / 16 * 2);
}

}  // namespace

HGDIOBJ GetStockObject(int16_t index) {
    return table().stock(index);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return table().add(BrushObject{BS_SOLID, color, 0});
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    // Hatched and pattern brushes are not drawn: asking for one fails.
    if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) {
        return 0;
    }
    return table().add(BrushObject{brush->lbStyle, brush->lbColor, brush->lbHatch});
}

HPEN CreatePen(int16_t style, int16_t width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) {
        return 0;
    }
    return table().add(PenObject{style, std::max<int16_t>(width, 0), color});
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (pen == nullptr) {
        return 0;
    }
    return CreatePen(static_cast<int16_t>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (font == nullptr) {
        return 0;
    }
    FontObject object{*font};
    object.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return table().add(object);
}

HFONT CreateFont(int16_t height, int16_t width, int16_t escapement, int16_t orientation,
                 int16_t weight, BYTE italic, BYTE underline, BYTE strike_out, BYTE char_set,
                 BYTE out_precision, BYTE clip_precision, BYTE quality, BYTE pitch_and_family,
                 const char* face) {
    LOGFONT lf{height,         width,     escapement,       orientation, weight,
               italic,         underline, strike_out,       char_set,    out_precision,
               clip_precision, quality,   pitch_and_family, {}};
    if (face != nullptr) {
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&lf);
}

BOOL DeleteObject(HGDIOBJ object) {
    Object* found = table().find(object);
    if (found == nullptr || std::holds_alternative<DeviceContext>(*found)) {
        return FALSE;
    }
    if (table().is_stock(object)) {
        return TRUE;
    }
    if (table().in_use(object)) {
        return FALSE;
    }
    table().remove(object);
    return TRUE;
}

int16_t GetObject(HGDIOBJ object, int16_t size, void* buffer) {
    const Object* found = table().find(object);
    if (found == nullptr) {
        return 0;
    }
    if (const auto* pen = std::get_if<PenObject>(found)) {
        return copy_out(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->color},
                        size, buffer);
    }
    if (const auto* brush = std::get_if<BrushObject>(found)) {
        return copy_out(LOGBRUSH{brush->style, brush->color, brush->hatch}, size, buffer);
    }
    if (const auto* font = std::get_if<FontObject>(found)) {
        return copy_out(font->logfont, size, buffer);
    }
    if (const auto* bitmap = std::get_if<BitmapObject>(found)) {
        const gdi::Surface& s = *bitmap->surface;
        const int bits = s.is_mono() ? 1 : kScreenBitsPerPixel;
        const BITMAP info{0,
                          static_cast<int16_t>(s.width()),
                          static_cast<int16_t>(s.height()),
                          width_bytes(s.width(), bits),
                          1,
                          static_cast<BYTE>(bits),
                          nullptr};
        return copy_out(info, size, buffer);
    }
    return 0;
}
