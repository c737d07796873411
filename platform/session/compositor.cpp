#include "platform/session/compositor.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/painter.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"

namespace session {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

constexpr int kIconSize = 32;
constexpr int kIconTop = 2;
constexpr int kTitleTop = kIconTop + kIconSize + 3;
constexpr int kTitleOverhang = 6;  // a title may be a little wider than its slot

gdi::Rect to_rect(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

Compositor::Compositor(Session& session)
    : session_(session),
      desktop_(frame::kScreenWidth, frame::kScreenHeight, gdi::Depth::colour,
               sys_color(SysColor::desktop)),
      frame_(desktop_) {}

bool Compositor::current() const {
    return composed_generation_ == session_.screen_generation();
}

bool Compositor::update() {
    const uint64_t generation = session_.screen_generation();
    if (composed_generation_ == generation) {
        return false;
    }
    compose();
    return true;
}

void Compositor::compose() {
    composed_generation_ = session_.screen_generation();
    for (int y = 0; y < frame_.height(); ++y) {
        const auto from = desktop_.row(y);
        std::memcpy(frame_.row(y).data(), from.data(), from.size_bytes());
    }
    WindowManager& wm = session_.window_manager();
    std::vector<HWND> order = wm.stacking();
    std::reverse(order.begin(), order.end());
    std::vector<HWND> shown;
    for (HWND handle : order) {
        const Window* w = session_.windows().get(handle);
        if (w == nullptr || w->destroying || (w->style & WS_VISIBLE) == 0) {
            continue;
        }
        if ((w->style & WS_MINIMIZE) != 0) {
            draw_icon(handle);
        } else {
            shown.push_back(handle);
        }
    }
    for (HWND handle : shown) {
        blit_window(handle);
    }
    const InputState& input = wm.input();
    if (input.outline) {
        const Window* dragged = session_.windows().get(input.window);
        const int thickness = dragged != nullptr && (dragged->style & WS_THICKFRAME) != 0
                                  ? frame::kSizingBorder
                                  : frame::kDialogBorder;
        draw_outline(*input.outline, thickness);
    }
}

void Compositor::blit_window(HWND handle) {
    const Window* w = session_.windows().get(handle);
    if (w == nullptr || !w->surface) {
        return;
    }
    const gdi::Surface& surface = *w->surface;
    const gdi::Rect on_screen = gdi::Rect::from_size({w->rect.left, w->rect.top}, surface.size())
                                    .intersect(frame_.bounds());
    if (on_screen.empty()) {
        return;
    }
    const size_t count = static_cast<size_t>(on_screen.width());
    const int source_x = on_screen.left - w->rect.left;
    for (int y = on_screen.top; y < on_screen.bottom; ++y) {
        const auto from =
            surface.row(y - w->rect.top).subspan(static_cast<size_t>(source_x), count);
        const auto to = frame_.row(y).subspan(static_cast<size_t>(on_screen.left), count);
        std::memcpy(to.data(), from.data(), count * sizeof(gdi::Pixel));
    }
}

void Compositor::draw_icon(HWND handle) {
    const Window* w = session_.windows().get(handle);
    if (w == nullptr) {
        return;
    }
    gdi::Painter painter(frame_);
    const gdi::Rect slot = to_rect(w->rect);
    const gdi::Rect icon = gdi::Rect::from_size(
        {slot.left + (slot.width() - kIconSize) / 2, slot.top + kIconTop}, {kIconSize, kIconSize});
    draw_class_icon(painter, icon, w->window_class);
    const gdi::Font* font = dialog_font();
    if (font == nullptr || w->text.empty()) {
        return;
    }
    const gdi::Rect area{slot.left - kTitleOverhang, slot.top + kTitleTop,
                         slot.right + kTitleOverhang, slot.bottom + font->metrics().height};
    const uint32_t format = gdi::dt::kCenter | gdi::dt::kWordBreak | gdi::dt::kNoPrefix;
    const gdi::TextLayout layout = gdi::layout_text(w->text, *font, area, format);
    const bool active = session_.window_manager().active() == handle;
    if (active && !layout.lines.empty()) {
        gdi::Rect box;
        for (const gdi::TextLine& line : layout.lines) {
            box = box.unite(gdi::Rect::from_size(line.at, {line.width, layout.line_height}));
        }
        painter.fill_rect(box.inflate(1, 0).intersect(area), sys_color(SysColor::highlight));
    }
    gdi::draw_text_layout(painter, layout, *font, sys_color(SysColor::highlight_text), area,
                          format);
}

void Compositor::draw_outline(const gdi::Rect& outline, int thickness) {
    // A halftone band, every other pixel inverted, as the drag rectangle is drawn.
    const gdi::Rect inner = outline.deflate(thickness);
    const auto invert = [&](const gdi::Rect& band) {
        const gdi::Rect visible = band.intersect(frame_.bounds());
        for (int y = visible.top; y < visible.bottom; ++y) {
            auto row = frame_.row(y);
            for (int x = visible.left + ((visible.left + y) & 1); x < visible.right; x += 2) {
                row[static_cast<size_t>(x)] ^= 0x00FFFFFF;
            }
        }
    };
    invert({outline.left, outline.top, outline.right, inner.top});
    invert({outline.left, inner.bottom, outline.right, outline.bottom});
    invert({outline.left, inner.top, inner.left, inner.bottom});
    invert({inner.right, inner.top, outline.right, inner.bottom});
}

}  // namespace session
