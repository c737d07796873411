// The session's costs: PeekMessage on an empty queue (the call a program
// makes in its busy loops), a look at a GDI object in the session's handle
// table (GetObject of a pen), one composition of the desktop with three
// windows, a composition skipped because nothing changed, and the CPU an
// idle session takes on the real clock with the display loop running.
//
//   build/bin/session_bench
//   build/bin/session_bench --benchmark_filter=Idle   (30 s of real time)
//
// OVIRA_IDLE_SECONDS shortens or lengthens the idle measurement.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "platform/display/display_loop.h"
#include "platform/display/headless_display.h"
#include "platform/session/compositor.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace {

LRESULT CALLBACK_plain(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// One window at the place its command tail gives ("X Y"), and a timer of
// three seconds, as the monitor has.
int window_main(HINSTANCE instance, HINSTANCE previous, char* tail, int16_t show) {
    if (previous == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = CALLBACK_plain;
        wc.hInstance = instance;
        wc.hbrBackground = COLOR_WINDOW + 1;
        wc.lpszClassName = "Plain";
        RegisterClass(&wc);
    }
    int x = 0;
    int y = 0;
    std::sscanf(tail, "%d %d", &x, &y);
    const HWND window = CreateWindow("Plain", "Plain", WS_OVERLAPPEDWINDOW, static_cast<int16_t>(x),
                                     static_cast<int16_t>(y), 400, 300, 0, 0, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    SetTimer(window, 1, 3000, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

// The benchmark's state, for the task that runs its loop.
benchmark::State* peek_state = nullptr;

int peek_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    MSG msg;
    for (auto _ : *peek_state) {
        benchmark::DoNotOptimize(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
    }
    return 0;
}

int gdi_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    LOGPEN lp{};
    for (auto _ : *peek_state) {
        benchmark::DoNotOptimize(GetObject(pen, sizeof lp, &lp));
    }
    DeleteObject(pen);
    return 0;
}

struct Bench {
    explicit Bench(bool virtual_clock) {
        testing_support::write_machine(dir.path() / "m", {});
        std::string error;
        pcsys::MachineOptions options;
        options.virtual_clock = virtual_clock;
        machine = pcsys::Machine::open(dir.path() / "m", options, error);
        if (!machine) {
            throw std::runtime_error(error);
        }
        session = std::make_unique<session::Session>(*machine);
        session->register_program("window", window_main);
        session->register_program("peek", peek_main);
        session->register_program("gdi", gdi_main);
    }

    void start(const std::string& command_line) {
        {
            session::BatonGuard guard(session->baton());
            session->start(command_line, SW_SHOWNORMAL, machine->shell());
        }
        session->settle();
    }

    testing_support::TempDir dir;
    std::unique_ptr<pcsys::Machine> machine;
    std::unique_ptr<session::Session> session;
};

void BM_PeekMessageOnAnEmptyQueue(benchmark::State& state) {
    Bench bench(true);
    bench.start("window 10 10");
    peek_state = &state;
    {
        session::BatonGuard guard(bench.session->baton());
        bench.session->start("peek", SW_SHOWNORMAL, bench.machine->shell());
    }
    bench.session->run(1, [&] { return bench.session->running_tasks() == 1; });
    peek_state = nullptr;
}
BENCHMARK(BM_PeekMessageOnAnEmptyQueue)->UseRealTime();

void BM_GetObjectOfAPen(benchmark::State& state) {
    Bench bench(true);
    peek_state = &state;
    bench.start("gdi");
    peek_state = nullptr;
}
BENCHMARK(BM_GetObjectOfAPen)->UseRealTime();

void BM_ComposeTheDesktopWithThreeWindows(benchmark::State& state) {
    Bench bench(true);
    bench.start("window 20 20");
    bench.start("window 200 120");
    bench.start("window 380 240");
    session::BatonGuard guard(bench.session->baton());
    session::Compositor compositor(*bench.session);
    for (auto _ : state) {
        compositor.compose();
        benchmark::DoNotOptimize(compositor.frame().pixels().data());
    }
}
BENCHMARK(BM_ComposeTheDesktopWithThreeWindows)->Unit(benchmark::kMicrosecond);

void BM_UpdateWhenNothingChanged(benchmark::State& state) {
    Bench bench(true);
    bench.start("window 20 20");
    session::BatonGuard guard(bench.session->baton());
    session::Compositor compositor(*bench.session);
    compositor.update();
    for (auto _ : state) {
        benchmark::DoNotOptimize(compositor.update());
    }
}
BENCHMARK(BM_UpdateWhenNothingChanged);

// What a machine that shows one idle program costs while nobody touches
// it: the program's task waits for its timer, the display loop wakes every
// 30 ms to look for changes.
void BM_IdleSessionCpu(benchmark::State& state) {
    const char* setting = std::getenv("OVIRA_IDLE_SECONDS");
    const int seconds = setting != nullptr ? std::max(1, std::atoi(setting)) : 30;
    for (auto _ : state) {
        Bench bench(false);
        bench.start("window 100 100");
        display::DisplayLoop loop(*bench.session,
                                  [] { return std::make_unique<display::HeadlessDisplay>(); });
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the first frame
        const double cpu_before = bench_support::process_cpu_seconds();
        const auto wall_before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double cpu = bench_support::process_cpu_seconds() - cpu_before;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["frames"] = static_cast<double>(loop.frames_presented());
    }
}
BENCHMARK(BM_IdleSessionCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
