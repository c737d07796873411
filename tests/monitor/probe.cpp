// What a program of the session measures and draws, to hold Ovimon's
// window against: the system font's metrics and widths, the legend's
// words drawn as the legend draws them, and the chart's place.

#include <cstring>

#include "tests/monitor/monitor_fixture.h"

namespace monitor_test {

namespace {

// Runs small GDI tasks beside Ovimon to get reference values, and turns them into rectangles and
// pictures that can be compared with its window. Measuring and drawing both happen inside probe(),
// which runs its body to the end, so results captured by reference are complete when it returns.
// The measured layout is kept in layout_ and gives the chart rectangle, from which the percentage
// rectangle and the column strips follow.
int16_t width_of(HDC dc, const char* text, int16_t count) {
    return static_cast<int16_t>(LOWORD(GetTextExtent(dc, text, count)));
}

}  // namespace

Layout MonitorTest::layout() {
    // Measured once per fixture object; later calls return the stored copy without another task.
    if (layout_) {
        return *layout_;
    }
    Layout measured;
    probe([&] {
        const HDC dc = GetDC(0);
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        measured.line_height = metrics.tmHeight;
        measured.vertical_margin = static_cast<int16_t>(metrics.tmHeight / 2);
        measured.horizontal_margin = metrics.tmAveCharWidth;
        measured.misses_width = width_of(dc, "Red=Misses", 10);
        measured.hits_width = width_of(dc, "Green=Hits", 10);
        measured.percentage_width = width_of(dc, "Hits: 100%", 10);
        measured.minimum_client_width =
            static_cast<int16_t>(measured.misses_width + measured.hits_width +
                                 measured.percentage_width + 5 * measured.horizontal_margin);
        ReleaseDC(0, dc);
    });
    layout_ = measured;
    return measured;
}

Picture MonitorTest::legend_text(const std::string& text, int16_t width, int16_t height) {
    Picture picture;
    probe([&] {
        const HDC screen = GetDC(0);
        LOGFONT lf;
        std::memset(&lf, 0, sizeof lf);
        // A negative height asks for the character height instead of the cell height: 9 points at
        // 96 dots per inch give -12.
        lf.lfHeight = static_cast<int16_t>(-MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));
        lf.lfPitchAndFamily = FF_SWISS;
        std::strcpy(lf.lfFaceName, "Arial");
        const HFONT font = CreateFontIndirect(&lf);
        const HDC memory = CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and a bitmap
        // compatible with it would lose the colours.
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        const HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
        const HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
        RECT all{0, 0, width, height};
        FillRect(memory, &all, face);
        const HGDIOBJ old_font = SelectObject(memory, font);
        SetBkColor(memory, GetSysColor(COLOR_BTNFACE));
        SetTextColor(memory, RGB(0, 0, 0));
        DrawText(memory, text.c_str(), -1, &all, 0);
        picture.width = width;
        picture.height = height;
        for (int16_t y = 0; y < height; ++y) {
            for (int16_t x = 0; x < width; ++x) {
                // Pushed row by row, the order in which Picture::at() looks pixels up.
                picture.pixels.push_back(gdi::Color::from_colorref(GetPixel(memory, x, y)));
            }
        }
        // The old objects go back first, since a bitmap or font must not be deleted while it is
        // selected.
        SelectObject(memory, old_font);
        SelectObject(memory, old_bitmap);
        DeleteObject(bitmap);
        DeleteObject(face);
        DeleteObject(font);
        DeleteDC(memory);
        ReleaseDC(0, screen);
    });
    return picture;
}

RECT MonitorTest::chart_rect() {
    const Layout l = layout();
    const auto window = main_window();
    if (!window) {
        ADD_FAILURE() << "no Ovimon window";
        return {};
    }
    const int client_width = window->client.right - window->client.left;
    const int client_height = window->client.bottom - window->client.top;
    // With a 300 by 200 client, margins of 7 and 8 and a line height of 16, this is {7, 8, 293,
    // 176}.
    return RECT{l.horizontal_margin, l.vertical_margin,
                static_cast<int16_t>(client_width - l.horizontal_margin),
                static_cast<int16_t>(client_height - l.vertical_margin - l.line_height)};
}

RECT MonitorTest::percentage_rect() {
    const Layout l = layout();
    const RECT chart = chart_rect();
    const auto right = static_cast<int16_t>(chart.right);
    const auto top = static_cast<int16_t>(chart.bottom + 1);
    return RECT{static_cast<int16_t>(right - l.percentage_width), top, right,
                static_cast<int16_t>(top + l.line_height)};
}

Picture MonitorTest::column(int i) {
    // A column's 2-pixel line stands on x = chart width - 3 of the bitmap and
    // the pixel left of it; each older column is 3 pixels further left.
    const RECT chart = chart_rect();
    // For a chart from x = 7 to 293, column 0 covers x = 289 to 291 and column 1 covers 286 to
    // 288.
    const auto right = static_cast<int16_t>(chart.right - 1 - 3 * i);
    return client(RECT{static_cast<int16_t>(right - 3), chart.top, right, chart.bottom});
}

}  // namespace monitor_test
