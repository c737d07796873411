// Ovipre's load of a 20,000-sector Seeklog, beside a plain pread of the
// same 2,048-byte sectors from the disc image, in one run: the loader does
// one real-mode call, one absolute read through the cache driver (which
// fills its RAM cache and acceleration file) and one PeekMessage per
// sector. The machine's CD speed model is off.
//
//   build/bin/loader_bench
//
// The loader's time ends when it does, its acceleration-file writes still
// going on behind it, as a user sees it; the plain side is timed after
// they are done.
//
// Counters: loader_ms and plain_ms for the whole list, their ratio, and
// start_end_ms for a load of a one-entry Seeklog (start-up and end), and
// reader_ms for the same 1508h reads made by a program that does nothing
// else: what the cache driver's misses cost without the loader.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "loader/ovipre.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/kernel.h"
#include "seeklog/seeklog_file.h"
#include "tests/support/iso_fixture.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint32_t kSector = 2048;
constexpr uint32_t kListed = 20'000;
constexpr uint32_t kFirst = 100;
constexpr uint32_t kDiscSectors = kFirst + kListed + 100;
constexpr uint32_t kFileSlots = kListed + 1000;

// The sectors of the Seeklog: runs of consecutive sectors, as a cache fills
// them, with a jump every 200.
std::vector<uint32_t> listed_sectors() {
    std::vector<uint32_t> sectors;
    for (uint32_t i = 0; i < kListed; ++i) {
        sectors.push_back(kFirst + (i / 200 % 2 == 0 ? i : i - (i % 200) + 199 - (i % 200)));
    }
    return sectors;
}

// The same reads as an application makes them, one 1508h call each,
// without the loader's message loop, file and drawing around them.
int reader_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    const DWORD buffer = GlobalDosAlloc(kSector);
    for (uint32_t sector : listed_sectors()) {
        REALMODECALL call = {};
        call.eax = 0x1508;
        call.ecx = 3;
        call.edx = 1;
        call.esi = sector >> 16;
        call.edi = sector & 0xFFFF;
        call.es = HIWORD(buffer);
        SimulateRealModeInterrupt(0x2F, 0, &call);
    }
    GlobalDosFree(LOWORD(buffer));
    return 0;
}

class BenchPc {
  public:
    BenchPc() {
        testing_support::MachineSpec spec;
        spec.config_sys = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";
        spec.cdroms['D'] = bench_support::pattern_disc(kDiscSectors);
        testing_support::write_machine(folder_.path(), spec);
        std::string error;
        if (!cachedriver::create_acceleration_file(folder_.path() / "drives/c/cvira10.KWZ",
                                                   kFileSlots, error)) {
            throw std::runtime_error(error);
        }
        std::vector<uint8_t> seeklog = seeklog::write_seeklog_header("bench");
        for (uint32_t sector : listed_sectors()) {
            seeklog::append_sector(seeklog, sector);
        }
        testing_support::write_file(folder_.path() / "drives/c/BENCH.QVX",
                                    std::string(seeklog.begin(), seeklog.end()));
        // One entry, for what starting and ending the loader costs.
        seeklog.resize(seeklog::kHeaderSize + seeklog::kEntrySize);
        testing_support::write_file(folder_.path() / "drives/c/ONE.QVX",
                                    std::string(seeklog.begin(), seeklog.end()));
        machine_ = pcsys::Machine::open(folder_.path(), pcsys::MachineOptions{true}, error);
        if (!machine_) {
            throw std::runtime_error(error);
        }
        session_ = std::make_unique<session::Session>(*machine_);
        session_->register_program("ovipre", ovipre_main, &ovipre::resources());
        session_->register_program("reader", reader_main);
    }

    // Both caches emptied, so that every listed sector comes from the CD.
    void flush() {
        cache().flush_ram();
        cache().flush_file();
    }

    // Waits until the acceleration file holds what the loader read: Ovipre
    // ends without waiting for that, and the plain side is timed with no
    // writer still at work beside it.
    void write_back() { cache().write_back(); }

    void load(const std::string& seeklog) { run("ovipre manual 3 30000 " + seeklog); }

    void run(const std::string& command_line) {
        {
            session::BatonGuard guard(session_->baton());
            session_->start(command_line, SW_SHOW, machine_->shell());
        }
        session_->run(3'600'000, [&] { return session_->running_tasks() == 0; });
    }

    [[nodiscard]] uint64_t cd_sectors() { return machine_->drives()[3].unit->sectors_read(); }

  private:
    cachedriver::Cache& cache() {
        cachedriver::Cache* cache = cachedriver::find_cache(machine_->mscdex(), machine_->chain());
        if (cache == nullptr) {
            throw std::runtime_error("no cache");
        }
        return *cache;
    }

    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
    std::unique_ptr<session::Session> session_;
};

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double plain_read_ms(const std::vector<uint32_t>& sectors) {
    const int fd = ::open(bench_support::pattern_disc(kDiscSectors).c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> buffer(kSector);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t sector : sectors) {
        const auto got = ::pread(fd, buffer.data(), kSector, off_t{sector} * kSector);
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
    const double ms = ms_since(start);
    ::close(fd);
    return ms;
}

void BM_LoaderAgainstPlainRead(benchmark::State& state) {
    BenchPc pc;
    const std::vector<uint32_t> sectors = listed_sectors();
    double loader_ms = 0;
    double plain_ms = 0;
    double start_end_ms = 0;
    double reader_ms = 0;
    for (auto _ : state) {
        pc.flush();
        auto begin = std::chrono::steady_clock::now();
        pc.run("reader");
        reader_ms += ms_since(begin);
        pc.flush();
        auto start = std::chrono::steady_clock::now();
        pc.load("ONE.QVX");
        start_end_ms += ms_since(start);
        pc.flush();
        const uint64_t before = pc.cd_sectors();
        start = std::chrono::steady_clock::now();
        pc.load("BENCH.QVX");
        const double ms = ms_since(start);
        if (pc.cd_sectors() - before != kListed) {
            state.SkipWithError("the loader did not read every listed sector from the CD");
            return;
        }
        state.SetIterationTime(ms / 1000);
        loader_ms += ms;
        pc.write_back();
        plain_ms += plain_read_ms(sectors);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["loader_ms"] = loader_ms / n;
    state.counters["plain_ms"] = plain_ms / n;
    state.counters["ratio"] = loader_ms / plain_ms;
    state.counters["start_end_ms"] = start_end_ms / n;
    state.counters["reader_ms"] = reader_ms / n;
    state.SetItemsProcessed(state.iterations() * kListed);
}
BENCHMARK(BM_LoaderAgainstPlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
