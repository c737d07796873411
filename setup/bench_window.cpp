// The benchmark's window: a modeless dialog with what is being measured,
// a progress bar, the figures of the three runs, a bar chart of their
// times and the speed-up. It runs the measurement on a timer of its own,
// one step a tick, so that Cancel and painting are answered between reads.
// The result stays until the user closes the window.

#include <algorithm>

#include "driverlink/driverlink.h"
#include "platform/win16/windows.h"
#include "setup/bench.h"
#include "setup/setup.h"

namespace ovinst95 {

namespace {

constexpr UINT kStepTimer = 1;
constexpr int16_t kStatusText = 100;
constexpr int16_t kRateText = 110;    // + run
constexpr int16_t kAccessText = 113;  // + run
constexpr int16_t kTotalText = 133;   // + run
constexpr int16_t kSpeedUpText = 120;

// Places in dialog units: the progress bar and the chart's bar area, one
// row of kChartRow units per run.
constexpr RECT kBarUnits = {8, 26, 282, 35};
constexpr RECT kChartUnits = {70, 106, 230, 140};
constexpr int16_t kChartRowUnits = 12;
constexpr int16_t kChartBarUnits = 8;

constexpr COLORREF kBarColor = RGB(0, 128, 128);
// As in Ovimon's chart: red for what the CD-ROM drive read, green for
// what came from the cache.
constexpr COLORREF kRunColors[kRuns] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0)};

thread_local HWND bench_window = 0;

RECT DialogRect(HWND dialog, const RECT& units) {
    RECT rect = units;
    MapDialogRect(dialog, &rect);
    return rect;
}

void ShowStatus(HWND dialog) {
    char text[200];
    const char letter = static_cast<char>('A' + bench.drive);
    switch (bench.outcome) {
        case kBenchFinished:
            wsprintf(text, "Drive %c: measured. The results stay here until you close this window.",
                     letter);
            break;
        case kBenchFailed:
            wsprintf(text,
                     "Sector %lu of the CD-ROM in drive %c: could not be read. "
                     "The benchmark has stopped.",
                     bench.failed_sector, letter);
            break;
        default:
            if (bench.run == kDriveAlone) {
                wsprintf(text, "Measuring drive %c: on its own, with the cache standing aside...",
                         letter);
            } else if (bench.run == kColdCache) {
                wsprintf(text, "Measuring drive %c: through the cache, emptied first...", letter);
            } else {
                wsprintf(text,
                         "Measuring drive %c: through the cache, which now holds the "
                         "test sectors...",
                         letter);
            }
            break;
    }
    SetDlgItemText(dialog, kStatusText, text);
}

void ShowFigures(HWND dialog) {
    char text[200];
    for (int16_t run = 0; run < kRuns; ++run) {
        FormatRate(&bench.figures[run], text);
        SetDlgItemText(dialog, static_cast<int16_t>(kRateText + run), text);
        FormatAccess(&bench.figures[run], text);
        SetDlgItemText(dialog, static_cast<int16_t>(kAccessText + run), text);
        FormatTotal(&bench.figures[run], text);
        SetDlgItemText(dialog, static_cast<int16_t>(kTotalText + run), text);
    }
    FormatSpeedUp(&bench.figures[kDriveAlone], &bench.figures[kWarmCache], text);
    SetDlgItemText(dialog, kSpeedUpText, text);
}

void DrawProgressBar(HWND dialog, HDC dc) {
    const RECT frame = DialogRect(dialog, kBarUnits);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inside = {static_cast<int16_t>(frame.left + 1), static_cast<int16_t>(frame.top + 1),
                   static_cast<int16_t>(frame.right - 1), static_cast<int16_t>(frame.bottom - 1)};
    const int16_t percent = bench.outcome == kBenchFinished ? 100 : BenchmarkPercent();
    const int16_t filled =
        static_cast<int16_t>(inside.left + (inside.right - inside.left) * percent / 100);
    RECT done = inside;
    done.right = filled;
    const HBRUSH bar = CreateSolidBrush(kBarColor);
    FillRect(dc, &done, bar);
    DeleteObject(bar);
    RECT rest = inside;
    rest.left = filled;
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
}

// One bar a run, its length the run's time against the longest.
void DrawChart(HWND dialog, HDC dc) {
    const RECT area = DialogRect(dialog, kChartUnits);
    DWORD longest = 0;
    for (const RunFigures& figures : bench.figures) {
        if (figures.done) {
            longest = std::max<DWORD>(longest, figures.sequential_ms + figures.random_ms);
        }
    }
    for (int16_t run = 0; run < kRuns; ++run) {
        RECT units = {
            kChartUnits.left, static_cast<int16_t>(kChartUnits.top + run * kChartRowUnits),
            kChartUnits.right,
            static_cast<int16_t>(kChartUnits.top + run * kChartRowUnits + kChartBarUnits)};
        RECT row = DialogRect(dialog, units);
        FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
        const RunFigures& figures = bench.figures[run];
        if (!figures.done || longest == 0) {
            continue;
        }
        const DWORD ms = figures.sequential_ms + figures.random_ms;
        const auto width =
            static_cast<int16_t>(std::max<DWORD>(4, DWORD(area.right - area.left) * ms / longest));
        RECT bar = row;
        bar.right = static_cast<int16_t>(row.left + width);
        const HBRUSH fill = CreateSolidBrush(kRunColors[run]);
        FillRect(dc, &bar, fill);
        DeleteObject(fill);
        FrameRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

void Paint(HWND dialog) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(dialog, &paint);
    DrawProgressBar(dialog, dc);
    DrawChart(dialog, dc);
    EndPaint(dialog, &paint);
}

void Redraw(HWND dialog) {
    const HDC dc = GetDC(dialog);
    DrawProgressBar(dialog, dc);
    DrawChart(dialog, dc);
    ReleaseDC(dialog, dc);
}

void Step(HWND dialog) {
    const int16_t run = bench.run;
    const int16_t outcome = RunBenchmarkStep();
    if (outcome != kBenchRunning) {
        KillTimer(dialog, kStepTimer);
        SetDlgItemText(dialog, IDCANCEL, "Close");
    } else {
        // Due again a millisecond from now, not at once: the program waits
        // between reads, so that its reads of the tick count are not taken
        // for a busy wait that moves the clock on.
        SetTimer(dialog, kStepTimer, 1, nullptr);
    }
    if (outcome != kBenchRunning || bench.run != run) {
        ShowStatus(dialog);
        ShowFigures(dialog);
    }
    Redraw(dialog);
}

void Close(HWND dialog) {
    KillTimer(dialog, kStepTimer);
    EndBenchmark();
    bench_window = 0;
    DestroyWindow(dialog);
    DestroyWindow(main_window);
}

BOOL BENCHPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            ShowStatus(dialog);
            ShowFigures(dialog);
            return TRUE;
        case WM_TIMER:
            if (wparam == kStepTimer) {
                Step(dialog);
            }
            return TRUE;
        case WM_PAINT:
            Paint(dialog);
            return TRUE;
        case WM_COMMAND:
            if (wparam == static_cast<WPARAM>(IDCANCEL) || wparam == static_cast<WPARAM>(IDOK)) {
                Close(dialog);
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            Close(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

int16_t BenchmarkDrive() {
    for (const int16_t wanted : {int16_t{1}, int16_t{2}}) {
        for (int16_t d = driverlink::kFirstSearchedDrive; d <= driverlink::kLastSearchedDrive;
             ++d) {
            if (driverlink::is_cdrom_drive(d) != 0 && driverlink::acceleration_state(d) == wanted) {
                return d;
            }
        }
    }
    return -1;
}

HWND OpenBenchmark(int16_t drive) {
    if (driverlink::dos_device_header == FARNULL) {
        // Emptying the cache for the cold run takes the DOS device.
        MessageBox(main_window,
                   "The cache's DOS device is not loaded, so the benchmark cannot empty the "
                   "cache for its cold run.",
                   kCaption, MB_OK);
        return 0;
    }
    if (MessageBox(main_window,
                   "The benchmark reads a set of sectors from the CD-ROM drive three times: "
                   "from the drive alone, through the emptied cache, and through the cache "
                   "again.\n\nIt empties the cache: what the cache holds now is read from "
                   "the CD-ROM again later. Start the benchmark?",
                   kCaption, MB_OKCANCEL) != IDOK) {
        return 0;
    }
    if (!BeginBenchmark(drive)) {
        MessageBox(main_window, "Out of DOS memory.", kCaption, MB_OK);
        return 0;
    }
    bench_window = CreateDialog(instance, "BENCH", main_window, BENCHPROC);
    if (bench_window == 0) {
        EndBenchmark();
        return 0;
    }
    ShowWindow(bench_window, SW_SHOW);
    // A step a millisecond; only the reads are timed, not the pauses.
    SetTimer(bench_window, kStepTimer, 1, nullptr);
    return bench_window;
}

}  // namespace ovinst95
