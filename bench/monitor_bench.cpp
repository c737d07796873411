// Ovimon's costs: one tick of its chart (the statistics sampled, one column
// drawn, the window painted) at the window's first size, the same tick
// when the busiest interval changes and every column of a maximised chart
// is drawn again, each beside the tick of a program that does nothing on
// its timer; and the CPU an idle Ovimon takes on the real clock.
//
//   build/bin/monitor_bench
//   build/bin/monitor_bench --benchmark_filter=Idle   (60 s of real time)
//
// OVIRA_IDLE_SECONDS shortens or lengthens the idle measurement. The
// statistics come from a stand-in for the cache's Windows driver whose
// counts the benchmark sets, so no CD read is in the figures.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/bench_support.h"
#include "monitor/ovimon.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/win16/dpmi_vxd.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint32_t kTickMs = 3000;

// The counts the stand-in driver answers with.
std::atomic<uint32_t> hit_count{0};
std::atomic<uint32_t> miss_count{0};

LRESULT idle_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// A window with a 3-second timer that does nothing with it.
int idle_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = idle_proc;
    wc.hInstance = instance;
    wc.hbrBackground = COLOR_BTNFACE + 1;
    wc.lpszClassName = "Idle";
    RegisterClass(&wc);
    const HWND window = CreateWindow("Idle", "Idle", WS_OVERLAPPEDWINDOW, 100, 100, 300, 150, 0, 0,
                                     instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    SetTimer(window, 1, kTickMs, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

struct Bench {
    explicit Bench(bool virtual_clock) {
        testing_support::MachineSpec spec;
        spec.config_sys = "FILES=40\r\n";
        spec.cdroms['D'] = std::filesystem::path{};  // no disc: nothing is read
        testing_support::write_machine(dir.path() / "m", spec);
        std::string error;
        pcsys::MachineOptions options;
        options.virtual_clock = virtual_clock;
        machine = pcsys::Machine::open(dir.path() / "m", options, error);
        if (!machine) {
            throw std::runtime_error(error);
        }
        // The Windows driver accelerates D: and answers the counts above.
        driver = win16::register_vxd_entry(*machine, 0x35B7, [](VXDREGS& regs) {
            if (regs.eax == 8) {
                regs.eax = 0;
                regs.edx = 1u << 3;
            } else if (regs.eax == 6) {
                const uint32_t hits = hit_count.load();
                const uint32_t misses = miss_count.load();
                regs = VXDREGS{0, 0, hits >> 16, hits & 0xFFFF, misses >> 16, misses & 0xFFFF};
            }
        });
        session = std::make_unique<session::Session>(*machine);
        session->register_program("ovimon", ovimon_main, &ovimon::resources());
        session->register_program("idle", idle_main);
    }

    ~Bench() {
        session->shut_down();
        session.reset();
    }

    void start(const std::string& program, int16_t show) {
        {
            session::BatonGuard guard(session->baton());
            if (session->start(program, show, machine->shell()) < 32) {
                throw std::runtime_error("could not start " + program);
            }
        }
        session->settle();
    }

    testing_support::TempDir dir;
    std::unique_ptr<pcsys::Machine> machine;
    win16::VxdRegistration driver;
    std::unique_ptr<session::Session> session;
};

// The baseline: what a tick costs the session alone.
void BM_TickOfAProgramThatDoesNothing(benchmark::State& state) {
    Bench bench(true);
    bench.start("idle", SW_SHOWNORMAL);
    for (auto _ : state) {
        bench.session->run(kTickMs);
    }
}
BENCHMARK(BM_TickOfAProgramThatDoesNothing)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Ten accesses every interval: after the first ticks the scale stays, and
// each tick scrolls the chart and draws one column.
void BM_OvimonTickOneColumn(benchmark::State& state) {
    hit_count = 0;
    miss_count = 0;
    Bench bench(true);
    bench.start("ovimon", SW_SHOWNORMAL);
    for (int i = 0; i < 100; ++i) {
        hit_count += 6;
        miss_count += 4;
        bench.session->run(kTickMs);
    }
    for (auto _ : state) {
        hit_count += 6;
        miss_count += 4;
        bench.session->run(kTickMs);
    }
}
BENCHMARK(BM_OvimonTickOneColumn)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Maximised, with every column holding data, and each interval busier
// than the last: every tick sets a new scale and draws all columns again.
void BM_OvimonTickFullRedrawMaximised(benchmark::State& state) {
    hit_count = 0;
    miss_count = 0;
    Bench bench(true);
    bench.start("ovimon", SW_SHOWMAXIMIZED);
    uint32_t busiest = 1;
    const auto busier_tick = [&] {
        ++busiest;
        hit_count += busiest / 2;
        miss_count += busiest - busiest / 2;
        bench.session->run(kTickMs);
    };
    for (int i = 0; i < 300; ++i) {  // more than a full chart's columns
        busier_tick();
    }
    for (auto _ : state) {
        busier_tick();
    }
}
BENCHMARK(BM_OvimonTickFullRedrawMaximised)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Ovimon running on the real clock with nobody reading a disc: its task
// waits for its timer and ticks every 3 seconds. No display is attached;
// the display loop's own cost is the session benchmark's.
void BM_IdleOvimonCpu(benchmark::State& state) {
    const char* setting = std::getenv("OVIRA_IDLE_SECONDS");
    const int seconds = setting != nullptr ? std::max(1, std::atoi(setting)) : 60;
    for (auto _ : state) {
        Bench bench(false);
        bench.start("ovimon", SW_SHOWNORMAL);
        const double cpu_before = bench_support::process_cpu_seconds();
        const auto wall_before = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double cpu = bench_support::process_cpu_seconds() - cpu_before;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
    }
}
BENCHMARK(BM_IdleOvimonCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
