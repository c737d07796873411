// What a DOS open of a fixed drive's file costs, walked from the drive's
// folder: a file three folders down, the same file through a link that
// stays inside, each opened and closed through DOS; and the resolution
// beneath the folder alone, by the kernel (openat2) and by the component
// walk, beside a plain open of the host path. And a find-first of one
// name in a folder of a few files, as Ovimon's statistics refresh makes on
// every tick, in a folder left alone (its listing kept) and in one changed
// a moment before, against a plain stat of the host file: the three sides
// taken in turns so that a busy machine slows them alike.
//
//   build/bin/dos_bench
//   build/bin/dos_bench --benchmark_filter=FindFirst   (kept_us, fresh_us,
//       plain_us per call, medians of rounds; kept_ratio = kept / plain)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/beneath.h"
#include "platform/system/machine.h"
#include "tests/support/iso_fixture.h"
#include "tests/support/test_machine.h"

namespace {

constexpr char kDeep[] = "A/B/C/FILE.TXT";

class BenchDrive {
  public:
    BenchDrive() {
        testing_support::MachineSpec spec;
        testing_support::write_machine(folder_.path(), spec);
        testing_support::write_file(c() / kDeep, "some text");
        std::filesystem::create_symlink(kDeep, c() / "LINK.TXT");
        for (const char* folder : {"KEPT", "FRESH"}) {
            for (const char* name : {"AUTOEXEC.BAT", "CONFIG.SYS", "COMMAND.COM", "IO.SYS",
                                     "MSDOS.SYS", "CVIRA10.KWZ", "README.TXT"}) {
                testing_support::write_file(c() / folder / name, "x");
            }
        }
        std::string error;
        machine_ = pcsys::Machine::open(folder_.path(), pcsys::MachineOptions{true}, error);
        if (!machine_) {
            throw std::runtime_error(error);
        }
        root_ = base::UniqueFd(::open(c().c_str(), O_RDONLY | O_DIRECTORY));
    }
    [[nodiscard]] std::filesystem::path c() const { return folder_.path() / "drives/c"; }
    pcsys::Machine& machine() { return *machine_; }
    [[nodiscard]] int root() const { return root_.get(); }

  private:
    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
    base::UniqueFd root_;
};

BenchDrive& drive() {
    static BenchDrive bench;
    return bench;
}

void dos_open(benchmark::State& state, const char* path) {
    auto& machine = drive().machine();
    for (auto _ : state) {
        uint16_t handle = 0;
        if (machine.dos().open(machine.shell(), path, dos::kOpenRead, handle) != 0) {
            state.SkipWithError("open failed");
            return;
        }
        machine.dos().close(handle);
    }
}

void BM_DosOpenThreeFoldersDown(benchmark::State& state) {
    dos_open(state, "C:\\A\\B\\C\\FILE.TXT");
}
BENCHMARK(BM_DosOpenThreeFoldersDown);

void BM_DosOpenThroughALink(benchmark::State& state) {
    dos_open(state, "C:\\LINK.TXT");
}
BENCHMARK(BM_DosOpenThroughALink);

void beneath_open(benchmark::State& state, dos::Beneath::Way way, const char* path) {
    const dos::Beneath beneath(drive().root(), {std::filesystem::canonical(drive().c())}, way);
    for (auto _ : state) {
        const base::UniqueFd fd = beneath.open(path, O_RDONLY);
        if (!fd.valid()) {
            state.SkipWithError("open failed");
            return;
        }
    }
}

void BM_BeneathKernel(benchmark::State& state) {
    beneath_open(state, dos::Beneath::Way::automatic, kDeep);
}
BENCHMARK(BM_BeneathKernel);

void BM_BeneathWalk(benchmark::State& state) {
    beneath_open(state, dos::Beneath::Way::walk, kDeep);
}
BENCHMARK(BM_BeneathWalk);

void BM_BeneathKernelLink(benchmark::State& state) {
    beneath_open(state, dos::Beneath::Way::automatic, "LINK.TXT");
}
BENCHMARK(BM_BeneathKernelLink);

void BM_BeneathWalkLink(benchmark::State& state) {
    beneath_open(state, dos::Beneath::Way::walk, "LINK.TXT");
}
BENCHMARK(BM_BeneathWalkLink);

void BM_PlainOpenOfTheHostPath(benchmark::State& state) {
    const std::string path = (drive().c() / kDeep).string();
    for (auto _ : state) {
        const base::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        benchmark::DoNotOptimize(fd.get());
    }
}
BENCHMARK(BM_PlainOpenOfTheHostPath);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F>
double us_per_call(int calls, F&& call) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) {
        call();
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / calls;
}

void BM_FindFirstOneName(benchmark::State& state) {
    auto& machine = drive().machine();
    const std::filesystem::path fresh = drive().c() / "FRESH";
    const std::string plain = (drive().c() / "KEPT" / "CVIRA10.KWZ").string();
    // A folder's listing is kept once it has been left alone a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    bool failed = false;
    const auto find = [&](const char* path) {
        dos::FindData data;
        failed |= machine.dos().find_first(machine.shell(), path, 0, data) != 0;
    };
    constexpr int kCalls = 200;
    std::vector<double> kept;
    std::vector<double> fresh_us;
    std::vector<double> plain_us;
    for (auto _ : state) {
        for (int round = 0; round < 15; ++round) {
            kept.push_back(us_per_call(kCalls, [&] { find("C:\\KEPT\\CVIRA10.KWZ"); }));
            // Changed a moment before every call: read afresh each time, as
            // every call did before listings were kept.
            fresh_us.push_back(us_per_call(kCalls,
                                           [&] {
                                               std::filesystem::last_write_time(
                                                   fresh,
                                                   std::filesystem::file_time_type::clock::now());
                                               find("C:\\FRESH\\CVIRA10.KWZ");
                                           }) -
                               us_per_call(kCalls, [&] {
                                   std::filesystem::last_write_time(
                                       fresh, std::filesystem::file_time_type::clock::now());
                               }));
            plain_us.push_back(us_per_call(kCalls, [&] {
                struct stat info {};
                benchmark::DoNotOptimize(::stat(plain.c_str(), &info));
            }));
        }
    }
    if (failed) {
        state.SkipWithError("find-first failed");
        return;
    }
    state.counters["kept_us"] = median(kept);
    state.counters["fresh_us"] = median(fresh_us);
    state.counters["plain_us"] = median(plain_us);
    state.counters["kept_ratio"] = median(kept) / median(plain_us);
    state.counters["fresh_ratio"] = median(fresh_us) / median(plain_us);
}
BENCHMARK(BM_FindFirstOneName)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
