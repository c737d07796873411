// USER: how an open popup of the menu loop looks, drawn raised: a column
// for check marks, the text, a column for the arrow of a nested popup.

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/menu_loop.h"

namespace win16::menus::detail {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

// The result may be null: measure() then falls back to an estimate and draw_item_text() draws
// nothing.
const gdi::Font* font() {
    return session::dialog_font();
}

void draw_check(gdi::Painter& painter, gdi::Point centre, gdi::Color colour) {
    // A 7 x 7 tick, three pixels thick, as the classic menus draw it.
    for (int i = 0; i < 7; ++i) {
        // The middle of the stroke runs from centre.y - 1 in column 0 down to centre.y + 2 in
        // column 3, then back up to centre.y - 1 in column 6. The inner loop adds a pixel above
        // and below it.
        const int y = i < 3 ? centre.y - 1 + i : centre.y + 1 - (i - 3) + 1;
        for (int t = 0; t < 3; ++t) {
            painter.set_pixel({centre.x - 3 + i, y + t - 1}, colour);
        }
    }
}

void draw_arrow(gdi::Painter& painter, gdi::Point centre, gdi::Color colour) {
    // Four one-pixel columns, 7, 5, 3 and 1 pixels high from left to right, make a triangle
    // pointing right.
    for (int i = 0; i < 4; ++i) {
        painter.fill_rect({centre.x - 2 + i, centre.y - 3 + i, centre.x - 1 + i, centre.y + 4 - i},
                          colour);
    }
}

void draw_item_text(gdi::Painter& painter, std::string_view text, gdi::Rect rect, uint32_t align,
                    bool greyed, bool highlighted) {
    const gdi::Font* f = font();
    if (f == nullptr) {
        return;
    }
    const uint32_t format = gdi::dt::kSingleLine | gdi::dt::kVCenter | align;
    // Greyed text looks engraved: a light copy one pixel down and right, with the grey text over
    // it, so the copy must come first. On the highlight bar the copy is left out.
    if (greyed && !highlighted) {
        gdi::Rect shadow = rect.offset(1, 1);
        gdi::draw_text(painter, text, *f, shadow, format, sys_color(SysColor::button_highlight));
    }
    const gdi::Color colour = greyed        ? sys_color(SysColor::gray_text)
                              : highlighted ? sys_color(SysColor::highlight_text)
                                            : sys_color(SysColor::menu_text);
    gdi::draw_text(painter, text, *f, rect, format, colour);
}

}  // namespace

int measure(std::string_view text) {
    const gdi::Font* f = font();
    if (f == nullptr) {
        // Without a font, each character counts as 8 pixels, so "Open" measures 32.
        return 8 * static_cast<int>(text.size());
    }
    return gdi::layout_text(text, *f, {0, 0, 2000, 100}, gdi::dt::kSingleLine | gdi::dt::kCalcRect)
        .bounds.width();
}

// The text before a tab, and the accelerator text after it.
std::pair<std::string_view, std::string_view> split_tab(std::string_view text) {
    // Splits at the first tab: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Both parts are views into
    // the caller's text and must not outlive it.
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// Wider than choosable(): a greyed item can be highlighted by the mouse or the arrow keys, but
// choose() refuses it.
bool selectable(const Item& item) {
    return !item.separator();
}

bool choosable(const Item& item) {
    return !item.separator() && !item.greyed();
}

// Repaints the whole popup from the level's state, so callers change level.selected first and then
// call this. Nothing is drawn if the window, its surface or the menu is gone.
void paint_level(const Level& level) {
    session::Session* s = session::Session::current();
    session::Window* w = s == nullptr ? nullptr : s->windows().get(level.window);
    const Menu* menu = find(level.menu);
    if (w == nullptr || !w->surface || w->surface->empty() || menu == nullptr) {
        return;
    }
    gdi::Painter painter(*w->surface);
    const gdi::Rect bounds = w->surface->bounds();
    painter.fill_rect(bounds, sys_color(SysColor::menu));
    gdi::classic::draw_edge(painter, bounds, gdi::classic::Edge::raised);
    if (level.look.banner_width > 0 && level.look.banner != nullptr) {
        level.look.banner(painter,
                          {kEdge, kEdge, kEdge + level.look.banner_width, bounds.bottom - kEdge});
    }
    // Item rectangles are in screen coordinates but the surface starts at its own corner: with the
    // popup's top at 120, an item at 140 is drawn at 20.
    const gdi::Point origin = level.rect.top_left();
    // The rectangles are stored in the level apart from the menu's items, so the loop stops at the
    // shorter of the two lists.
    for (size_t i = 0; i < menu->items.size() && i < level.items.size(); ++i) {
        const Item& item = menu->items[i];
        const gdi::Rect rect = level.items[i].offset(-origin.x, -origin.y);
        if (item.separator()) {
            // A groove of a dark line with a light one under it. In a separator 8 pixels high they
            // fall on rows 3 and 4.
            const int y = rect.top + rect.height() / 2 - 1;
            painter.fill_rect({rect.left + 1, y, rect.right - 1, y + 1},
                              sys_color(SysColor::button_shadow));
            painter.fill_rect({rect.left + 1, y + 1, rect.right - 1, y + 2},
                              sys_color(SysColor::button_highlight));
            continue;
        }
        const bool highlighted = level.selected == i;
        if (highlighted) {
            painter.fill_rect(rect, sys_color(SysColor::highlight));
        }
        const gdi::Color ink = highlighted     ? sys_color(SysColor::highlight_text)
                               : item.greyed() ? sys_color(SysColor::gray_text)
                                               : sys_color(SysColor::menu_text);
        if (item.checked()) {
            // The same engraved look as greyed text: the light tick goes down first, one pixel
            // right and down, and the grey one over it.
            if (item.greyed() && !highlighted) {
                draw_check(painter,
                           {rect.left + kMarkColumn / 2 + 1, rect.top + rect.height() / 2 + 1},
                           sys_color(SysColor::button_highlight));
            }
            draw_check(painter, {rect.left + kMarkColumn / 2, rect.top + rect.height() / 2}, ink);
        }
        const auto [text, accelerator] = split_tab(item.text);
        int text_left = rect.left + kMarkColumn;
        if (level.look.icon != nullptr) {
            const int size = level.look.icon_size;
            const gdi::Rect icon = gdi::Rect::from_size(
                {rect.left + 2, rect.top + (rect.height() - size) / 2}, {size, size});
            level.look.icon(painter, icon, item.id, item.popup != 0);
            // An icon moves the text start: with a size of 16 it begins 2 + 16 + 6 = 24 pixels in,
            // instead of kMarkColumn's 17.
            text_left = icon.right + 6;
        }
        // The label and the accelerator share this rectangle, one aligned left and the other
        // right. It stops short of the arrow column so that neither runs under the arrow.
        const gdi::Rect text_rect{text_left, rect.top, rect.right - kArrowColumn, rect.bottom};
        draw_item_text(painter, text, text_rect, gdi::dt::kLeft, item.greyed(), highlighted);
        if (!accelerator.empty()) {
            draw_item_text(painter, accelerator, text_rect, gdi::dt::kRight, item.greyed(),
                           highlighted);
        }
        if (item.popup != 0) {
            draw_arrow(painter, {rect.right - kArrowColumn / 2, rect.top + rect.height() / 2}, ink);
        }
    }
    // Reported once, after all items are drawn.
    s->window_manager().screen_changed();
}

}  // namespace win16::menus::detail
