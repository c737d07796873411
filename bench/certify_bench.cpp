// One whole certification run on the default machine (Ovimon started with
// CERTIFY, 3,100 blocks or a few more read in random stretches from the
// product CD's data file through the CD-ROM extensions, with the cache in
// its open state, checked and copied to a scratch file on C:), beside a
// plain host read and write of the same stretches: the data file's bytes
// read from the disc image with pread and written to a host file. The CD
// speed model is off.
//
//   build/bin/certify_bench
//
// Counters: run_ms from Ovimon's start to its result dialog, plain_ms,
// and their ratio; start_ms, Ovimon's start in CERTIFY mode up to the box
// that asks for the product CD (E: empty), and waits_ms, the driver's open
// state turned on and off as a run does (the link's one-second waits,
// busy on the virtual clock); work_ms = run_ms - start_ms - waits_ms, the
// run's own reading, checking and writing, and work_ratio against plain.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "driverlink/driverlink.h"
#include "monitor/ovimon.h"
#include "pc/default_machine.h"
#include "platform/cdrom/iso9660.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "tests/support/iso_fixture.h"

namespace {

constexpr uint32_t kBlock = 2048;
constexpr uint32_t kBlocksPerRun = 3100;

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The open state on and off for E:, as a run sends them around its steps.
int waits_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    driverlink::reset_inventory();
    driverlink::detect();
    driverlink::read_inventory();
    driverlink::refresh_statistics(4);
    driverlink::open_state_on(4);
    driverlink::open_state_off(4);
    return 0;
}

class DefaultPc {
  public:
    explicit DefaultPc(const std::filesystem::path& template_folder) {
        std::filesystem::copy(template_folder, folder_.path() / "m",
                              std::filesystem::copy_options::recursive);
        std::string error;
        machine_ = pcsys::Machine::open(folder_.path() / "m", pcsys::MachineOptions{true}, error);
        if (!machine_) {
            throw std::runtime_error(error);
        }
        session_ = std::make_unique<session::Session>(*machine_);
        session_->register_program("ovimon", ovimon_main, &ovimon::resources());
        session_->register_program("waits", waits_main);
    }
    ~DefaultPc() { session_->shut_down(); }
    DefaultPc(const DefaultPc&) = delete;
    DefaultPc& operator=(const DefaultPc&) = delete;

    // Ovimon in CERTIFY mode until its result dialog shows; true when it did.
    bool certify() {
        {
            session::BatonGuard guard(session_->baton());
            session_->start("ovimon CERTIFY", SW_SHOW, machine_->shell());
        }
        return session_->run(3'600'000, [&] {
            return session_->windows().find("#32770", "Certification Passed!") != 0;
        });
    }

    // Up to the box that asks for the product CD, with E: empty.
    bool start_without_disc() {
        std::string error;
        if (!machine_->eject(4, error)) {
            return false;
        }
        {
            session::BatonGuard guard(session_->baton());
            session_->start("ovimon CERTIFY", SW_SHOW, machine_->shell());
        }
        return session_->run(3'600'000, [&] {
            return session_->windows().find(nullptr, "Insert Ovira CD-ROM") != 0;
        });
    }

    void waits() {
        {
            session::BatonGuard guard(session_->baton());
            session_->start("waits", SW_SHOW, machine_->shell());
        }
        session_->run(3'600'000, [&] { return session_->running_tasks() == 0; });
    }

  private:
    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
    std::unique_ptr<session::Session> session_;
};

// Where CERTIFY.DAT lies in the product CD's image.
uint64_t data_file_offset(const std::filesystem::path& image) {
    std::string error;
    auto disc = cdrom::open_iso_image(image, error);
    if (!disc) {
        throw std::runtime_error(error);
    }
    const cdrom::iso9660::SectorReader read = [&](uint32_t lba, std::span<uint8_t> out) {
        return disc->read(lba, out);
    };
    cdrom::iso9660::Volume volume;
    std::optional<cdrom::iso9660::Entry> entry;
    if (cdrom::iso9660::read_volume(read, volume) != cdrom::ReadStatus::ok ||
        cdrom::iso9660::find_path(read, volume, "OVIRA95\\ENU\\CERTIFY.DAT", entry) !=
            cdrom::ReadStatus::ok ||
        !entry) {
        throw std::runtime_error("no CERTIFY.DAT on the product CD");
    }
    return uint64_t{entry->lba} * kBlock;
}

// The same work on the host: the stretches of the classic generator's
// draws, read from the image and written to a scratch file.
double plain_ms(const std::filesystem::path& image, const std::filesystem::path& scratch) {
    const uint64_t base = data_file_offset(image);
    const int in = ::open(image.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<uint8_t> buffer(30 * kBlock);
    uint32_t next = 1234;
    const auto draw = [&] {
        next = next * 1103515245u + 12345u;
        return (next / 65536u) % 32768u;
    };
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t blocks = 0; blocks < kBlocksPerRun;) {
        const uint32_t first = draw() % 1024;
        const uint32_t count = draw() % 30 + 1;
        const auto got = ::pread(in, buffer.data(), size_t{count} * kBlock,
                                 static_cast<off_t>(base + uint64_t{first} * kBlock));
        benchmark::DoNotOptimize(got);
        const auto put = ::write(out, buffer.data(), size_t{count} * kBlock);
        benchmark::DoNotOptimize(put);
        blocks += count;
    }
    ::fsync(out);
    const double ms = ms_since(start);
    ::close(in);
    ::close(out);
    std::filesystem::remove(scratch);
    return ms;
}

void BM_CertificationRunAgainstPlainReadAndWrite(benchmark::State& state) {
    testing_support::TempDir made;
    std::string error;
    if (!pc::make_default_machine(made.path() / "m", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double run_total = 0;
    double plain_total = 0;
    double start_total = 0;
    double waits_total = 0;
    for (auto _ : state) {
        {
            DefaultPc empty(made.path() / "m");
            const auto begin = std::chrono::steady_clock::now();
            if (!empty.start_without_disc()) {
                state.SkipWithError("no box for the product CD");
                return;
            }
            start_total += ms_since(begin);
        }
        {
            DefaultPc driver(made.path() / "m");
            const auto begin = std::chrono::steady_clock::now();
            driver.waits();
            waits_total += ms_since(begin);
        }
        DefaultPc pc(made.path() / "m");
        const auto start = std::chrono::steady_clock::now();
        if (!pc.certify()) {
            state.SkipWithError("the run did not pass");
            return;
        }
        const double ms = ms_since(start);
        state.SetIterationTime(ms / 1000);
        run_total += ms;
        plain_total += plain_ms(made.path() / "m/discs/product.iso", made.path() / "scratch.bin");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["run_ms"] = run_total / n;
    state.counters["plain_ms"] = plain_total / n;
    state.counters["ratio"] = run_total / plain_total;
    state.counters["start_ms"] = start_total / n;
    state.counters["waits_ms"] = waits_total / n;
    const double work = run_total - start_total - waits_total;
    state.counters["work_ms"] = work / n;
    state.counters["work_ratio"] = work / plain_total;
}
BENCHMARK(BM_CertificationRunAgainstPlainReadAndWrite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
