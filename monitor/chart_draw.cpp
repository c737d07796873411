// Drawing into the chart bitmap: the whole picture cleared, and one column
// added at the right edge after the others moved left.

#include <algorithm>

#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

namespace {

// The top of a segment for `value` accesses at the current scale. The
// product is taken in 64 bits; values past the scale (the oldest column is
// not in the busiest-interval search) land above the bitmap and are
// clipped, so the point is only kept inside 16 bits.
int16_t SegmentTop(int16_t base, int32_t value) {
    const int64_t length = int64_t{chart_height - 2 * kColumnWidth} * value / scale;
    const int64_t top = std::clamp<int64_t>(base - length, INT16_MIN, INT16_MAX);
    return static_cast<int16_t>(top);
}

}  // namespace

void FillChartBitmap(HDC dc) {
    if (chart_bitmap == 0) {
        return;
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old_bitmap = SelectObject(memory, chart_bitmap);
    const RECT all = {0, 0, chart_width, chart_height};
    FillRect(memory, &all, background_brush);
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);
}

void DrawColumn(HWND window, HDC dc, int16_t column) {
    if (chart_bitmap == 0) {
        return;
    }
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old_bitmap = SelectObject(memory, chart_bitmap);

    const RECT scroll = {-1, 0, chart_width, chart_height};
    ScrollDC(memory, -kColumnWidth, 0, &scroll, &scroll, 0, nullptr);
    const RECT strip = {static_cast<int16_t>(chart_width - kColumnWidth), 0, chart_width,
                        chart_height};
    FillRect(memory, &strip, background_brush);
    if (column == 0) {
        // The next WM_PAINT copies the bitmap; nothing there needs erasing.
        const RECT chart = {horizontal_margin, vertical_margin,
                            static_cast<int16_t>(horizontal_margin + chart_width),
                            static_cast<int16_t>(vertical_margin + chart_height)};
        InvalidateRect(window, &chart, FALSE);
    }

    const int32_t hits = ColumnHits(column);
    const int32_t accesses = ColumnAccesses(column);
    const auto x = static_cast<int16_t>(chart_width - kColumnWidth);
    const auto base = static_cast<int16_t>(chart_height - kColumnWidth);
    const HGDIOBJ old_pen = SelectObject(memory, green_pen);
    MoveTo(memory, x, base);
    if (hits != 0) {
        LineTo(memory, x, SegmentTop(base, hits));
    }
    // The misses stand on the hits.
    if (accesses > hits) {
        SelectObject(memory, red_pen);
        LineTo(memory, x, SegmentTop(base, accesses));
    }
    SelectObject(memory, old_pen);
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);
}

}  // namespace ovimon
