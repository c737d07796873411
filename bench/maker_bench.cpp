// Ovirec's scan of the slot directory of a 1 GiB acceleration file (read
// from the file, every slot full, one disc), against a plain read of the
// same directory bytes: a task that reads the dwords through the same C
// runtime streams, four bytes at a time, in a loop without messages.
//
//   build/bin/maker_bench
//
// The acceleration file is C:\cvira10.QVX (sparse: only the directory is
// written). C: holds nothing else but CONFIG.SYS, and the file's own name
// keeps it out of the optimizing pass, so the pass costs next to nothing;
// the Seeklog goes to E:. Each iteration runs both on the virtual clock and
// reports their times and the ratio (of wall-clock times, and of CPU times
// in cpu_ratio), once with every slot going into the Seeklog (/5) and once
// with none (/6).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "maker/ovirec.h"
#include "platform/api/crt_stdio.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace {

constexpr uint64_t kFileBytes = uint64_t{1} << 30;
constexpr uint8_t kTag = 5;

uint32_t slots_for_size(uint64_t bytes) {
    uint32_t slots = static_cast<uint32_t>((bytes - 18436) / 2052);
    while (cachedriver::acceleration_file_size(slots) > bytes) {
        --slots;
    }
    return slots;
}

// What the plain read counted, so that it cannot be left out.
uint32_t plain_entries = 0;
int32_t plain_slots = 0;
uint8_t plain_tag = kTag;

// The directory's dwords as a plain loop reads them: the same stream, the
// same four-byte reads, the same count and tag test, no messages.
int plain_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    crt::FILE* file = crt::fopen("C:\\CVIRA10.QVX", "rb");
    if (file == nullptr) {
        return 1;
    }
    crt::fseek(file, 16384 + (static_cast<long>(plain_slots) + 1) * 2048, SEEK_SET);
    int32_t examined = 0;
    uint32_t found = 0;
    for (uint32_t i = 0; examined < plain_slots; ++i) {
        uint8_t bytes[4];
        if (crt::fread(bytes, 1, 4, file) < 4) {
            break;
        }
        const uint32_t d = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                           uint32_t{bytes[3]} << 24;
        if (i % 128 != 0) {
            found += d != 0xFFFFFFFF && d >> 24 == plain_tag ? 1 : 0;
            ++examined;
        }
    }
    crt::fclose(file);
    plain_entries = found;
    return 0;
}

struct Bench {
    Bench() {
        testing_support::MachineSpec layout;
        layout.extra_fixed = {{'E', "e"}};
        testing_support::write_machine(dir.path() / "m", layout);
        slots = slots_for_size(kFileBytes);
        write_directory(dir.path() / "m/drives/c/CVIRA10.QVX");
        std::string error;
        pcsys::MachineOptions options;
        options.virtual_clock = true;
        machine = pcsys::Machine::open(dir.path() / "m", options, error);
        if (!machine) {
            throw std::runtime_error(error);
        }
        session = std::make_unique<session::Session>(*machine);
        session->register_program("ovirec", ovirec_main, &ovirec::resources());
        session->register_program("plain", plain_main);
        plain_slots = static_cast<int32_t>(slots);
    }

    // A full directory of one disc's sectors, markers where the driver
    // puts them, in a sparse file of the right size.
    void write_directory(const std::filesystem::path& file) {
        const uint64_t size = cachedriver::acceleration_file_size(slots);
        const uint32_t dwords = cachedriver::directory_dwords(slots);
        std::vector<uint32_t> directory(dwords, 0);
        for (uint32_t slot = 0; slot < slots; ++slot) {
            directory[cachedriver::directory_index(slot)] = cachedriver::make_entry(kTag, slot);
        }
        for (uint32_t index = 0; index < dwords; index += cachedriver::kGroupDwords) {
            directory[index] = cachedriver::marker_dword(index);
        }
        { std::ofstream out(file, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(file, size);
        std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(size - uint64_t{dwords} * 4));
        out.write(reinterpret_cast<const char*>(directory.data()),
                  static_cast<std::streamsize>(directory.size() * 4));
        if (!out) {
            throw std::runtime_error("cannot write the acceleration file");
        }
    }

    // The process's CPU time: on a busy host it says more than the clock
    // on the wall, as only the task's thread works meanwhile.
    static double cpu_ms() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        return ms(usage.ru_utime) + ms(usage.ru_stime);
    }

    struct Times {
        double wall_ms = 0;
        double cpu_ms = 0;
    };

    Times run(const std::string& command) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_ms();
        {
            session::BatonGuard guard(session->baton());
            session->start(command, SW_SHOW, machine->shell());
        }
        session->run(3'600'000, [&] { return session->running_tasks() == 0; });
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count(),
                cpu_ms() - cpu_start};
    }

    testing_support::TempDir dir;
    uint32_t slots = 0;
    std::unique_ptr<pcsys::Machine> machine;
    std::unique_ptr<session::Session> session;
};

// The argument is the disc tag asked for: 5 is every slot's, so that the
// Seeklog gets every sector; 6 is none's, which leaves the loop and the
// reads alone.
void BM_OvirecScanAgainstPlainRead(benchmark::State& state) {
    Bench bench;
    const auto tag = static_cast<uint8_t>(state.range(0));
    plain_tag = tag;
    const uint32_t wanted = tag == kTag ? bench.slots : 0;
    const std::string ovirec = "ovirec manual Bench C:\\cvira10.QVX E:\\OUT.QVX " +
                               std::to_string(bench.slots) + " " + std::to_string(tag);
    Bench::Times ovirec_total;
    Bench::Times plain_total;
    for (auto _ : state) {
        const Bench::Times o = bench.run(ovirec);
        const Bench::Times p = bench.run("plain");
        ovirec_total.wall_ms += o.wall_ms;
        ovirec_total.cpu_ms += o.cpu_ms;
        plain_total.wall_ms += p.wall_ms;
        plain_total.cpu_ms += p.cpu_ms;
    }
    const auto seeklog = bench.dir.path() / "m/drives/e/OUT.QVX";
    const uint64_t entries =
        std::filesystem::exists(seeklog) ? (std::filesystem::file_size(seeklog) - 34) / 3 : 0;
    if (entries != wanted || plain_entries != wanted) {
        state.SkipWithError("the scans did not find the disc's slots");
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["slots"] = bench.slots;
    state.counters["ovirec_ms"] = ovirec_total.wall_ms / runs;
    state.counters["plain_ms"] = plain_total.wall_ms / runs;
    state.counters["ratio"] = ovirec_total.wall_ms / plain_total.wall_ms;
    state.counters["cpu_ratio"] = ovirec_total.cpu_ms / plain_total.cpu_ms;
}
BENCHMARK(BM_OvirecScanAgainstPlainRead)
    ->Arg(5)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
