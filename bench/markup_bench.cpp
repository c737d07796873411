// The cost of mark-up text: one paint of the longest message-dialog text
// (three tags, wrapped into a 252-pixel static), beside the same text
// drawn by DrawText with word breaks. Each paint measures the text word by
// word from the line start, so this shows what leaving it uncached costs.
//
//   build/bin/markup_bench

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace {

// Private messages from WM_USER up, so that they meet no system message. Bench::paint posts one
// and bench_proc answers it with one drawing of the text.
constexpr UINT kMarkup = WM_USER + 1;
constexpr UINT kPlain = WM_USER + 2;

constexpr char kText[] =
    "The Ovira^ CD could not be read.  Make sure that the Ovira^ CD is in the drive and the "
    "door is closed, and then try the command again.  If the CD is in the drive, try "
    "ejecting it and putting it back.^";

// Set by bench_main in the task and read by Bench::paint. A new Bench overwrites it, so one Bench
// is used at a time.
HWND bench_window = 0;

LRESULT bench_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kMarkup || message == kPlain) {
        // GetDC draws at once, with no invalid area needed and no background erased, so that each
        // message costs one whole drawing of the text.
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, dialogs::text_font);
        RECT area{0, 0, 252, 200};
        if (message == kMarkup) {
            dialogs::DrawMarkupText(dc, kText, &area, 0);
        } else {
            DrawText(dc, kText, -1, &area, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        }
        // The font is shared by all paints, so it must not stay selected in a DC that is given
        // back.
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int bench_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = bench_proc;
    wc.hInstance = instance;
    // A class brush may be a system colour's index plus one, as 0 means no brush.
    wc.hbrBackground = COLOR_BTNFACE + 1;
    wc.lpszClassName = "MarkupBench";
    RegisterClass(&wc);
    bench_window = CreateWindow("MarkupBench", "Bench", WS_OVERLAPPEDWINDOW, 20, 20, 300, 260, 0, 0,
                                instance, nullptr);
    // Before the message loop, as bench_proc selects text_font for each timed paint.
    dialogs::CreateSharedFonts(bench_window);
    ShowWindow(bench_window, show);
    UpdateWindow(bench_window);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

struct Bench {
    Bench() {
        testing_support::write_machine(dir.path() / "m", {});
        std::string error;
        pcsys::MachineOptions options;
        options.virtual_clock = true;
        machine = pcsys::Machine::open(dir.path() / "m", options, error);
        if (!machine) {
            throw std::runtime_error(error);
        }
        session = std::make_unique<session::Session>(*machine);
        session->register_program("markupbench", bench_main);
        {
            session::BatonGuard guard(session->baton());
            session->start("markupbench", SW_SHOWNORMAL, machine->shell());
        }
        // The program must reach its message loop here, or bench_window would still be 0 at the
        // first paint.
        session->settle();
    }
    void paint(UINT message) {
        {
            session::BatonGuard guard(session->baton());
            // post only queues the message; the drawing happens during settle, so an iteration
            // needs both calls.
            session->post(bench_window, message, 0, 0);
        }
        session->settle();
    }
    // Destroyed in reverse order: the session goes before the machine it refers to, and the folder
    // last.
    testing_support::TempDir dir;
    std::unique_ptr<pcsys::Machine> machine;
    std::unique_ptr<session::Session> session;
};

void BM_MarkupPaintOfALongText(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.paint(kMarkup);
    }
}
// Real time, because the drawing runs in the task and not in the benchmark's own thread.
BENCHMARK(BM_MarkupPaintOfALongText)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The baseline takes the same path of post, dispatch and settle, so the difference between the two
// figures is the drawing call's.
void BM_DrawTextOfTheSameText(benchmark::State& state) {
    Bench bench;
    for (auto _ : state) {
        bench.paint(kPlain);
    }
}
BENCHMARK(BM_DrawTextOfTheSameText)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
