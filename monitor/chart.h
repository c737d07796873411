#pragma once
// The hit-rate chart in the main window's client area: a strip chart of
// the monitored drive's hits (green) and misses (red) per 3-second
// interval, drawn into an off-screen bitmap and copied to the window, with
// a one-line legend under it.

#include <cstdint>
#include <vector>

#include "platform/win16/windows.h"

namespace ovimon {

// Layout values, in pixels, from the window's default font and the client
// size (chart_layout.cpp).
extern thread_local int16_t line_height;
extern thread_local int16_t vertical_margin;
extern thread_local int16_t horizontal_margin;
extern thread_local int16_t misses_label_width;
extern thread_local int16_t hits_label_width;
extern thread_local int16_t percentage_width;
extern thread_local int16_t minimum_client_width;
extern thread_local int16_t chart_width;
extern thread_local int16_t chart_height;

// The sample history: entry 0 is the newest cumulative count; capacity + 1
// entries while the chart is usable, none while it is not.
extern thread_local int16_t capacity;
extern thread_local int16_t valid_count;
extern thread_local std::vector<uint32_t> hit_history;
extern thread_local std::vector<uint32_t> total_history;
extern thread_local int32_t scale;
extern thread_local int32_t hit_percentage;  // -1 until there is one
extern thread_local DWORD last_tick_time;    // 0 before the first tick

extern thread_local HBITMAP chart_bitmap;  // 0 while the chart has no room
extern thread_local HPEN green_pen;
extern thread_local HPEN red_pen;

extern thread_local RECT misses_rect;
extern thread_local RECT hits_rect;
extern thread_local RECT percentage_rect;

inline constexpr int16_t kColumnWidth = 3;
inline constexpr int32_t kStartScale = 20;
inline constexpr int16_t kStartChartWidth = 200;
inline constexpr int16_t kStartChartHeight = 60;
inline constexpr int16_t kMinimumTrackExtra = 80;

// Window creation: no samples yet, no percentage; the layout values from
// the window's default font; the chart bitmap at its starting size.
void ClearChartState();
void MeasureChartLayout(HWND window);
void CreateChartBitmap(HWND window);
// The window resized so that the client area is exactly as wide as the
// legend needs and the chart 60 pixels high.
void FitWindowToChart(HWND window);
void CreateChartPens();
void DeleteChartPens();
void DeleteChartBitmap();

// WM_SIZE and WM_GETMINMAXINFO.
void LayOutChart(HWND window, int16_t client_width, int16_t client_height);
void SetMinimumTrackSize(MINMAXINFO* info);

// Each tick: the statistics sampled, the history aged, one column drawn
// (or every column, when the busiest interval changed the scale).
void SampleChart(HWND window);

// Drawing into the chart bitmap (chart_draw.cpp), through memory contexts
// made from `dc`, a context of the window; nothing while there is no
// bitmap.
void FillChartBitmap(HDC dc);
void DrawColumn(HWND window, HDC dc, int16_t column);

// WM_PAINT (chart_paint.cpp): base line, chart bitmap, legend.
void PaintChart(HWND window);

// The interval values of a column; 0 while the chart holds no samples.
[[nodiscard]] int32_t ColumnHits(int16_t column);
[[nodiscard]] int32_t ColumnAccesses(int16_t column);

}  // namespace ovimon
