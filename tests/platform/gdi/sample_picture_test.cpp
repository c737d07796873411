// Paints a small dialog in the look and keeps it as a PNG in the build
// folder, for a person to compare with the real thing.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/classic_look.h"
#include "platform/gdi/png.h"
#include "platform/gdi/text_layout.h"
#include "tests/platform/gdi/font_fixture.h"

namespace gdi::classic {
namespace {

using test::make_font;

// Draws in the button text colour. The rectangle is taken by value because draw_text wants one it
// can change, while the callers pass constants and temporaries.
void label(Painter& p, const Font& font, Rect rect, std::string_view text, uint32_t format) {
    draw_text(p, text, font, rect, format, sys_color(SysColor::button_text));
}

TEST(SamplePicture, DialogInTheLookIsWrittenToThePng) {
    const Font dialog = make_font({"MS Sans Serif", -11});
    const Font caption_font = make_font({"MS Sans Serif", -11, 700});
    const Font text = make_font({"Arial", -12});
    const Font tag = make_font({"Arial", -8});
    const Font system = make_font({"System", 16});

    Surface screen(360, 240);
    Painter p(screen);
    // The order of painting matters from here on, as each step covers what lies beneath it:
    // desktop, frame, caption, body, then the controls.
    fill_desktop(p, screen.bounds());

    const Rect window{20, 16, 340, 226};
    // The frame hands back the area inside its border. Everything below is placed from that area,
    // so a frame of another thickness moves the whole content along with it.
    const Rect client = draw_window_frame(p, window, Frame::dialog);
    const Rect caption{client.left, client.top, client.right, client.top + kCaptionHeight};
    draw_caption(p, caption, "Ovimon - Seeklog", caption_font, true, {true, true, true, false});
    // Starts where the caption ends, so that filling the body leaves the caption alone.
    const Rect body{client.left, caption.bottom, client.right, client.bottom};
    p.fill_rect(body, sys_color(SysColor::button_face));

    // Text of the three shared fonts.
    Rect line{body.left + 8, body.top + 6, body.right - 8, body.top + 30};
    label(p, text, line, "Drive D: accelerated. Hits: 77%", dt::kSingleLine);
    // Moves down by the height of the font just used, not of the next one, plus a gap of two
    // pixels.
    line = line.offset(0, text.metrics().height + 2);
    label(p, tag, line, "10 95 Tag font, six points", dt::kSingleLine);
    line = line.offset(0, tag.metrics().height + 2);
    label(p, system, line, "Red=Misses  Green=Hits", dt::kSingleLine);

    // Check boxes and radio buttons with their labels.
    int y = line.top + system.metrics().height + 6;
    // Each label starts 18 pixels right of its box's left edge, and its rectangle is 13 high for
    // kVCenter to centre the text in.
    draw_check_box(p, {body.left + 8, y}, {true});
    label(p, dialog, {body.left + 26, y, body.left + 150, y + 13}, "&Automatic Seeklogs",
          dt::kSingleLine | dt::kVCenter);
    draw_check_box(p, {body.left + 160, y}, {false});
    label(p, dialog, {body.left + 178, y, body.right, y + 13}, "FMV mode",
          dt::kSingleLine | dt::kVCenter);
    y += 18;
    draw_radio_button(p, {body.left + 8, y}, {true});
    label(p, dialog, {body.left + 26, y - 1, body.left + 150, y + 13}, "&Standard",
          dt::kSingleLine | dt::kVCenter);
    draw_radio_button(p, {body.left + 160, y}, {false});
    label(p, dialog, {body.left + 178, y - 1, body.right, y + 13}, "E&xtended",
          dt::kSingleLine | dt::kVCenter);

    // The chart's columns: 2-pixel pens, green under red.
    const Rect chart{body.left + 8, y + 20, body.left + 160, y + 70};
    p.fill_rect(chart, sys_color(SysColor::button_face));
    for (int i = 0; i < 40; ++i) {
        // Columns stand 3 pixels apart under 2-pixel pens, which leaves a gap of one. The last is
        // at 3 + 39 * 3 = 120, well within the chart's width of 152.
        const int x = chart.left + 3 + i * 3;
        const int base = chart.bottom - 3;
        // The remainders give uneven but repeatable heights: for i = 4, hits are 28 and misses 20
        // % 12 = 8. Together they reach at most 29 + 11 = 40, which fits the chart's height of 50.
        const int hits = (i * 7) % 30;
        const int misses = (i * 5) % 12;
        p.line({x, base}, {x, base - hits}, {rgb(0, 255, 0), 2});
        // Red starts at the point where green stopped, so the two stack up.
        p.line({x, base - hits}, {x, base - hits - misses}, {rgb(255, 0, 0), 2});
    }
    p.line({chart.left, chart.bottom}, {chart.right, chart.bottom}, {kBlack, 1});

    // A vertical scroll bar beside it.
    const Rect bar{chart.right + 8, chart.top, chart.right + 8 + kScrollBarSize, chart.bottom};
    draw_scroll_arrow(p, {bar.left, bar.top, bar.right, bar.top + kScrollBarSize}, Arrow::up,
                      false);
    draw_scroll_track(p,
                      {bar.left, bar.top + kScrollBarSize, bar.right, bar.bottom - kScrollBarSize});
    // Has to come after the track, which would otherwise paint over it.
    draw_scroll_thumb(p, {bar.left, bar.top + 20, bar.right, bar.top + 30});
    draw_scroll_arrow(p, {bar.left, bar.bottom - kScrollBarSize, bar.right, bar.bottom},
                      Arrow::down, false, true);

    // Wrapped text.
    Rect wrapped{bar.right + 8, chart.top, body.right - 8, chart.bottom};
    label(p, dialog, wrapped, "Seeklogs make a disc start faster the next time.", dt::kWordBreak);

    // Buttons: the default with focus, a normal one, a pressed one.
    const int by = body.bottom - 31;
    const Rect ok{body.left + 60, by, body.left + 135, by + 23};
    draw_push_button(p, ok, {false, true});
    label(p, dialog, ok, "OK", dt::kSingleLine | dt::kCenter | dt::kVCenter);
    draw_focus_rect(p, push_button_focus_rect(ok));
    // Buttons are 75 wide, so a step of 85 leaves 10 pixels between neighbours.
    const Rect cancel = ok.offset(85, 0);
    draw_push_button(p, cancel, {});
    label(p, dialog, cancel, "Cancel", dt::kSingleLine | dt::kCenter | dt::kVCenter);
    const Rect pressed = cancel.offset(85, 0);
    // The label of the pressed button goes into the rectangle returned here, not into `pressed`,
    // so it follows the button's face.
    const Rect inside = draw_push_button(p, pressed, {true, true});
    label(p, dialog, inside, "&Help", dt::kSingleLine | dt::kCenter | dt::kVCenter);

    // The folder has to exist already, as nothing here creates it.
    const std::filesystem::path out =
        std::filesystem::path(OVIRA_GDI_SAMPLE_DIR) / "gdi_sample.png";
    std::string error;
    ASSERT_TRUE(write_png(screen, out, error)) << error;
    const auto back = read_png(out, error);
    ASSERT_TRUE(back) << error;
    // The window starts at (20, 16), so this corner still shows the bare desktop. It is the one
    // pixel checked; the rest is left to the eye.
    EXPECT_EQ(back->color_at(0, 0), sys_color(SysColor::desktop));
}

}  // namespace
}  // namespace gdi::classic
