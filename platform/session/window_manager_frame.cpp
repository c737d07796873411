// The non-client area of top-level windows in the Windows 95 look: frame,
// caption with its icon, title and buttons, and the menu-bar strip; and
// which of those parts a point is on.

#include "platform/gdi/classic_look.h"
#include "platform/session/frame.h"
#include "platform/session/icons.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"

namespace session {

namespace {

using gdi::classic::CaptionButtons;
using gdi::classic::CaptionGlyph;
using gdi::classic::sys_color;
using gdi::classic::SysColor;

struct FrameLayout {
    std::optional<gdi::classic::Frame> frame;
    gdi::Rect caption;   // window coordinates; empty without a caption
    gdi::Rect menu_bar;  // empty without a menu
    CaptionButtons buttons;
    bool minimize_enabled = false;
    bool maximize_enabled = false;
    gdi::classic::CaptionLayout parts;  // window coordinates
};

MenuBarPainter menu_bar_painter = nullptr;

// Only a menu the window has: a class menu that did not load draws no bar.
bool has_menu_bar(const Window& w) {
    return (w.style & WS_CHILD) == 0 && w.menu != 0;
}

bool overlapped(DWORD style) {
    return (style & (WS_CHILD | WS_POPUP)) == 0;
}

FrameLayout layout_of(const Window& w) {
    FrameLayout layout;
    const DWORD style = w.style;
    const int border = frame::border_width(style);
    switch (border) {
        case frame::kSizingBorder:
            layout.frame = gdi::classic::Frame::sizing;
            break;
        case frame::kDialogBorder:
            layout.frame = gdi::classic::Frame::dialog;
            break;
        case frame::kThinBorder:
            layout.frame = gdi::classic::Frame::border;
            break;
        default:
            break;
    }
    const gdi::Rect inside =
        gdi::Rect{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}.deflate(border);
    int top = inside.top;
    if (frame::has_caption(style) || overlapped(style)) {
        layout.caption = {inside.left, top, inside.right, top + frame::kCaptionHeight};
        top = layout.caption.bottom;
        if ((style & WS_SYSMENU) != 0) {
            // Dialog frames have no icon in the caption, only the buttons.
            layout.buttons.system_menu = (style & DS_MODALFRAME) == 0;
            layout.buttons.close = true;
            // With either box, both buttons show; the one not asked for is grey.
            layout.minimize_enabled = (style & WS_MINIMIZEBOX) != 0;
            layout.maximize_enabled = (style & WS_MAXIMIZEBOX) != 0;
            layout.buttons.minimize = layout.minimize_enabled || layout.maximize_enabled;
            layout.buttons.maximize = layout.buttons.minimize;
            layout.buttons.maximized = (style & WS_MAXIMIZE) != 0;
        } else {
            layout.buttons.system_menu = false;
            layout.buttons.close = false;
        }
        layout.parts = gdi::classic::caption_layout(layout.caption, layout.buttons);
    }
    if (has_menu_bar(w)) {
        layout.menu_bar = {inside.left, top, inside.right, top + frame::kMenuBarHeight};
    }
    return layout;
}

gdi::Rect part_of(const FrameLayout& layout, HitArea area) {
    switch (area) {
        case HitArea::caption:
            return layout.caption;
        case HitArea::system_menu:
            return layout.parts.icon;
        case HitArea::minimize:
            return layout.parts.minimize;
        case HitArea::maximize:
            return layout.parts.maximize;
        case HitArea::close:
            return layout.parts.close;
        case HitArea::menu_bar:
            return layout.menu_bar;
        default:
            return {};
    }
}

void caption_without_font(gdi::Painter& painter, const FrameLayout& layout, bool active) {
    painter.fill_rect(layout.caption,
                      sys_color(active ? SysColor::active_caption : SysColor::inactive_caption));
    const std::pair<gdi::Rect, CaptionGlyph> buttons[] = {
        {layout.parts.minimize, CaptionGlyph::minimize},
        {layout.parts.maximize,
         layout.buttons.maximized ? CaptionGlyph::restore : CaptionGlyph::maximize},
        {layout.parts.close, CaptionGlyph::close},
    };
    for (const auto& [rect, glyph] : buttons) {
        if (!rect.empty()) {
            gdi::classic::draw_caption_button(painter, rect, glyph, false);
        }
    }
}

}  // namespace

void draw_class_icon(gdi::Painter& painter, const gdi::Rect& rect, const WindowClass* cls) {
    if (cls != nullptr) {
        if (const auto icon = find_icon(cls->info.hIcon)) {
            if (icon->colour.width() == rect.width() && icon->colour.height() == rect.height()) {
                gdi::draw_icon(painter, rect.top_left(), *icon);
            } else {
                gdi::draw_icon_fitted(painter, rect, *icon);
            }
            return;
        }
    }
    // Without an icon of that size: a window: black frame, a navy title bar,
    // white inside, a grey shadow.
    const int unit = std::max(1, rect.width() / 16);
    const gdi::Rect window{rect.left + unit, rect.top + 2 * unit, rect.right - 2 * unit,
                           rect.bottom - 3 * unit};
    painter.fill_rect(window.offset(unit, unit), sys_color(SysColor::button_shadow));
    painter.fill_rect(window, gdi::kBlack);
    const gdi::Rect inside = window.deflate(1);
    painter.fill_rect(inside, gdi::kWhite);
    painter.fill_rect({inside.left, inside.top, inside.right, inside.top + 2 * unit},
                      sys_color(SysColor::active_caption));
}

void set_menu_bar_painter(MenuBarPainter painter) {
    menu_bar_painter = painter;
}

void WindowManager::frame_changed(HWND window) {
    if (Window* w = get(window)) {
        paint_frame(*w);
    }
}

void WindowManager::paint_frame(Window& w) {
    if (w.parent != 0 || !w.surface || w.surface->empty() || (w.style & WS_MINIMIZE) != 0) {
        return;
    }
    gdi::Painter painter(*w.surface);
    const FrameLayout layout = layout_of(w);
    const bool is_active = w.handle == active_;
    if (layout.frame) {
        gdi::classic::draw_window_frame(painter, w.surface->bounds(), *layout.frame, is_active);
    }
    if (!layout.caption.empty()) {
        if (const gdi::Font* font = caption_font()) {
            gdi::classic::draw_caption(painter, layout.caption, w.text, *font, is_active,
                                       layout.buttons);
        } else {
            caption_without_font(painter, layout, is_active);
        }
        if (!layout.parts.icon.empty()) {
            draw_class_icon(painter, layout.parts.icon, w.window_class);
        }
        // Buttons held down or not asked for are drawn again over the plain ones.
        const bool held = input_.press == InputState::Press::caption_button &&
                          input_.window == w.handle && input_.shows_pressed;
        const struct {
            HitArea area;
            CaptionGlyph glyph;
            bool enabled;
        } buttons[] = {
            {HitArea::minimize, CaptionGlyph::minimize, layout.minimize_enabled},
            {HitArea::maximize,
             layout.buttons.maximized ? CaptionGlyph::restore : CaptionGlyph::maximize,
             layout.maximize_enabled},
            {HitArea::close, CaptionGlyph::close, true},
        };
        for (const auto& button : buttons) {
            const gdi::Rect rect = part_of(layout, button.area);
            const bool pressed = held && input_.area == button.area;
            if (!rect.empty() && (pressed || !button.enabled)) {
                gdi::classic::draw_caption_button(painter, rect, button.glyph, pressed,
                                                  !button.enabled);
            }
        }
    }
    if (!layout.menu_bar.empty()) {
        painter.fill_rect(layout.menu_bar, sys_color(SysColor::menu));
        if (menu_bar_painter != nullptr) {
            menu_bar_painter(session_, painter, layout.menu_bar, w);
        }
    }
    screen_changed();
}

HitArea WindowManager::hit_test(HWND window, gdi::Point screen) {
    const Window* w = get(window);
    if (w == nullptr || screen.x < w->rect.left || screen.x >= w->rect.right ||
        screen.y < w->rect.top || screen.y >= w->rect.bottom) {
        return HitArea::nowhere;
    }
    if ((w->style & WS_MINIMIZE) != 0) {
        return HitArea::caption;
    }
    if (screen.x >= w->client.left && screen.x < w->client.right && screen.y >= w->client.top &&
        screen.y < w->client.bottom) {
        return HitArea::client;
    }
    const FrameLayout layout = layout_of(*w);
    const gdi::Point local{screen.x - w->rect.left, screen.y - w->rect.top};
    if (layout.caption.contains(local)) {
        for (const HitArea area :
             {HitArea::close, HitArea::maximize, HitArea::minimize, HitArea::system_menu}) {
            if (part_of(layout, area).contains(local)) {
                return area;
            }
        }
        return HitArea::caption;
    }
    if (layout.menu_bar.contains(local)) {
        return HitArea::menu_bar;
    }
    return HitArea::border;
}

std::optional<gdi::Rect> WindowManager::part_rect(HWND window, HitArea area) {
    const Window* w = get(window);
    if (w == nullptr) {
        return std::nullopt;
    }
    if (area == HitArea::client) {
        return gdi::Rect{w->client.left, w->client.top, w->client.right, w->client.bottom};
    }
    const gdi::Rect part = part_of(layout_of(*w), area);
    if (part.empty()) {
        return std::nullopt;
    }
    return part.offset(w->rect.left, w->rect.top);
}

}  // namespace session
