// Painting the client area: the chart's base line, the chart bitmap, and
// the legend under it.

#include "dialogs/helpers.h"
#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

namespace {

// The size comes from the bitmap itself, in pixels, and DPtoLP turns it into the logical units
// BitBlt expects. The memory DC takes the window DC's mapping mode first, so source and
// destination are measured alike.
void CopyChartBitmap(HDC dc) {
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old_bitmap = SelectObject(memory, chart_bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP info;
    GetObject(chart_bitmap, sizeof info, &info);
    POINT size = {info.bmWidth, info.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin = {0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, horizontal_margin, vertical_margin, size.x, size.y, memory, origin.x, origin.y,
           SRCCOPY);
    // A bitmap can be selected into only one memory DC at a time, so chart_bitmap must be released
    // here before DrawColumn can select it again.
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);
}

// The words name the colours; they are drawn in black.
void DrawLegend(HDC dc) {
    const HGDIOBJ old_font = SelectObject(dc, dialogs::text_font);
    const COLORREF old_colour = SetTextColor(dc, RGB(0, 0, 0));
    RECT misses = misses_rect;
    DrawText(dc, "Red=Misses", -1, &misses, 0);
    RECT hits = hits_rect;
    DrawText(dc, "Green=Hits", -1, &hits, 0);
    SetTextColor(dc, old_colour);
    // The percentage stays -1 until a sample has seen accesses, and no rate is drawn until then.
    if (hit_percentage >= 0) {
        char text[24];
        wsprintf(text, "Hits: %d%%", static_cast<int16_t>(hit_percentage));
        RECT percentage = percentage_rect;
        DrawText(dc, text, -1, &percentage, 0);
    }
    SelectObject(dc, old_font);
}

}  // namespace

void PaintChart(HWND window) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    // With a margin of 8 and a height of 100, the bitmap fills rows 8 to 107, this line is row 108
    // and the legend starts at 109.
    if (chart_bitmap != 0) {
        // The default pen.
        MoveTo(dc, horizontal_margin, static_cast<int16_t>(vertical_margin + chart_height));
        LineTo(dc, static_cast<int16_t>(horizontal_margin + chart_width),
               static_cast<int16_t>(vertical_margin + chart_height));
    }
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    if (chart_bitmap != 0) {
        CopyChartBitmap(dc);
    }
    DrawLegend(dc);
    EndPaint(window, &paint);
}

}  // namespace ovimon
