// What make run adds to the machine's work: the picture of a headless
// desktop written every 3 s (compose, PNG, rename), the same look at a
// desktop that has not changed since (nothing written), a second of the
// background application's reads on the virtual clock, and the hit-rate
// figures read from the driver.
//
//   build/bin/launcher_bench

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>

#include "pc/console.h"
#include "pc/default_machine.h"
#include "pc/hit_rate.h"
#include "pc/screen_file.h"
#include "tests/support/test_machine.h"

namespace {

// A default machine with Windows running headless, made once.
struct Bench {
    testing_support::TempDir dir;
    std::unique_ptr<pcsys::Machine> machine;
    pcsys::ProgramTable programs;
    std::ostringstream out;
    std::unique_ptr<pc::Console> console;

    Bench() {
        std::string error;
        if (!pc::make_default_machine(dir.path() / "m", error)) {
            throw std::runtime_error(error);
        }
        pcsys::MachineOptions options;
        options.virtual_clock = true;
        machine = pcsys::Machine::open(dir.path() / "m", options, error);
        if (!machine) {
            throw std::runtime_error(error);
        }
        console = std::make_unique<pc::Console>(*machine, programs, out);
        console->execute("win");
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

void BM_ScreenFile(benchmark::State& state) {
    Bench& b = bench();
    const auto file = b.dir.path() / "screen.png";
    for (auto _ : state) {
        if (!pc::write_screen_atomically(b.console->windows()->automation(), file).ok()) {
            state.SkipWithError("the picture was not written");
            break;
        }
    }
}
BENCHMARK(BM_ScreenFile)->Unit(benchmark::kMillisecond);

void BM_ScreenFileAtRest(benchmark::State& state) {
    Bench& b = bench();
    pc::ScreenFile screen(b.dir.path() / "rest.png", 0);
    pc::WindowsSide& side = *b.console->windows();
    std::string error;
    if (!screen.refresh(side.session(), side.automation(), 0, error)) {
        state.SkipWithError("the first picture was not written");
        return;
    }
    uint32_t now = 0;
    for (auto _ : state) {
        if (screen.refresh(side.session(), side.automation(), ++now, error)) {
            state.SkipWithError("an unchanged desktop was written again");
            break;
        }
    }
}
BENCHMARK(BM_ScreenFileAtRest);

void BM_ApplicationSecond(benchmark::State& state) {
    Bench& b = bench();
    b.console->execute("app D:");
    for (auto _ : state) {
        b.console->execute("clock advance 1000");
    }
    b.console->execute("app stop");
}
BENCHMARK(BM_ApplicationSecond)->Unit(benchmark::kMicrosecond);

void BM_HitRateFigures(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pc::read_cache_figures(*b.machine));
    }
}
BENCHMARK(BM_HitRateFigures);

}  // namespace

BENCHMARK_MAIN();
