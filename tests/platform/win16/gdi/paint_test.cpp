// Painting in a session: BeginPaint's erasing with the class brush, its
// clip to the update rectangle, DefWindowProc's painting, and where the
// contexts of windows, frames and child windows draw.

#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/win16/gdi/session_fixture.h"
#include "tests/support/case_names.h"

namespace gdi_api_test {
namespace {

// Runs a small program with one main window and compares what it reports, and what stands on the
// screen, with what painting should give. A test fills the global setup, starts painter_main and
// lets the session run; painter_proc answers the messages and records them in the global report.
// Settling the session covers the first paint. Running on for 3000 ms reaches the program's timer,
// whose tick draws through other contexts outside WM_PAINT. Both globals are reset in SetUp, so a
// test must make its settings after that and before the part of the run that reads them.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int16_t kClientWidth = 120;
constexpr int16_t kClientHeight = 80;

// How the test program paints, set by each test before it starts.
struct PaintSetup {
    HBRUSH class_brush = 0;  // made in WinMain when colour is set
    COLORREF class_colour = 0;
    // When set, painter_main makes a solid brush of class_colour and class_brush is ignored;
    // otherwise class_brush goes into the class as it stands, 0 meaning none.
    bool make_class_brush = false;
    bool paint_through_def_window_proc = false;
    bool fill_whole_client_red = false;
    // On the first tick: invalidate this rectangle (without erasing).
    bool invalidate_on_tick = false;
    RECT invalidated{};
    bool with_child = false;
};
PaintSetup setup;

// What it saw.
struct Report {
    HWND window = 0;
    HWND child = 0;
    // One entry for each WM_PAINT. When DefWindowProc does the painting the entry is blank and
    // serves just for counting.
    std::vector<PAINTSTRUCT> paints;
    int erase_messages = 0;
    // Starts at -1, as does fill_after_destroy, so that the expected 0 can come only from the call
    // having been made and refused.
    int16_t release_wrong_window = -1;
    BOOL fill_after_destroy = -1;
    // Read through the whole-window context: its corner, and where the
    // client area starts in it.
    COLORREF frame_corner = 0;
    COLORREF frame_at_client_origin = 0;
};
Report report;

// Runs once, from the timer. It dispatches no messages itself, so the WM_PAINT for the rectangle
// invalidated here is handled after it has returned to the message loop.
void tick(HWND window) {
    if (setup.invalidate_on_tick) {
        InvalidateRect(window, &setup.invalidated, FALSE);
    }
    // Outside WM_PAINT: the window's context and its whole-window context.
    HDC dc = GetDC(window);
    const RECT corner{0, 0, 3, 3};
    FillRect(dc, &corner, GetStockObject(BLACK_BRUSH));
    // A handle that differs from the window's own. The refused call leaves the context in use, so
    // the proper release still has to follow.
    report.release_wrong_window = ReleaseDC(static_cast<HWND>(window + 4), dc);
    ReleaseDC(window, dc);
    HDC whole = GetWindowDC(window);
    const RECT frame_corner{0, 0, 2, 2};
    // A system colour index plus one stands in for a brush handle, so there is no object to
    // delete.
    FillRect(whole, &frame_corner, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
    report.frame_corner = GetPixel(whole, 1, 1);
    POINT client_origin{0, 0};
    ClientToScreen(window, &client_origin);
    RECT window_rect{};
    GetWindowRect(window, &window_rect);
    // Client origin less window corner, both in screen coordinates, is where the client area
    // starts in the whole-window context. The black square filled above covers that pixel, so
    // reading black shows that both contexts reach the same place on the screen.
    report.frame_at_client_origin =
        GetPixel(whole, static_cast<int16_t>(client_origin.x - window_rect.left),
                 static_cast<int16_t>(client_origin.y - window_rect.top));
    ReleaseDC(window, whole);
    if (report.child != 0) {
        HDC child_dc = GetDC(report.child);
        // The child's context is clipped to the child: of this frame only
        // the top and left sides fall inside it.
        const RECT beyond{0, 0, 100, 100};
        FrameRect(child_dc, &beyond, GetStockObject(WHITE_BRUSH));
        const RECT spot{2, 2, 7, 7};
        FillRect(child_dc, &spot, GetStockObject(BLACK_BRUSH));
        ReleaseDC(report.child, child_dc);
        // A context of a window that is gone draws nothing.
        const HWND child = report.child;
        HDC stale = GetDC(child);
        DestroyWindow(child);
        report.child = 0;
        // White over the black spot: had this fill drawn anything, the later count of black pixels
        // would show it.
        report.fill_after_destroy = FillRect(stale, &spot, GetStockObject(WHITE_BRUSH));
        ReleaseDC(child, stale);
    }
}

// Serves the main window and the child alike, since both are of the class Painter. Their erase
// messages and paints therefore go into the same report.
LRESULT painter_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_ERASEBKGND:
            ++report.erase_messages;
            // DefWindowProc erases with the class brush, and its answer decides the fErase that
            // BeginPaint hands back: FALSE when it erased, TRUE when there was no brush.
            return DefWindowProc(window, message, wparam, lparam);
        case WM_PAINT: {
            if (setup.paint_through_def_window_proc) {
                report.paints.push_back(PAINTSTRUCT{});
                return DefWindowProc(window, message, wparam, lparam);
            }
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            report.paints.push_back(ps);
            if (setup.fill_whole_client_red) {
                HBRUSH red = CreateSolidBrush(kRed);
                // Covers the whole client area on purpose, leaving it to the clip of the paint
                // context to hold the red inside the update rectangle.
                const RECT all{0, 0, kClientWidth, kClientHeight};
                FillRect(dc, &all, red);
                DeleteObject(red);
            }
            EndPaint(window, &ps);
            return 0;
        }
        case WM_TIMER:
            // A timer repeats until it is killed, so this makes tick run a single time.
            KillTimer(window, 1);
            tick(window);
            return 0;
        case WM_DESTROY:
            // The child is destroyed in tick while the program goes on. Without this check its
            // WM_DESTROY would end the message loop.
            if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) == 0) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int painter_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = painter_proc;
    wc.hInstance = instance;
    wc.hbrBackground =
        setup.make_class_brush ? CreateSolidBrush(setup.class_colour) : setup.class_brush;
    wc.lpszClassName = "Painter";
    RegisterClass(&wc);
    RECT rect{0, 0, kClientWidth, kClientHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION;
    // Grows the client size by the caption and borders. Left and top become negative, so the outer
    // size is right - left and bottom - top, and the client area comes out at 120 x 80.
    AdjustWindowRect(&rect, style, FALSE);
    report.window = CreateWindow(
        "Painter", "Painter", style, 40, 30, static_cast<int16_t>(rect.right - rect.left),
        static_cast<int16_t>(rect.bottom - rect.top), 0, 0, instance, nullptr);
    if (setup.with_child) {
        report.child = CreateWindow("Painter", "", WS_CHILD | WS_VISIBLE, 20, 30, 10, 10,
                                    report.window, 0, instance, nullptr);
    }
    ShowWindow(report.window, show);
    SetTimer(report.window, 1, 3000, nullptr);
    MSG msg;
    // GetMessage gives 0 for the WM_QUIT that PostQuitMessage causes, which ends the loop.
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    // Just the brush made above is the program's own; a system colour value or 0 taken from setup
    // is not deleted.
    if (setup.make_class_brush) {
        DeleteObject(wc.hbrBackground);
    }
    return 0;
}

class PaintTest : public SessionFixture {
  protected:
    void SetUp() override {
        SessionFixture::SetUp();
        report = Report{};
        setup = PaintSetup{};
    }

    void start_painter() { ASSERT_GE(start("painter", painter_main), 32u); }

    gdi::Color at(int x, int y) { return client_pixel(report.window, x, y); }
    // Counts the pixels of one colour in a rectangle of client coordinates. Right and bottom are
    // not included, so {0, 0, 3, 3} has 9 pixels.
    int count(const RECT& r, COLORREF c) { return count_in(report.window, r, colour(c)); }

    static constexpr RECT kClient{0, 0, kClientWidth, kClientHeight};
};

TEST_F(PaintTest, BeginPaintErasesWithTheClassBrush) {
    setup.make_class_brush = true;
    setup.class_colour = kBlue;
    start_painter();
    session_->settle();
    ASSERT_EQ(report.paints.size(), 1u);
    const PAINTSTRUCT& ps = report.paints[0];
    EXPECT_EQ(report.erase_messages, 1);
    EXPECT_EQ(ps.fErase, FALSE);  // DefWindowProc erased it
    EXPECT_EQ(ps.rcPaint.left, 0);
    EXPECT_EQ(ps.rcPaint.top, 0);
    EXPECT_EQ(ps.rcPaint.right, kClientWidth);
    EXPECT_EQ(ps.rcPaint.bottom, kClientHeight);
    EXPECT_EQ(count(kClient, kBlue), kClientWidth * kClientHeight);
}

struct SystemBrushCase {
    int16_t index;
    COLORREF expected;
};

class SystemColourClassBrushTest : public PaintTest,
                                   public ::testing::WithParamInterface<SystemBrushCase> {};

TEST_P(SystemColourClassBrushTest, ErasesWithTheSystemColour) {
    // The class takes the index plus one, which keeps index 0 apart from a brush of 0, meaning
    // none.
    setup.class_brush = static_cast<HBRUSH>(GetParam().index + 1);
    start_painter();
    session_->settle();
    EXPECT_EQ(count(kClient, GetParam().expected), kClientWidth * kClientHeight);
}

INSTANTIATE_TEST_SUITE_P(IndexPlusOne, SystemColourClassBrushTest,
                         ::testing::Values(SystemBrushCase{COLOR_WINDOW, RGB(255, 255, 255)},
                                           SystemBrushCase{COLOR_APPWORKSPACE,
                                                           RGB(128, 128, 128)}),
                         ovira::test::named([](const SystemBrushCase& c) {
                             return c.index == COLOR_WINDOW ? "Window" : "AppWorkspace";
                         }));

TEST_F(PaintTest, WithoutAClassBrushTheProgramMustErase) {
    start_painter();
    session_->settle();
    ASSERT_EQ(report.paints.size(), 1u);
    // The message is sent even without a brush; fErase then tells the program that the erasing is
    // still to be done.
    EXPECT_EQ(report.erase_messages, 1);
    EXPECT_EQ(report.paints[0].fErase, TRUE);
}

TEST_F(PaintTest, PaintContextDrawsOnlyOnTheUpdateRectangle) {
    setup.make_class_brush = true;
    setup.class_colour = kBlue;
    setup.invalidate_on_tick = true;
    setup.invalidated = RECT{10, 20, 30, 25};
    start_painter();
    session_->settle();
    // Switched on after the first paint has settled, so that one leaves the client area blue and
    // just the paint caused by the tick fills with red.
    setup.fill_whole_client_red = true;
    run_for(3'000);
    ASSERT_EQ(report.paints.size(), 2u);
    const PAINTSTRUCT& ps = report.paints[1];
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.top, 20);
    EXPECT_EQ(ps.rcPaint.right, 30);
    EXPECT_EQ(ps.rcPaint.bottom, 25);
    EXPECT_EQ(ps.fErase, FALSE);
    EXPECT_EQ(report.erase_messages, 1);  // invalidated without erasing
    // From 10 to 30 across and 20 to 25 down, 100 pixels. The points below test both sides of the
    // edge: (29, 24) is the last pixel inside and (30, 24) the first one to its right.
    EXPECT_EQ(count(kClient, kRed), 20 * 5);
    EXPECT_EQ(at(10, 20), colour(kRed));
    EXPECT_EQ(at(29, 24), colour(kRed));
    EXPECT_EQ(at(30, 24), colour(kBlue));
    EXPECT_EQ(at(9, 20), colour(kBlue));
}

TEST_F(PaintTest, DefWindowProcPaintsTheBackgroundAndValidates) {
    setup.make_class_brush = true;
    setup.class_colour = kRed;
    setup.paint_through_def_window_proc = true;
    start_painter();
    session_->settle();
    // Painted once: validated, so no WM_PAINT comes again.
    EXPECT_EQ(report.paints.size(), 1u);
    EXPECT_EQ(report.erase_messages, 1);
    EXPECT_EQ(count(kClient, kRed), kClientWidth * kClientHeight);
}

TEST_F(PaintTest, WindowContextDrawsOnTheClientAreaAndWindowContextOnTheFrame) {
    setup.make_class_brush = true;
    setup.class_colour = kBlue;
    start_painter();
    run_for(3'000);
    EXPECT_EQ(count(RECT{0, 0, 3, 3}, RGB(0, 0, 0)), 9);
    // The first pixel to the right of the 3 x 3 square that tick fills.
    EXPECT_EQ(at(3, 0), colour(kBlue));
    EXPECT_EQ(report.frame_corner, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(report.frame_at_client_origin, RGB(0, 0, 0));
}

TEST_F(PaintTest, ReleaseDcOfTheWrongWindowIsRefused) {
    start_painter();
    run_for(3'000);
    EXPECT_EQ(report.release_wrong_window, 0);
}

TEST_F(PaintTest, ChildContextDrawsAtTheChildAndStaysInsideIt) {
    setup.make_class_brush = true;
    setup.class_colour = kBlue;
    setup.with_child = true;
    start_painter();
    run_for(3'000);
    // The child stands at (20, 30) of the parent's client area, 10 x 10.
    EXPECT_EQ(count(RECT{22, 32, 27, 37}, RGB(0, 0, 0)), 25);
    EXPECT_EQ(count(RECT{20, 30, 30, 31}, RGB(255, 255, 255)), 10);
    EXPECT_EQ(count(RECT{20, 30, 21, 40}, RGB(255, 255, 255)), 10);
    // The first pixels to the right of the child and below it, in line with the frame's top and
    // left sides, which would run on here without the clip.
    EXPECT_EQ(at(30, 30), colour(kBlue));
    EXPECT_EQ(at(20, 40), colour(kBlue));
    // The child's own last pixel. It keeps the background because the frame's right and bottom
    // sides lie near 100, far outside the child.
    EXPECT_EQ(at(29, 39), colour(kBlue));
    EXPECT_EQ(report.fill_after_destroy, 0);
}

}  // namespace
}  // namespace gdi_api_test
