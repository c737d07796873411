// How the taskbar and the Start menu look: Windows 95's raised strip with
// push buttons, the pressed-in button of the active window on a fine
// checker, the sunken clock, the Start menu's banner and its icons. The
// Start button's logo is our own: a disc.

#include <cmath>
#include <optional>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/text_layout.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/session/window_store.h"
#include "platform/shell/shell_internal.h"

namespace shell::detail {

namespace {

using gdi::classic::sys_color;
using gdi::classic::SysColor;

constexpr gdi::Pattern kChecker{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

// The text cut short with "..." until it fits.
std::string fitted(std::string text, const gdi::Font& font, int width) {
    if (font.text_extent(text).width <= width) {
        return text;
    }
    while (!text.empty() && font.text_extent(text + "...").width > width) {
        text.pop_back();
    }
    return text + "...";
}

void draw_logo(gdi::Painter& painter, gdi::Point at) {
    // A disc of 15 pixels across, its label a quarter of each of the
    // cache's colours, a hole in the middle.
    constexpr double kCentre = 7.0;
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
            const double dx = x - kCentre;
            const double dy = y - kCentre;
            const double r = std::sqrt(dx * dx + dy * dy);
            std::optional<gdi::Color> colour;
            if (r > 7.4) {
                continue;
            }
            if (r > 6.5) {
                colour = gdi::Color{64, 64, 64};
            } else if (r < 1.5) {
                colour = sys_color(SysColor::button_face);
            } else if (r < 2.6) {
                colour = gdi::Color{96, 96, 96};
            } else if (dx < 0 && dy < 0) {
                colour = gdi::Color{0, 160, 0};
            } else if (dx >= 0 && dy >= 0) {
                colour = gdi::Color{192, 0, 0};
            } else if (dx >= 0) {
                colour = gdi::Color{255, 255, 255};
            } else {
                colour = gdi::Color{0, 128, 128};
            }
            painter.set_pixel({at.x + x, at.y + y}, *colour);
        }
    }
}

void draw_button(gdi::Painter& painter, const gdi::Rect& rect, const std::string& title,
                 const session::Window* w, bool active) {
    gdi::classic::ButtonState state;
    state.pressed = active;
    gdi::Rect inside = gdi::classic::draw_push_button(painter, rect, state);
    if (active) {
        // The pressed-in button of the active window: a checker of white and face.
        painter.fill_pattern(rect.deflate(2), kChecker, sys_color(SysColor::button_highlight),
                             sys_color(SysColor::button_face));
    }
    const int shift = active ? 1 : 0;
    const gdi::Rect icon = gdi::Rect::from_size(
        {rect.left + 4 + shift, rect.top + (rect.height() - 16) / 2 + shift}, {16, 16});
    session::draw_class_icon(painter, icon, w == nullptr ? nullptr : w->window_class);
    const gdi::Font* font = active ? session::caption_font() : session::dialog_font();
    if (font == nullptr) {
        return;
    }
    gdi::Rect text{icon.right + 3, inside.top, rect.right - 4, inside.bottom};
    const std::string shown = fitted(title, *font, text.width());
    gdi::draw_text(painter, shown, *font, text,
                   gdi::dt::kSingleLine | gdi::dt::kVCenter | gdi::dt::kNoPrefix,
                   sys_color(SysColor::button_text));
}

// The banner's words, drawn upright into a strip and turned a quarter to
// read from the bottom up.
void draw_turned_text(gdi::Painter& painter, const gdi::Rect& rect, std::string_view text,
                      const gdi::Font& font, gdi::Color colour, int bottom_offset) {
    const gdi::Size size = font.text_extent(text);
    gdi::Surface strip(size.width, size.height, gdi::Depth::colour, gdi::kBlack);
    gdi::Painter strip_painter(strip);
    strip_painter.draw_text({0, 0}, text, font, gdi::kWhite);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (strip.color_at(x, y) == gdi::kWhite) {
                painter.set_pixel({rect.left + y + (rect.width() - size.height) / 2,
                                   rect.bottom - 1 - bottom_offset - x},
                                  colour);
            }
        }
    }
}

const gdi::Font* banner_font(int weight) {
    static const auto make = [](int w) {
        std::string error;
        return gdi::Font::create(gdi::FontRequest{"Arial", -18, w}, error);
    };
    static const std::optional<gdi::Font> bold = make(700);
    static const std::optional<gdi::Font> plain = make(400);
    const auto& font = weight >= 700 ? bold : plain;
    return font ? &*font : nullptr;
}

// --- Icons -------------------------------------------------------------------

void fill(gdi::Painter& p, const gdi::Rect& r, int u, int l, int t, int rt, int b, gdi::Color c) {
    p.fill_rect({r.left + l * u, r.top + t * u, r.left + rt * u, r.top + b * u}, c);
}

void draw_folder(gdi::Painter& p, const gdi::Rect& r, int u) {
    const gdi::Color dark{128, 128, 0};
    const gdi::Color yellow{255, 255, 0};
    fill(p, r, u, 1, 3, 7, 5, dark);
    fill(p, r, u, 1, 4, 15, 14, dark);
    fill(p, r, u, 2, 5, 14, 13, yellow);
    fill(p, r, u, 2, 5, 14, 6, gdi::kWhite);
}

void draw_book(gdi::Painter& p, const gdi::Rect& r, int u) {
    fill(p, r, u, 3, 1, 14, 15, gdi::kBlack);
    fill(p, r, u, 4, 2, 13, 14, gdi::Color{0, 0, 128});
    fill(p, r, u, 3, 13, 14, 15, gdi::kWhite);
    fill(p, r, u, 7, 4, 10, 5, gdi::Color{255, 255, 0});
    fill(p, r, u, 9, 5, 10, 7, gdi::Color{255, 255, 0});
    fill(p, r, u, 8, 7, 9, 9, gdi::Color{255, 255, 0});
    fill(p, r, u, 8, 10, 9, 11, gdi::Color{255, 255, 0});
}

void draw_run(gdi::Painter& p, const gdi::Rect& r, int u) {
    fill(p, r, u, 1, 3, 13, 13, gdi::kBlack);
    fill(p, r, u, 2, 4, 12, 12, gdi::kWhite);
    fill(p, r, u, 2, 4, 12, 6, gdi::Color{0, 0, 128});
    fill(p, r, u, 9, 8, 15, 10, gdi::Color{0, 128, 0});
    fill(p, r, u, 12, 6, 13, 12, gdi::Color{0, 128, 0});
}

void draw_computer(gdi::Painter& p, const gdi::Rect& r, int u) {
    fill(p, r, u, 2, 1, 14, 11, gdi::kBlack);
    fill(p, r, u, 3, 2, 13, 10, sys_color(SysColor::button_face));
    fill(p, r, u, 4, 3, 12, 9, gdi::Color{0, 0, 128});
    fill(p, r, u, 6, 11, 10, 12, gdi::kBlack);
    fill(p, r, u, 3, 12, 13, 15, gdi::kBlack);
    fill(p, r, u, 4, 13, 12, 14, sys_color(SysColor::button_face));
}

void draw_prompt(gdi::Painter& p, const gdi::Rect& r, int u) {
    fill(p, r, u, 1, 2, 15, 14, gdi::kBlack);
    fill(p, r, u, 2, 3, 14, 5, gdi::Color{0, 0, 128});
    fill(p, r, u, 3, 7, 5, 8, gdi::kWhite);
    fill(p, r, u, 5, 8, 6, 9, gdi::kWhite);
    fill(p, r, u, 3, 9, 5, 10, gdi::kWhite);
    fill(p, r, u, 7, 10, 10, 11, gdi::kWhite);
}

void draw_chart(gdi::Painter& p, const gdi::Rect& r, int u) {
    fill(p, r, u, 1, 1, 15, 15, gdi::kBlack);
    fill(p, r, u, 2, 2, 14, 14, gdi::kWhite);
    fill(p, r, u, 3, 6, 5, 13, gdi::Color{0, 160, 0});
    fill(p, r, u, 6, 9, 8, 13, gdi::Color{192, 0, 0});
    fill(p, r, u, 9, 4, 11, 13, gdi::Color{0, 160, 0});
    fill(p, r, u, 12, 10, 13, 13, gdi::Color{192, 0, 0});
}

void draw_setup(gdi::Painter& p, const gdi::Rect& r, int u) {
    fill(p, r, u, 2, 5, 14, 15, gdi::Color{128, 64, 0});
    fill(p, r, u, 3, 6, 13, 14, gdi::Color{192, 128, 64});
    fill(p, r, u, 5, 1, 11, 7, gdi::Color{0, 128, 128});
    fill(p, r, u, 7, 3, 9, 5, gdi::kWhite);
}

}  // namespace

void draw_taskbar(gdi::Painter& painter, const gdi::Rect& bounds, const Tray& t) {
    painter.fill_rect(bounds, sys_color(SysColor::button_face));
    painter.fill_rect({bounds.left, bounds.top, bounds.right, bounds.top + 1},
                      sys_color(SysColor::light));
    painter.fill_rect({bounds.left, bounds.top + 1, bounds.right, bounds.top + 2},
                      sys_color(SysColor::button_highlight));

    const gdi::Rect start = start_button_rect();
    gdi::classic::ButtonState state;
    state.pressed = t.start_pressed;
    const gdi::Rect label = gdi::classic::draw_push_button(painter, start, state);
    const int shift = t.start_pressed ? 1 : 0;
    draw_logo(painter, {start.left + 4 + shift, start.top + (start.height() - 15) / 2 + shift});
    if (const gdi::Font* bold = session::caption_font()) {
        gdi::Rect text{start.left + 22 + shift, label.top, start.right - 2, label.bottom};
        gdi::draw_text(painter, "Start", *bold, text,
                       gdi::dt::kSingleLine | gdi::dt::kVCenter | gdi::dt::kNoPrefix,
                       sys_color(SysColor::button_text));
    }

    session::Session* s = session::Session::current();
    for (size_t i = 0; i < t.windows.size() && i < t.rects.size(); ++i) {
        const session::Window* w = s == nullptr ? nullptr : s->windows().get(t.windows[i]);
        draw_button(painter, t.rects[i], t.titles[i], w, t.windows[i] == t.active);
    }

    const gdi::Rect clock = clock_rect(t.clock);
    gdi::classic::draw_ring(painter, clock, sys_color(SysColor::button_shadow),
                            sys_color(SysColor::button_highlight));
    if (const gdi::Font* font = session::dialog_font()) {
        gdi::Rect text = clock;
        gdi::draw_text(painter, t.clock, *font, text,
                       gdi::dt::kSingleLine | gdi::dt::kVCenter | gdi::dt::kCenter,
                       sys_color(SysColor::button_text));
    }
}

void draw_banner(gdi::Painter& painter, const gdi::Rect& rect) {
    painter.fill_rect(rect, sys_color(SysColor::button_shadow));
    const gdi::Font* bold = banner_font(700);
    const gdi::Font* plain = banner_font(400);
    if (bold == nullptr || plain == nullptr) {
        return;
    }
    constexpr std::string_view kFirst = "Ovira";
    draw_turned_text(painter, rect, kFirst, *bold, sys_color(SysColor::button_face), 4);
    draw_turned_text(painter, rect, " PC", *plain, gdi::kWhite,
                     4 + bold->text_extent(kFirst).width);
}

void draw_menu_icon(gdi::Painter& painter, const gdi::Rect& rect, UINT id, bool popup) {
    const int u = std::max(1, rect.width() / 16);
    if (popup) {
        draw_folder(painter, rect, u);
        return;
    }
    switch (id) {
        case kOviraStatistics:
            draw_chart(painter, rect, u);
            return;
        case kOviraSetup:
            draw_setup(painter, rect, u);
            return;
        case kOviraHelp:
        case kHelp:
            draw_book(painter, rect, u);
            return;
        case kDosPrompt:
            draw_prompt(painter, rect, u);
            return;
        case kRun:
            draw_run(painter, rect, u);
            return;
        case kShutDown:
            draw_computer(painter, rect, u);
            return;
        default:
            return;
    }
}

}  // namespace shell::detail
