// What a DOS open of a fixed drive's file costs, walked from the drive's
// folder: a file three folders down, the same file through a link that
// stays inside, each opened and closed through DOS; and the resolution
// beneath the folder alone, by the kernel (openat2) and by the component
// walk, beside a plain open of the host path.
//
//   build/bin/dos_bench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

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
        std::string error;
        machine_ = pcsys::Machine::open(folder_.path(), pcsys::MachineOptions{true}, error);
        if (!machine_) {
            throw std::runtime_error(error);
        }
        root_ = dos::UniqueFd(::open(c().c_str(), O_RDONLY | O_DIRECTORY));
    }
    [[nodiscard]] std::filesystem::path c() const { return folder_.path() / "drives/c"; }
    pcsys::Machine& machine() { return *machine_; }
    [[nodiscard]] int root() const { return root_.get(); }

private:
    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
    dos::UniqueFd root_;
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
        const dos::UniqueFd fd = beneath.open(path, O_RDONLY);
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
        const dos::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        benchmark::DoNotOptimize(fd.get());
    }
}
BENCHMARK(BM_PlainOpenOfTheHostPath);

}  // namespace

BENCHMARK_MAIN();
