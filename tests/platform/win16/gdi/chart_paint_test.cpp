// A program that paints as the monitor's chart does: an off-screen bitmap
// scrolled by ScrollDC and given a new column every 3-second tick, copied
// to the window on WM_PAINT under a legend in Arial 9 points, with a few
// rectangles and lines around it. The test reads the window's pixels.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/win16/gdi/session_fixture.h"
#include "tests/support/test_program.h"

namespace gdi_api_test {
namespace {

constexpr int16_t kMargin = 8;
constexpr int16_t kChartWidth = 120;
constexpr int16_t kChartHeight = 60;
// The value that fills the plot's full height: kChartHeight - 6 = 54 pixels stand for 20.
constexpr int32_t kScale = 20;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The legend's place: under the chart, one line of the legend font.
constexpr RECT kLegend{kMargin, kMargin + kChartHeight + 1, kMargin + 100,
                       kMargin + kChartHeight + 30};

// What the program tells the test; read only while no task runs.
struct Report {
    HWND window = 0;
    int ticks = 0;
    int16_t font_height = 0;  // lfHeight asked for
    TEXTMETRIC legend_metrics{};
    BITMAP chart_info{};
    DWORD legend_extent = 0;
};
// Unlike the program's handles below, this is not thread_local, because the test has to read what
// the program's task wrote.
Report report;

// The program's own state.
thread_local HBITMAP chart_bitmap = 0;
thread_local HFONT legend_font = 0;
thread_local HPEN green_pen = 0;
thread_local HPEN red_pen = 0;
thread_local HPEN thick_black_pen = 0;
thread_local HBRUSH background_brush = 0;
thread_local HBRUSH blue_brush = 0;

// Interval values of tick n: 2n hits and 4 misses.
int32_t hits_of(int tick) {
    return 2 * tick;
}
int32_t accesses_of(int tick) {
    return 2 * tick + 4;
}

// Moves the old columns left, clears the freed strip and draws the new column, all in the
// off-screen bitmap. The window changes only when the WM_PAINT asked for here copies the bitmap.
void draw_column(HWND window, int tick) {
    HDC window_dc = GetDC(window);
    HDC memory = CreateCompatibleDC(window_dc);
    const HGDIOBJ old_bitmap = SelectObject(memory, chart_bitmap);
    const RECT scroll{-1, 0, kChartWidth, kChartHeight};
    ScrollDC(memory, -3, 0, &scroll, &scroll, 0, nullptr);
    // Scrolling leaves the old pixels in the last three columns, 117 to 119, so they are wiped
    // before drawing. The new line also covers x = 116, which by then holds the blank column moved
    // from 119.
    const RECT strip{kChartWidth - 3, 0, kChartWidth, kChartHeight};
    FillRect(memory, &strip, background_brush);
    const RECT chart{kMargin, kMargin, kMargin + kChartWidth, kMargin + kChartHeight};
    // Only the chart's area is marked, and without erasing, since paint covers it completely.
    // Marking it before the drawing is done does no harm, because WM_PAINT is handled only after
    // this function returns.
    InvalidateRect(window, &chart, FALSE);
    const int16_t x = kChartWidth - 3;
    const int16_t base = kChartHeight - 3;
    const HGDIOBJ old_pen = SelectObject(memory, green_pen);
    MoveTo(memory, x, base);
    // Tick 1 has 2 hits: 54 * 2 / 20 = 5 in whole numbers, so the green line runs from y = 57 to
    // 52.
    LineTo(memory, x, static_cast<int16_t>(base - (kChartHeight - 6) * hits_of(tick) / kScale));
    SelectObject(memory, red_pen);
    // Starts where the green line ended, since LineTo moves the current position. At tick 1 there
    // are 6 accesses: 54 * 6 / 20 = 16, so red runs from 52 up to 41 and its length shows the
    // misses.
    LineTo(memory, x, static_cast<int16_t>(base - (kChartHeight - 6) * accesses_of(tick) / kScale));
    SelectObject(memory, old_pen);
    // A bitmap can be selected into only one memory DC at a time, so it must be let go here before
    // paint can select it.
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);
    ReleaseDC(window, window_dc);
}

void create(HWND window) {
    HDC dc = GetDC(window);
    LOGFONT lf{};
    // Nine points at 96 dots per inch are 9 * 96 / 72 = 12 pixels. The minus sign asks for the
    // height of the characters without internal leading.
    lf.lfHeight = static_cast<int16_t>(-MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72));
    lf.lfPitchAndFamily = FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    legend_font = CreateFontIndirect(&lf);
    report.font_height = lf.lfHeight;
    const HGDIOBJ old_font = SelectObject(dc, legend_font);
    GetTextMetrics(dc, &report.legend_metrics);
    // The 10 is the length of the text. The result packs the width in the low word and the height
    // in the high word.
    report.legend_extent = GetTextExtent(dc, "Red=Misses", 10);
    SelectObject(dc, old_font);

    background_brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    blue_brush = CreateSolidBrush(kBlue);
    green_pen = CreatePen(PS_SOLID, 2, kGreen);
    red_pen = CreatePen(PS_SOLID, 2, kRed);
    thick_black_pen = CreatePen(PS_SOLID, 2, kBlack);
    // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would give
    // a monochrome chart.
    chart_bitmap = CreateCompatibleBitmap(dc, kChartWidth, kChartHeight);
    GetObject(chart_bitmap, sizeof report.chart_info, &report.chart_info);
    HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old_bitmap = SelectObject(memory, chart_bitmap);
    const RECT all{0, 0, kChartWidth, kChartHeight};
    // A new bitmap has no defined content, so it is filled with the face colour before the first
    // paint can show it.
    FillRect(memory, &all, background_brush);
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    SetTimer(window, 1, 3000, nullptr);
}

void paint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    MoveTo(dc, kMargin, kMargin + kChartHeight);
    // Drawn with the DC's default pen, black and one pixel wide. LineTo leaves out its end point,
    // so the line covers x = 8 to 127 at y = 68.
    LineTo(dc, kMargin + kChartWidth, kMargin + kChartHeight);
    // Text is drawn opaque by default, so the cell behind the legend must get the window's own
    // colour.
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));

    HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old_bitmap = SelectObject(memory, chart_bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP bm;
    GetObject(chart_bitmap, sizeof bm, &bm);
    POINT size{bm.bmWidth, bm.bmHeight};
    // BitBlt takes logical units while the bitmap's size is in pixels. In the default mapping mode
    // the two are equal, and 120 by 60 stays as it is.
    DPtoLP(dc, &size, 1);
    POINT origin{0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, kMargin, kMargin, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old_bitmap);
    DeleteDC(memory);

    // To the right of the chart: a rectangle, a filled square and a thick line.
    const HGDIOBJ old_brush = SelectObject(dc, blue_brush);
    // Outlined by the default black pen and filled by the selected brush. The right and bottom
    // edges are left out, so it covers 140 to 179 across and 10 to 39 down.
    Rectangle(dc, 140, 10, 180, 40);
    SelectObject(dc, old_brush);
    const RECT square{140, 50, 160, 70};
    HBRUSH yellow = CreateSolidBrush(kYellow);
    FillRect(dc, &square, yellow);
    // FillRect took the brush as an argument, so it was never selected by this code and can be
    // deleted at once.
    DeleteObject(yellow);
    const HGDIOBJ old_pen = SelectObject(dc, thick_black_pen);
    MoveTo(dc, 140, 80);
    LineTo(dc, 180, 80);
    SelectObject(dc, old_pen);

    const HGDIOBJ old_font = SelectObject(dc, legend_font);
    const COLORREF old_colour = SetTextColor(dc, kBlack);
    // DrawText takes a rectangle it may change, so it gets a copy of the constant.
    RECT legend = kLegend;
    DrawText(dc, "Red=Misses", -1, &legend, 0);
    SetTextColor(dc, old_colour);
    SelectObject(dc, old_font);
    EndPaint(window, &ps);
}

LRESULT chart_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            create(window);
            return 0;
        case WM_TIMER:
            // Counting up before drawing makes the first tick number 1, and keeps report.ticks
            // equal to the number of columns drawn.
            draw_column(window, ++report.ticks);
            return 0;
        case WM_PAINT:
            paint(window);
            return 0;
        case WM_DESTROY:
            DeleteObject(green_pen);
            DeleteObject(red_pen);
            DeleteObject(thick_black_pen);
            DeleteObject(blue_brush);
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int chart_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = chart_proc;
    wc.hInstance = instance;
    // A system colour in place of a class brush is passed as its index plus one. It is the same
    // colour the bitmap is filled with, so the empty chart blends into the window.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "Chart";
    RegisterClass(&wc);
    report.window = CreateWindow("Chart", "Chart", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 10, 10,
                                 260, 160, 0, 0, instance, nullptr);
    ShowWindow(report.window, show);
    UpdateWindow(report.window);
    testing_support::message_loop();
    return 0;
}

class ChartPaintTest : public SessionFixture {
  protected:
    // The report is cleared before the program starts, since chart_main and create write to it
    // during start-up. By the Windows convention, a start result below 32 is an error code.
    void SetUp() override {
        SessionFixture::SetUp();
        report = Report{};
        ASSERT_GE(start("chart", chart_main), 32u);
    }

    // A pixel of the chart bitmap as the window shows it.
    gdi::Color chart_pixel(int x, int y) {
        return client_pixel(report.window, kMargin + x, kMargin + y);
    }

    // Where the column of a tick stands after `ticks` ticks: the newest at
    // the right edge, each older one 3 pixels further left.
    static int column_x(int tick, int ticks) { return kChartWidth - 3 - 3 * (ticks - tick); }

    const gdi::Color face = colour(GetSysColor(COLOR_BTNFACE));
};

TEST_F(ChartPaintTest, ScrollDcMovesTheChartLeftByOneColumnPerTick) {
    // The timer fires at 3, 6, 9 and 12 seconds, so 12.5 seconds give four ticks with half a
    // second left for the last paint.
    run_for(12'500);
    ASSERT_EQ(report.ticks, 4);
    const int base = kChartHeight - 3;
    for (int tick = 1; tick <= 4; ++tick) {
        const int x = column_x(tick, 4);
        // Repeats draw_column's whole-number arithmetic, so both round alike. For tick 4, with 8
        // hits and 12 accesses, the tops are 57 - 21 = 36 and 57 - 32 = 25, at x = 117; tick 1 has
        // moved to x = 108.
        const int green_top = base - (kChartHeight - 6) * hits_of(tick) / kScale;
        const int red_top = base - (kChartHeight - 6) * accesses_of(tick) / kScale;
        SCOPED_TRACE(tick);
        // A 2-pixel pen covers x - 1 and x, end points included.
        EXPECT_EQ(chart_pixel(x, base), colour(kGreen));
        EXPECT_EQ(chart_pixel(x - 1, base), colour(kGreen));
        // One pixel below the top, because the red line starts at green_top and paints over the
        // green there.
        EXPECT_EQ(chart_pixel(x, green_top + 1), colour(kGreen));
        EXPECT_EQ(chart_pixel(x, (green_top + red_top) / 2), colour(kRed));
        EXPECT_EQ(chart_pixel(x, red_top), colour(kRed));
        EXPECT_EQ(chart_pixel(x, red_top - 1), face);
        // Columns are 3 pixels apart and 2 wide, which leaves one blank pixel between neighbours.
        EXPECT_EQ(chart_pixel(x + 1, base), face);
    }
    // Left of the oldest column nothing was ever drawn.
    EXPECT_EQ(chart_pixel(column_x(1, 4) - 3, base), face);
}

// After the second tick both columns must show: the first has moved from x = 117 to 114, and the
// new one stands at 117.
TEST_F(ChartPaintTest, EachTickShowsInTheWindowAfterThePaintItAsksFor) {
    run_for(3'500);
    ASSERT_EQ(report.ticks, 1);
    EXPECT_EQ(chart_pixel(column_x(1, 1), kChartHeight - 3), colour(kGreen));
    run_for(3'000);
    ASSERT_EQ(report.ticks, 2);
    EXPECT_EQ(chart_pixel(column_x(1, 2), kChartHeight - 3), colour(kGreen));
    EXPECT_EQ(chart_pixel(column_x(2, 2), kChartHeight - 3), colour(kGreen));
}

TEST_F(ChartPaintTest, ChartBitmapIsAColourBitmapOfTheChartSize) {
    session_->settle();
    EXPECT_EQ(report.chart_info.bmWidth, kChartWidth);
    EXPECT_EQ(report.chart_info.bmHeight, kChartHeight);
    EXPECT_EQ(report.chart_info.bmPlanes, 1);
    EXPECT_EQ(report.chart_info.bmBitsPixel, 24);
    // 120 pixels of 3 bytes make 360, an even number, so rounding rows up to whole words adds
    // nothing.
    EXPECT_EQ(report.chart_info.bmWidthBytes, 360);
}

TEST_F(ChartPaintTest, ThinBaseLineLeavesOutItsEndPoint) {
    session_->settle();
    const int y = kMargin + kChartHeight;
    EXPECT_EQ(client_pixel(report.window, kMargin, y), colour(kBlack));
    EXPECT_EQ(client_pixel(report.window, kMargin + kChartWidth - 1, y), colour(kBlack));
    // The pixel at x = 128 is the LineTo end point itself, which a one-pixel pen does not draw.
    EXPECT_EQ(client_pixel(report.window, kMargin + kChartWidth, y), face);
    EXPECT_EQ(client_pixel(report.window, kMargin, y + 1), face);
}

TEST_F(ChartPaintTest, RectangleIsOutlinedByThePenAndFilledByTheBrush) {
    session_->settle();
    const HWND w = report.window;
    EXPECT_EQ(client_pixel(w, 140, 10), colour(kBlack));
    // The last pixel inside the rectangle of 140, 10, 180, 40. The two checks at 180 and 40 below
    // show that the given right and bottom lie outside it.
    EXPECT_EQ(client_pixel(w, 179, 39), colour(kBlack));
    EXPECT_EQ(client_pixel(w, 160, 10), colour(kBlack));
    EXPECT_EQ(client_pixel(w, 141, 11), colour(kBlue));
    EXPECT_EQ(client_pixel(w, 178, 38), colour(kBlue));
    EXPECT_EQ(client_pixel(w, 180, 39), face);
    EXPECT_EQ(client_pixel(w, 179, 40), face);
}

TEST_F(ChartPaintTest, FillRectFillsUpToButNotIncludingRightAndBottom) {
    session_->settle();
    const HWND w = report.window;
    // 20 by 20 pixels, so all of the square must be yellow.
    EXPECT_EQ(count_in(w, RECT{140, 50, 160, 70}, colour(kYellow)), 400);
    EXPECT_EQ(client_pixel(w, 160, 60), face);
    EXPECT_EQ(client_pixel(w, 150, 70), face);
}

TEST_F(ChartPaintTest, TwoPixelPenDrawsTwoRowsThroughItsEndPoint) {
    session_->settle();
    const HWND w = report.window;
    // A horizontal wide line spreads across y - 1 and y.
    EXPECT_EQ(client_pixel(w, 140, 79), colour(kBlack));
    EXPECT_EQ(client_pixel(w, 140, 80), colour(kBlack));
    // Unlike the thin base line, the wide line does include its end point, x = 180.
    EXPECT_EQ(client_pixel(w, 180, 80), colour(kBlack));
    EXPECT_EQ(client_pixel(w, 140, 81), face);
    EXPECT_EQ(client_pixel(w, 140, 78), face);
}

TEST_F(ChartPaintTest, LegendIsArialNinePointsInBlackInsideItsRectangle) {
    session_->settle();
    EXPECT_EQ(report.font_height, -12);
    // Height less internal leading is the character height, which must match the 12 pixels
    // requested by the negative lfHeight.
    EXPECT_EQ(report.legend_metrics.tmHeight - report.legend_metrics.tmInternalLeading, 12);
    EXPECT_EQ(HIWORD(report.legend_extent), report.legend_metrics.tmHeight);
    const int width = LOWORD(report.legend_extent);
    const int height = report.legend_metrics.tmHeight;
    // The area the text should occupy, built from the size the program measured, so it follows the
    // font actually chosen.
    const RECT cell{kLegend.left, kLegend.top, static_cast<int16_t>(kLegend.left + width),
                    static_cast<int16_t>(kLegend.top + height)};
    // Only a lower bound, enough to show that text was drawn without fixing the shape of its
    // letters.
    EXPECT_GT(count_in(report.window, cell, colour(kBlack)), 20);
    // Nothing but the text's own cell is touched.
    const RECT right{cell.right, kLegend.top, kLegend.right, kLegend.bottom};
    const RECT below{kLegend.left, cell.bottom, kLegend.right, kLegend.bottom};
    // Every pixel between the text and the rectangle's right edge must still be background, so the
    // count has to equal the full area.
    EXPECT_EQ(count_in(report.window, right, face),
              (right.right - right.left) * (right.bottom - right.top));
    EXPECT_EQ(count_in(report.window, below, face),
              (below.right - below.left) * (below.bottom - below.top));
}

// Settling first takes the start-up painting out of the comparison, so the increase comes from the
// run that includes the first tick.
TEST_F(ChartPaintTest, DrawingOnTheWindowMovesTheScreenGenerationOn) {
    session_->settle();
    const uint64_t before = session_->screen_generation();
    run_for(3'500);
    ASSERT_EQ(report.ticks, 1);
    EXPECT_GT(session_->screen_generation(), before);
}

}  // namespace
}  // namespace gdi_api_test
