#pragma once
// The GDI's handle table: pens, brushes, fonts, bitmaps and device contexts
// by their 16-bit handles, with the stock objects that are never deleted.
//
// Each session has one, which serves all its tasks as the 16-bit GDI's heap
// did, and which goes with the session; it is used by whoever holds the
// session's baton (or by anyone while no task runs). A thread of no session
// (a tool, a test drawing into memory contexts) has one of its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/surface.h"
#include "platform/win16/gdi.h"

namespace win16::gdi_objects {

struct PenObject {
    int16_t style = PS_SOLID;
    int16_t width = 0;  // 0 and 1 both draw one pixel wide
    COLORREF color = 0;
};

struct BrushObject {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int16_t hatch = 0;
};

struct FontObject {
    LOGFONT logfont{};
    // The face drawn: the LOGFONT's, or for none one chosen by its family.
    [[nodiscard]] std::string face() const;
    // The face drawn for the LOGFONT; null when no face file could be read,
    // and the font then draws nothing and measures 0.
    [[nodiscard]] const gdi::Font* realized() const;
};

struct BitmapObject {
    std::shared_ptr<gdi::Surface> surface;
    // The memory context the bitmap is selected into, or 0.
    HDC selected_into = 0;
};

enum class DcKind : uint8_t {
    window,  // a window's client area, or with whole_window the frame too
    screen,  // GetDC(0): measures, draws nowhere
    memory,  // draws on its selected bitmap
};

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;  // memory contexts only
    COLORREF text_color = 0x000000;
    COLORREF bk_color = 0xFFFFFF;
    int16_t bk_mode = OPAQUE;
    UINT text_align = TA_LEFT | TA_TOP;
    int16_t rop2 = R2_COPYPEN;
    int16_t map_mode = MM_TEXT;
    gdi::Point position;
    gdi::Point viewport_origin;
    gdi::Point window_origin;
    // IntersectClipRect's rectangle, in the context's device coordinates.
    std::optional<gdi::Rect> clip;
};

struct DeviceContext {
    DcKind kind = DcKind::memory;
    HWND window = 0;
    bool whole_window = false;
    // BeginPaint's update rectangle, in device coordinates.
    std::optional<gdi::Rect> paint_area;
    DcState state;
    std::vector<DcState> saved;
};

using Object = std::variant<PenObject, BrushObject, FontObject, BitmapObject, DeviceContext>;

class ObjectTable {
  public:
    // The table of the calling thread's session: its task's, else the one
    // it drives from outside, else the thread's own.
    [[nodiscard]] static ObjectTable& current();

    // Holds the stock objects, at the same handles in every table.
    ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    // Returns 0 when every handle is taken.
    [[nodiscard]] HGDIOBJ add(Object object);
    // Deletes unconditionally; the callers check stock objects and selections.
    void remove(HGDIOBJ handle);

    [[nodiscard]] Object* find(HGDIOBJ handle);
    template <typename T>
    [[nodiscard]] T* find_as(HGDIOBJ handle) {
        Object* object = find(handle);
        return object == nullptr ? nullptr : std::get_if<T>(object);
    }

    [[nodiscard]] bool is_stock(HGDIOBJ handle) const;
    // GetStockObject's objects by index; 0 for an index without one.
    [[nodiscard]] HGDIOBJ stock(int index) const;
    // The 1 x 1 monochrome bitmap of every new memory context.
    [[nodiscard]] HBITMAP default_bitmap() const { return default_bitmap_; }
    // GetSysColorBrush's brushes; 0 for an index past the table.
    [[nodiscard]] HBRUSH sys_color_brush(int index) const;

    // Device contexts (current and saved states) holding the object.
    void retain(HGDIOBJ handle);
    void release(HGDIOBJ handle);
    [[nodiscard]] bool in_use(HGDIOBJ handle) const;

  private:
    struct Entry {
        Object object;
        bool stock = false;
        int users = 0;
    };

    HGDIOBJ add_stock(Object object);
    [[nodiscard]] static size_t slot_of(HGDIOBJ handle);

    // Entries stay where they are until deleted, so that pointers to objects
    // survive the creation of others.
    std::vector<std::unique_ptr<Entry>> entries_;
    size_t next_slot_ = 0;
    std::vector<HGDIOBJ> stock_;  // by GetStockObject index
    std::vector<HBRUSH> sys_color_brushes_;
    HBITMAP default_bitmap_ = 0;
};

// The colour a COLORREF stands for; the palette flags of the top byte are
// ignored, every colour is drawn as it is.
[[nodiscard]] constexpr gdi::Color color_of(COLORREF color) {
    return gdi::Color::from_colorref(color);
}

// The colour a brush paints, or nothing for a null brush or a bad handle.
// A system colour index + 1 stands for that colour's brush.
[[nodiscard]] std::optional<gdi::Color> brush_color(HBRUSH brush);

}  // namespace win16::gdi_objects
