// USER: the menu bar in a window's frame. Items stand side by side from
// the left in the menu font, black on the button face; from a popup whose
// text begins with a backspace on, they stand at the right end. The item
// the menu loop has selected shows sunken while its popup is open, raised
// while only the keyboard has picked it.

#include <numeric>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/menu_objects.h"

namespace win16::menus {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

// Room on each side of an item's text.
constexpr int kItemPadding = 6;
constexpr uint32_t kLabelFormat = gdi::dt::kSingleLine | gdi::dt::kCenter | gdi::dt::kVCenter;

int text_width(std::string_view text) {
    const gdi::Font* font = session::dialog_font();
    if (font == nullptr) {
        return 8 * static_cast<int>(text.size());
    }
    gdi::Rect rect{0, 0, 1000, 100};
    return gdi::layout_text(text, *font, rect, gdi::dt::kSingleLine | gdi::dt::kCalcRect)
        .bounds.width();
}

void draw_label(gdi::Painter& painter, std::string_view text, gdi::Rect rect, bool greyed) {
    const gdi::Font* font = session::dialog_font();
    if (font == nullptr) {
        return;
    }
    if (greyed) {
        gdi::Rect shadow = rect.offset(1, 1);
        gdi::draw_text(painter, text, *font, shadow, kLabelFormat,
                       sys_color(SysColor::button_highlight));
        gdi::draw_text(painter, text, *font, rect, kLabelFormat, sys_color(SysColor::gray_text));
        return;
    }
    gdi::draw_text(painter, text, *font, rect, kLabelFormat, sys_color(SysColor::menu_text));
}

void paint_bar(session::Session& s, gdi::Painter& painter, const gdi::Rect& strip,
               const session::Window& w) OVIRA_REQUIRES(session::the_baton) {
    // Frames are drawn by whoever holds the baton; the menus are the session's.
    const session::Session::Visit visit(s);
    const Menu* bar = find(w.menu);
    if (bar == nullptr) {
        return;
    }
    const std::vector<gdi::Rect> rects = bar_layout(*bar, strip);
    const std::optional<BarSelection> selection = bar_selection(w.handle);
    for (size_t i = 0; i < rects.size(); ++i) {
        const Item& item = bar->items[i];
        if (rects[i].empty() || item.separator()) {
            continue;
        }
        gdi::Rect text_rect = rects[i];
        if (selection && selection->index == i) {
            const bool open = selection->open;
            gdi::classic::draw_ring(
                painter, rects[i],
                sys_color(open ? SysColor::button_shadow : SysColor::button_highlight),
                sys_color(open ? SysColor::button_highlight : SysColor::button_shadow));
            if (open) {
                text_rect = text_rect.offset(1, 1);
            }
        }
        draw_label(painter, label(item), text_rect, item.greyed());
    }
}

}  // namespace

std::vector<gdi::Rect> bar_layout(const Menu& bar, const gdi::Rect& strip) {
    std::vector<gdi::Rect> rects(bar.items.size());
    std::vector<int> widths(bar.items.size());
    size_t right_from = bar.items.size();
    for (size_t i = 0; i < bar.items.size(); ++i) {
        widths[i] = text_width(label(bar.items[i])) + 2 * kItemPadding;
        if (right_from == bar.items.size() && (bar.items[i].flags & MF_POPUP) != 0 &&
            !bar.items[i].text.empty() && bar.items[i].text.front() == '\x08') {
            right_from = i;
        }
    }
    const int top = strip.top + 1;
    const int bottom = strip.bottom - 1;
    int x = strip.left;
    for (size_t i = 0; i < right_from; ++i) {
        rects[i] = {x, top, x + widths[i], bottom};
        x += widths[i];
    }
    const int right_width =
        std::accumulate(widths.begin() + static_cast<std::ptrdiff_t>(right_from), widths.end(), 0);
    x = std::max(x, strip.right - right_width);
    for (size_t i = right_from; i < bar.items.size(); ++i) {
        rects[i] = {x, top, x + widths[i], bottom};
        x += widths[i];
    }
    return rects;
}

void install_bar_painter() {
    session::set_menu_bar_painter(paint_bar);
}

}  // namespace win16::menus
