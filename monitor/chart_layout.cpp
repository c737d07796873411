// The chart's layout: the values measured with the window's default font
// at creation, the window's first size, the minimum tracking size and the
// history and bitmap rebuilt at every WM_SIZE.

#include <algorithm>

#include "driverlink/driverlink.h"
#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

thread_local int16_t line_height = 0;
thread_local int16_t vertical_margin = 0;
thread_local int16_t horizontal_margin = 0;
thread_local int16_t misses_label_width = 0;
thread_local int16_t hits_label_width = 0;
thread_local int16_t percentage_width = 0;
thread_local int16_t minimum_client_width = 0;
thread_local int16_t chart_width = kStartChartWidth;
thread_local int16_t chart_height = kStartChartHeight;

thread_local int16_t capacity = 0;
thread_local int16_t valid_count = 0;
thread_local std::vector<uint32_t> hit_history;
thread_local std::vector<uint32_t> total_history;
thread_local int32_t scale = kStartScale;
thread_local int32_t hit_percentage = -1;
thread_local DWORD last_tick_time = 0;

thread_local HBITMAP chart_bitmap = 0;
thread_local HPEN green_pen = 0;
thread_local HPEN red_pen = 0;

thread_local RECT misses_rect = {};
thread_local RECT hits_rect = {};
thread_local RECT percentage_rect = {};

namespace {

int16_t TextWidth(HDC dc, const char* text, int16_t count) {
    return static_cast<int16_t>(LOWORD(GetTextExtent(dc, text, count)));
}

void ComputeLegendRects(int16_t client_width) {
    const auto top = static_cast<int16_t>(vertical_margin + chart_height + 1);
    const auto bottom = static_cast<int16_t>(top + line_height);
    misses_rect = {horizontal_margin, top,
                   static_cast<int16_t>(horizontal_margin + misses_label_width), bottom};
    const auto hits_left = static_cast<int16_t>(2 * horizontal_margin + misses_label_width);
    hits_rect = {hits_left, top, static_cast<int16_t>(hits_left + hits_label_width), bottom};
    percentage_rect = {static_cast<int16_t>(client_width - horizontal_margin - percentage_width),
                       top, static_cast<int16_t>(client_width - horizontal_margin), bottom};
}

}  // namespace

void ClearChartState() {
    capacity = 0;
    valid_count = 0;
    hit_history.clear();
    total_history.clear();
    hit_percentage = -1;
    scale = kStartScale;
    last_tick_time = 0;
    chart_width = kStartChartWidth;
    chart_height = kStartChartHeight;
}

void MeasureChartLayout(HWND window) {
    const HDC dc = GetDC(window);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    line_height = metrics.tmHeight;
    vertical_margin = static_cast<int16_t>(line_height / 2);
    horizontal_margin = metrics.tmAveCharWidth;
    misses_label_width = TextWidth(dc, "Red=Misses", 10);
    hits_label_width = TextWidth(dc, "Green=Hits", 10);
    // Room for the widest percentage; the period is not measured.
    percentage_width = TextWidth(dc, "Hits: 100%.", 10);
    minimum_client_width = static_cast<int16_t>(misses_label_width + hits_label_width +
                                                percentage_width + 5 * horizontal_margin);
    ReleaseDC(window, dc);
}

void CreateChartBitmap(HWND window) {
    const HDC dc = GetDC(window);
    chart_bitmap = CreateCompatibleBitmap(dc, chart_width, chart_height);
    ReleaseDC(window, dc);
}

void DeleteChartBitmap() {
    if (chart_bitmap != 0) {
        DeleteObject(chart_bitmap);
        chart_bitmap = 0;
    }
}

void FitWindowToChart(HWND window) {
    const int16_t wanted_width = minimum_client_width;
    const auto wanted_height =
        static_cast<int16_t>(line_height + kStartChartHeight + 2 * vertical_margin);
    // The window is made smaller than its caption and menu bar, and such a
    // window's client area is empty rather than negative: the first pass
    // then falls short by what the frame hid, and a second one makes it up.
    for (int pass = 0; pass < 2; ++pass) {
        RECT outer;
        RECT client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        if (client.right - client.left == wanted_width &&
            client.bottom - client.top == wanted_height) {
            break;
        }
        const auto width = static_cast<int16_t>(outer.right - outer.left + wanted_width -
                                                (client.right - client.left));
        const auto height = static_cast<int16_t>(outer.bottom - outer.top + wanted_height -
                                                 (client.bottom - client.top));
        // WM_SIZE lays the chart out.
        MoveWindow(window, outer.left, outer.top, width, height, FALSE);
    }
}

void CreateChartPens() {
    green_pen = CreatePen(PS_SOLID, 2, RGB(0, 255, 0));
    red_pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
}

void DeleteChartPens() {
    if (green_pen != 0) {
        DeleteObject(green_pen);
        green_pen = 0;
    }
    if (red_pen != 0) {
        DeleteObject(red_pen);
        red_pen = 0;
    }
}

void SetMinimumTrackSize(MINMAXINFO* info) {
    info->ptMinTrackSize.x = minimum_client_width;
    info->ptMinTrackSize.y =
        static_cast<int16_t>(2 * vertical_margin + line_height + kMinimumTrackExtra);
}

void LayOutChart(HWND window, int16_t client_width, int16_t client_height) {
    chart_width = static_cast<int16_t>(client_width - 2 * horizontal_margin);
    chart_height = static_cast<int16_t>(client_height - 2 * vertical_margin - line_height);
    const auto n = static_cast<int16_t>(chart_width / kColumnWidth);

    // A client area with no room for a column (a minimised window, say)
    // holds no samples and draws nothing until a usable size comes back;
    // the history then starts again from the counts of that moment.
    const bool usable = n > 0 && chart_height > 2 * kColumnWidth;
    std::vector<uint32_t> hits;
    std::vector<uint32_t> totals;
    if (usable) {
        driverlink::refresh_statistics(monitored_drive);
        const uint32_t hit_count = driverlink::statistics.hit_count;
        const uint32_t total_count = hit_count + driverlink::statistics.miss_count;
        hits.assign(static_cast<size_t>(n) + 1, hit_count);
        totals.assign(static_cast<size_t>(n) + 1, total_count);
        // The newest samples survive; entry n keeps the current counts.
        const auto kept = static_cast<size_t>(std::min(n, capacity));
        std::copy_n(hit_history.begin(), kept, hits.begin());
        std::copy_n(total_history.begin(), kept, totals.begin());
    }
    hit_history.swap(hits);
    total_history.swap(totals);
    capacity = usable ? n : int16_t{0};
    valid_count = std::min(valid_count, capacity);

    DeleteChartBitmap();
    if (usable) {
        CreateChartBitmap(window);
        const HDC dc = GetDC(window);
        FillChartBitmap(dc);
        ReleaseDC(window, dc);
    }
    scale = kStartScale;
    ComputeLegendRects(client_width);
}

}  // namespace ovimon
