// Sectors per second through the CD-ROM extensions with the cache driver
// loaded: RAM hits, acceleration-file hits and misses, each beside a plain
// pread of the same sectors from the disc image or the acceleration file;
// and misses without an acceleration file, to show what writing it costs.
//
//   build/bin/cache_driver_bench
//
// The argument is the request size in sectors. MissesAgainstPlainRead runs
// both sides in turns in one process (a pass of misses, then a plain pread
// of the same sectors, again and again) and gives the ratio of their
// medians: `ratio` on the clock on the wall as the reading program sees it
// (the acceleration file is written behind), `thread_ratio` of the reading
// thread's CPU time (what a busy machine moves least), `cpu_ratio` of the
// whole process's CPU time with the write-back of the pass included.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/system/machine.h"
#include "tests/support/iso_fixture.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint32_t kSector = 2048;
constexpr uint32_t kDiscSectors = 16384;  // a 32 MB disc
constexpr uint32_t kRamWorkingSet = 4096;
constexpr uint32_t kFileSlots = kDiscSectors + 64;

// A machine whose D: holds the disc, with the driver loaded with `options`.
class BenchPc {
  public:
    explicit BenchPc(const std::string& options) {
        testing_support::MachineSpec spec;
        spec.config_sys = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 " + options + "\r\n";
        spec.cdroms['D'] = bench_support::pattern_disc(kDiscSectors);
        testing_support::write_machine(folder_.path(), spec);
        std::string error;
        if (!cachedriver::create_acceleration_file(file(), kFileSlots, error)) {
            throw std::runtime_error(error);
        }
        machine_ = pcsys::Machine::open(folder_.path(), pcsys::MachineOptions{true}, error);
        if (!machine_) {
            throw std::runtime_error(error);
        }
        buffer_ = *machine_->dos_memory().allocate(32 * kSector / 16);
    }

    // Boots the machine again: the driver loads afresh and opens the file.
    void reboot() {
        machine_->boot();
        buffer_ = *machine_->dos_memory().allocate(32 * kSector / 16);
    }

    [[nodiscard]] std::filesystem::path file() const {
        return folder_.path() / "drives/c/cvira10.QVX";
    }

    void read(uint32_t lba, uint16_t count) {
        const uint16_t error = machine_->mscdex().absolute_read(3, lba, count, buffer_ * 16u);
        if (error != 0) {
            throw std::runtime_error("read error " + std::to_string(error));
        }
    }

    void read_all(uint32_t sectors, uint16_t count) {
        for (uint32_t lba = 0; lba + count <= sectors; lba += count) {
            read(lba, count);
        }
    }

    // FLUSH, as the DOS tool sends it: sub-commands 1 and 7.
    void flush() {
        for (uint8_t sub : {1, 7}) {
            const uint32_t request = buffer_ * 16u + 32 * kSector - 64;
            auto& memory = machine_->memory();
            memory.fill(request, 38, 0);
            memory.write8(request, 25);
            memory.write8(request + 2, 12);
            memory.write16(request + 14, static_cast<uint16_t>((request + 25) & 0xF));
            memory.write16(request + 16, static_cast<uint16_t>((request + 25) >> 4));
            memory.write16(request + 18, 13);
            memory.write8(request + 25, 0xFF);
            memory.write8(request + 26, sub);
            machine_->mscdex().send_request(3, request);
        }
    }

    // Waits until the acceleration file holds everything read.
    void write_back() {
        std::lock_guard guard(machine_->lock());
        cachedriver::find_cache(machine_->mscdex(), machine_->chain())->write_back();
    }

    [[nodiscard]] uint64_t cd_sectors() { return machine_->drives()[3].unit->sectors_read(); }

    // How far into a page of the host's memory the reads land.
    [[nodiscard]] size_t buffer_in_page() {
        const uint8_t* at = machine_->memory().view(buffer_ * 16u, 1).data();
        return reinterpret_cast<uintptr_t>(at) % 4096;
    }

  private:
    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
    uint16_t buffer_ = 0;
};

// A plain pread of `sectors` sectors from `file`, `count` at a time, from
// `first` byte on; with `in_page`, into a buffer that far into a page.
class PlainReader {
  public:
    PlainReader(const std::filesystem::path& file, uint64_t first,
                std::optional<size_t> in_page = std::nullopt)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)),
          first_(first),
          buffer_(32 * kSector + 2 * kPage),
          into_(buffer_.data()) {
        if (in_page) {
            const auto at = reinterpret_cast<uintptr_t>(buffer_.data());
            into_ += (kPage - at % kPage) % kPage + *in_page;
        }
    }
    ~PlainReader() { ::close(fd_); }
    void read(uint32_t lba, uint32_t count) {
        const auto got = ::pread(fd_, into_, size_t{count} * kSector,
                                 static_cast<off_t>(first_ + uint64_t{lba} * kSector));
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }

  private:
    static constexpr size_t kPage = 4096;
    int fd_;
    uint64_t first_;
    std::vector<uint8_t> buffer_;
    uint8_t* into_;
};

void run_cycle(benchmark::State& state, uint32_t sectors, auto&& read) {
    const auto count = static_cast<uint16_t>(state.range(0));
    uint32_t lba = 0;
    for (auto _ : state) {
        if (lba + count > sectors) {
            lba = 0;
        }
        read(lba, count);
        lba += count;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_RamHits(benchmark::State& state) {
    BenchPc pc("/R=16384");
    pc.read_all(kRamWorkingSet, 16);
    const uint64_t before = pc.cd_sectors();
    run_cycle(state, kRamWorkingSet, [&](uint32_t lba, uint16_t n) { pc.read(lba, n); });
    if (pc.cd_sectors() != before) {
        state.SkipWithError("RAM hits went to the CD");
    }
}

void BM_PlainImageReadRamSet(benchmark::State& state) {
    PlainReader plain(bench_support::pattern_disc(kDiscSectors), 0);
    run_cycle(state, kRamWorkingSet, [&](uint32_t lba, uint32_t n) { plain.read(lba, n); });
}

void BM_FileHits(benchmark::State& state) {
    BenchPc pc("/R=0");  // no RAM cache: every hit comes from the file
    pc.read_all(kDiscSectors, 16);
    const uint64_t before = pc.cd_sectors();
    run_cycle(state, kDiscSectors, [&](uint32_t lba, uint16_t n) { pc.read(lba, n); });
    if (pc.cd_sectors() != before) {
        state.SkipWithError("file hits went to the CD");
    }
}

void BM_PlainFileRead(benchmark::State& state) {
    BenchPc pc("/R=0");
    pc.read_all(kDiscSectors, 16);
    // The slots that the file hits read, straight from the file.
    PlainReader plain(pc.file(), cachedriver::kHeaderBytes);
    run_cycle(state, kDiscSectors, [&](uint32_t lba, uint32_t n) { plain.read(lba, n); });
}

// Every read a miss: both caches are flushed (untimed) after each pass.
void run_misses(benchmark::State& state, const std::string& options) {
    BenchPc pc(options);
    const auto count = static_cast<uint16_t>(state.range(0));
    uint32_t lba = 0;
    for (auto _ : state) {
        if (lba + count > kDiscSectors) {
            state.PauseTiming();
            pc.flush();
            lba = 0;
            state.ResumeTiming();
        }
        pc.read(lba, count);
        lba += count;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Misses(benchmark::State& state) {
    run_misses(state, "");
}

// No acceleration file on Z:: the RAM cache alone.
void BM_MissesNoFile(benchmark::State& state) {
    run_misses(state, "/A=Z");
}

// Misses until the acceleration file holds them on the disk: a pass of
// 1,024 sectors and the write-back that follows, what the writer's flushes
// cost.
void BM_MissesOnDisk(benchmark::State& state) {
    BenchPc pc("/R=0");
    const auto count = static_cast<uint16_t>(state.range(0));
    constexpr uint32_t kPass = 1024;
    uint32_t lba = 0;
    for (auto _ : state) {
        if (lba + kPass > kDiscSectors) {
            state.PauseTiming();
            pc.flush();
            lba = 0;
            state.ResumeTiming();
        }
        for (uint32_t i = 0; i < kPass; i += count) {
            pc.read(lba + i, count);
        }
        pc.write_back();
        lba += kPass;
    }
    state.SetItemsProcessed(state.iterations() * kPass);
}

double cpu_ns(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A pass of 1,024 sectors of misses (both caches flushed before it), then a
// plain pread of the same sectors from the image, in turns.
void BM_MissesAgainstPlainRead(benchmark::State& state) {
    BenchPc pc("");
    PlainReader plain(bench_support::pattern_disc(kDiscSectors), 0);
    const auto count = static_cast<uint16_t>(state.range(0));
    constexpr uint32_t kPass = 1024;
    std::vector<double> miss_wall, miss_cpu, miss_thread, plain_wall, plain_cpu, plain_thread;
    uint32_t lba = 0;
    const auto now = [] { return std::chrono::steady_clock::now(); };
    const auto ns = [](auto d) { return std::chrono::duration<double, std::nano>(d).count(); };
    for (auto _ : state) {
        state.PauseTiming();
        if (lba + kPass > kDiscSectors) {
            lba = 0;
        }
        pc.flush();
        const uint64_t before = pc.cd_sectors();
        state.ResumeTiming();
        auto start = now();
        double cpu = cpu_ns(CLOCK_PROCESS_CPUTIME_ID);
        double thread = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
        for (uint32_t i = 0; i < kPass; i += count) {
            pc.read(lba + i, count);
        }
        miss_wall.push_back(ns(now() - start));
        miss_thread.push_back(cpu_ns(CLOCK_THREAD_CPUTIME_ID) - thread);
        pc.write_back();
        miss_cpu.push_back(cpu_ns(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        if (pc.cd_sectors() - before != kPass) {
            state.SkipWithError("a read of the pass was not a miss");
            return;
        }
        start = now();
        cpu = cpu_ns(CLOCK_PROCESS_CPUTIME_ID);
        thread = cpu_ns(CLOCK_THREAD_CPUTIME_ID);
        for (uint32_t i = 0; i < kPass; i += count) {
            plain.read(lba + i, count);
        }
        plain_wall.push_back(ns(now() - start));
        plain_thread.push_back(cpu_ns(CLOCK_THREAD_CPUTIME_ID) - thread);
        plain_cpu.push_back(cpu_ns(CLOCK_PROCESS_CPUTIME_ID) - cpu);
        lba += kPass;
    }
    state.counters["miss_ns"] = median(miss_wall) / kPass;
    state.counters["plain_ns"] = median(plain_wall) / kPass;
    state.counters["ratio"] = median(miss_wall) / median(plain_wall);
    state.counters["thread_ratio"] = median(miss_thread) / median(plain_thread);
    state.counters["cpu_ratio"] = median(miss_cpu) / median(plain_cpu);
}

// The first pass of reads after a boot, all acceleration-file hits, then
// the same reads again (RAM hits now: the default RAM cache holds the
// pass), and a plain pread of as many slots from the file, in turns. The
// second argument drops the file's pages from the host's cache before the
// first pass and before the plain read.
//
// The plain read reads the slots half the disc away, not the pass's own:
// those the pass has just pulled into the processor's caches, while the
// pass reads slots last touched passes ago. Half the disc away, both sides
// read slots of the same age: the plain read's were read by the first
// pass half a round ago, and the pass's by the plain read half a round
// ago. `first_ratio` and `later_ratio` are against that read.
// `first_ratio_warm` is against a second plain read of the pass's own
// slots just after it, the order this bench first had.
void BM_FileHitsAfterBootAgainstPlainRead(benchmark::State& state) {
    BenchPc pc("");
    pc.read_all(kDiscSectors, 16);
    pc.write_back();
    // The plain read lands as far into a page as the driver's reads do
    // after a boot: how the buffer falls on the processor's lines moves
    // both copies.
    pc.reboot();
    PlainReader plain(pc.file(), cachedriver::kHeaderBytes, pc.buffer_in_page());
    const auto count = static_cast<uint16_t>(state.range(0));
    constexpr uint32_t kPass = 1000;
    constexpr uint32_t kPasses = kDiscSectors / kPass;
    std::vector<double> first, later, plain_wall, warm_wall;
    uint32_t lba = 0;
    const auto timed = [](auto&& pass) {
        const auto start = std::chrono::steady_clock::now();
        pass();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
            .count();
    };
    const bool cold = state.range(1) != 0;
    const auto drop_pages = [&] {
        if (cold) {
            const int fd = ::open(pc.file().c_str(), O_RDONLY | O_CLOEXEC);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    };
    const auto plain_pass = [&](uint32_t from) {
        return timed([&] {
            for (uint32_t i = 0; i < kPass; i += count) {
                plain.read(from + i, count);
            }
        });
    };
    for (auto _ : state) {
        state.PauseTiming();
        pc.reboot();
        if (lba + kPass > kDiscSectors) {
            lba = 0;
        }
        drop_pages();
        const uint64_t before = pc.cd_sectors();
        state.ResumeTiming();
        const auto through_driver = [&] {
            for (uint32_t i = 0; i < kPass; i += count) {
                pc.read(lba + i, count);
            }
        };
        first.push_back(timed(through_driver));
        later.push_back(timed(through_driver));
        drop_pages();
        plain_wall.push_back(plain_pass((lba / kPass + kPasses / 2) % kPasses * kPass));
        drop_pages();
        warm_wall.push_back(plain_pass(lba));
        if (pc.cd_sectors() != before) {
            state.SkipWithError("file hits went to the CD");
            return;
        }
        lba += kPass;
    }
    state.counters["first_ns"] = median(first) / kPass;
    state.counters["later_ns"] = median(later) / kPass;
    state.counters["plain_ns"] = median(plain_wall) / kPass;
    state.counters["first_ratio"] = median(first) / median(plain_wall);
    state.counters["later_ratio"] = median(later) / median(plain_wall);
    state.counters["first_ratio_warm"] = median(first) / median(warm_wall);
}

void BM_PlainImageRead(benchmark::State& state) {
    PlainReader plain(bench_support::pattern_disc(kDiscSectors), 0);
    run_cycle(state, kDiscSectors, [&](uint32_t lba, uint32_t n) { plain.read(lba, n); });
}

BENCHMARK(BM_RamHits)->Arg(1)->Arg(16);
BENCHMARK(BM_PlainImageReadRamSet)->Arg(1)->Arg(16);
BENCHMARK(BM_FileHits)->Arg(1)->Arg(16);
BENCHMARK(BM_PlainFileRead)->Arg(1)->Arg(16);
BENCHMARK(BM_Misses)->Arg(1)->Arg(16);
BENCHMARK(BM_MissesNoFile)->Arg(1)->Arg(16);
BENCHMARK(BM_MissesOnDisk)->Arg(1)->Arg(16)->UseRealTime();
BENCHMARK(BM_PlainImageRead)->Arg(1)->Arg(16);
BENCHMARK(BM_MissesAgainstPlainRead)->Arg(1)->Arg(16)->MinTime(2.0);
BENCHMARK(BM_FileHitsAfterBootAgainstPlainRead)
    ->ArgsProduct({{1, 16}, {0, 1}})
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
