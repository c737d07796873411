// GDI: device contexts: where they draw, opening and closing them, saved
// states and selected objects.

#include "platform/win16/gdi_dc.h"

#include <algorithm>

#include "platform/session/session.h"
#include "platform/session/window_surface.h"

namespace win16::gdi_objects {
namespace {

ObjectTable& table() {
    return ObjectTable::current();
}

void retain_state(const DcState& state) {
    for (const HGDIOBJ object : {state.pen, state.brush, state.font, state.bitmap}) {
        table().retain(object);
    }
}

// Whether any state of the context, current or saved, holds the bitmap.
bool holds_bitmap(const DeviceContext& dc, HBITMAP bitmap) {
    return dc.state.bitmap == bitmap ||
           std::any_of(dc.saved.begin(), dc.saved.end(),
                       [&](const DcState& s) { return s.bitmap == bitmap; });
}

// A bitmap that no state of `dc` holds any longer may be selected elsewhere.
void free_if_unheld(const DeviceContext& dc, HBITMAP handle) {
    auto* bitmap = table().find_as<BitmapObject>(handle);
    if (bitmap != nullptr && !holds_bitmap(dc, handle)) {
        bitmap->selected_into = 0;
    }
}

// Drops a state's hold on its objects.
void release_state(const DeviceContext& dc, const DcState& state) {
    for (const HGDIOBJ object : {state.pen, state.brush, state.font, state.bitmap}) {
        table().release(object);
    }
    free_if_unheld(dc, state.bitmap);
}

DcState default_state() {
    DcState state;
    state.pen = table().stock(BLACK_PEN);
    state.brush = table().stock(WHITE_BRUSH);
    state.font = table().stock(SYSTEM_FONT);
    return state;
}

HDC add_dc(DeviceContext dc) {
    const DcState state = dc.state;
    const HDC handle = table().add(std::move(dc));
    if (handle != 0) {
        retain_state(state);
    }
    return handle;
}

}  // namespace

DeviceContext* dc_of(HDC dc) {
    return table().find_as<DeviceContext>(dc);
}

HDC open_window_dc(HWND window, bool whole_window) {
    DeviceContext dc;
    dc.kind = DcKind::screen;
    if (window != 0) {
        session::Session* s = session::Session::current();
        if (s == nullptr || !s->windows().exists(window)) {
            return 0;
        }
        dc.kind = DcKind::window;
        dc.window = window;
        dc.whole_window = whole_window;
    }
    dc.state = default_state();
    return add_dc(std::move(dc));
}

void close_dc(HDC handle) {
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) {
        return;
    }
    DeviceContext closing = std::move(*dc);
    table().remove(handle);
    const DcState current = closing.state;
    const std::vector<DcState> saved = std::move(closing.saved);
    closing.state = DcState{};
    closing.saved.clear();
    release_state(closing, current);
    for (const DcState& state : saved) {
        release_state(closing, state);
    }
}

std::optional<DcTarget> target_of(const DeviceContext& dc) {
    DcTarget target;
    gdi::Point base;  // where device (0, 0) lands on the surface
    switch (dc.kind) {
        case DcKind::screen:
            return std::nullopt;
        case DcKind::window: {
            session::Session* s = session::Session::current();
            if (s == nullptr) {
                return std::nullopt;
            }
            const auto drawn = session::draw_target(s->windows(), dc.window, dc.whole_window);
            if (!drawn || drawn->surface == nullptr) {
                return std::nullopt;
            }
            target.surface = drawn->surface;
            target.clip = drawn->clip;
            target.on_screen = true;
            base = drawn->origin;
            break;
        }
        case DcKind::memory: {
            auto* bitmap = table().find_as<BitmapObject>(dc.state.bitmap);
            if (bitmap == nullptr || !bitmap->surface) {
                return std::nullopt;
            }
            target.surface = bitmap->surface.get();
            target.clip = target.surface->bounds();
            break;
        }
    }
    if (dc.paint_area) {
        target.clip = target.clip.intersect(dc.paint_area->offset(base));
    }
    if (dc.state.clip) {
        target.clip = target.clip.intersect(dc.state.clip->offset(base));
    }
    target.origin = base + dc.state.viewport_origin - dc.state.window_origin;
    return target;
}

gdi::Point to_device(const DeviceContext& dc, gdi::Point logical) {
    return logical - dc.state.window_origin + dc.state.viewport_origin;
}

gdi::Point to_logical(const DeviceContext& dc, gdi::Point device) {
    return device - dc.state.viewport_origin + dc.state.window_origin;
}

const gdi::Font* font_of(const DeviceContext& dc) {
    const auto* font = table().find_as<FontObject>(dc.state.font);
    return font == nullptr ? nullptr : font->realized();
}

std::optional<gdi::Pen> pen_of(const DeviceContext& dc) {
    const auto* pen = table().find_as<PenObject>(dc.state.pen);
    if (pen == nullptr || pen->style == PS_NULL) {
        return std::nullopt;
    }
    const auto colour = pen_colour_for(dc.state.rop2, color_of(pen->color));
    if (!colour) {
        return std::nullopt;
    }
    return gdi::Pen{*colour, std::max<int>(pen->width, 1)};
}

std::optional<gdi::Color> brush_of(const DeviceContext& dc) {
    const auto colour = brush_color(dc.state.brush);
    return colour ? pen_colour_for(dc.state.rop2, *colour) : std::nullopt;
}

void screen_changed() {
    if (session::Session* s = session::Session::current()) {
        s->mark_screen_dirty();
    }
}

gdi::Mix mix_for(int16_t rop2) {
    switch (rop2) {
        case R2_XORPEN:
            return gdi::Mix::xor_pen;
        case R2_NOT:
            return gdi::Mix::invert;
        default:
            return gdi::Mix::copy;
    }
}

std::optional<gdi::Color> pen_colour_for(int16_t rop2, gdi::Color colour) {
    switch (rop2) {
        case R2_BLACK:
            return gdi::kBlack;
        case R2_WHITE:
            return gdi::kWhite;
        case R2_NOTCOPYPEN:
            return gdi::Color::from_pixel(~colour.pixel() & 0x00FFFFFF);
        case R2_NOP:
            return std::nullopt;
        default:
            return colour;
    }
}

}  // namespace win16::gdi_objects

using namespace win16::gdi_objects;

HDC GetDC(HWND window) {
    return open_window_dc(window, false);
}

HDC GetWindowDC(HWND window) {
    return open_window_dc(window, true);
}

int16_t ReleaseDC(HWND window, HDC handle) {
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || dc->kind == DcKind::memory || dc->window != window) {
        return 0;
    }
    close_dc(handle);
    return 1;
}

HDC CreateCompatibleDC(HDC handle) {
    if (handle != 0 && dc_of(handle) == nullptr) {
        return 0;
    }
    DeviceContext dc;
    dc.kind = DcKind::memory;
    dc.state = default_state();
    dc.state.bitmap = table().default_bitmap();
    return add_dc(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
    const DeviceContext* dc = dc_of(handle);
    if (dc == nullptr || dc->kind != DcKind::memory) {
        return FALSE;
    }
    close_dc(handle);
    return TRUE;
}

int16_t SaveDC(HDC handle) {
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) {
        return 0;
    }
    retain_state(dc->state);
    dc->saved.push_back(dc->state);
    return static_cast<int16_t>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int16_t saved) {
    DeviceContext* dc = dc_of(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    const auto depth = static_cast<int>(dc->saved.size());
    const int wanted = saved < 0 ? depth + 1 + saved : saved;
    if (wanted < 1 || wanted > depth) {
        return FALSE;
    }
    std::vector<DcState> dropped{dc->state};
    dropped.insert(dropped.end(), dc->saved.begin() + wanted, dc->saved.end());
    dc->state = dc->saved[static_cast<size_t>(wanted - 1)];
    dc->saved.resize(static_cast<size_t>(wanted - 1));
    for (const DcState& state : dropped) {
        release_state(*dc, state);
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    DeviceContext* dc = dc_of(handle);
    Object* selected = table().find(object);
    if (dc == nullptr || selected == nullptr) {
        return 0;
    }
    HGDIOBJ* slot = nullptr;
    if (std::holds_alternative<PenObject>(*selected)) {
        slot = &dc->state.pen;
    } else if (std::holds_alternative<BrushObject>(*selected)) {
        slot = &dc->state.brush;
    } else if (std::holds_alternative<FontObject>(*selected)) {
        slot = &dc->state.font;
    } else if (auto* bitmap = std::get_if<BitmapObject>(selected)) {
        // A bitmap is drawn on by one memory context at a time; the default
        // bitmap is every memory context's own.
        const bool shared = object == table().default_bitmap();
        if (dc->kind != DcKind::memory ||
            (!shared && bitmap->selected_into != 0 && bitmap->selected_into != handle)) {
            return 0;
        }
        if (!shared) {
            bitmap->selected_into = handle;
        }
        slot = &dc->state.bitmap;
    } else {
        return 0;  // a device context is not selected into another
    }
    table().retain(object);
    const HGDIOBJ previous = std::exchange(*slot, object);
    table().release(previous);
    if (slot == &dc->state.bitmap) {
        free_if_unheld(*dc, previous);
    }
    return previous;
}
