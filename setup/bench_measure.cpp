// The benchmark's measurement: the steps of each run and the figures they
// leave. Sectors are read through the CD-ROM extensions' absolute read, so
// the cache serves them whenever its open state is off.

#include <cstring>

#include "driverlink/driverlink.h"
#include "platform/win16/dpmi.h"
#include "platform/win16/kernel.h"
#include "platform/win16/selectors.h"
#include "platform/win16/windows.h"
#include "setup/bench.h"

namespace ovinst95 {

thread_local BenchState bench = {};

namespace {

constexpr WORD kCarry = 0x0001;
constexpr WORD kHeaderDrive = 20;
constexpr int16_t kFlushRam = 1;
constexpr int16_t kFlushFile = 7;

// Reads `count` sectors from `sector` on into the DOS buffer: 0, or 1 when
// the read failed.
int16_t ReadSectors(DWORD sector, WORD count) {
    REALMODECALL call;
    std::memset(&call, 0, sizeof call);
    call.eax = 0x1508;
    call.ecx = static_cast<DWORD>(int32_t{bench.drive});
    call.edx = count;
    call.esi = sector >> 16;
    call.edi = sector & 0xFFFF;
    call.es = HIWORD(bench.dos_buffer);
    call.ebx = 0;
    const WORD error = SimulateRealModeInterrupt(0x2F, 0, &call);
    return error != 0 || (call.flags & kCarry) != 0 ? 1 : 0;
}

// The read's time in milliseconds added to `total`; FALSE when it failed.
BOOL TimedRead(DWORD sector, WORD count, DWORD* total) {
    const DWORD start = GetTickCount();
    if (ReadSectors(sector, count) != 0) {
        bench.failed_sector = sector;
        return FALSE;
    }
    *total += GetTickCount() - start;
    return TRUE;
}

// Both the RAM cache and the acceleration file are emptied, through the
// DOS device, so that the next run finds nothing of the test set cached.
void EmptyCache() {
    const auto device_drive =
        static_cast<int16_t>(FarReadByte(driverlink::dos_device_header, kHeaderDrive) - 1);
    for (const int16_t sub_command : {kFlushRam, kFlushFile}) {
        if (driverlink::prepare_request(sub_command, device_drive) == 0) {
            driverlink::send_request();
        }
    }
}

void Prepare(int16_t run) {
    if (run == kDriveAlone) {
        driverlink::open_state_on(bench.drive);
        bench.open_state = TRUE;
    } else if (run == kColdCache) {
        driverlink::open_state_off(bench.drive);
        bench.open_state = FALSE;
        EmptyCache();
    }
}

}  // namespace

DWORD RandomSector(WORD i) {
    return kRandomFirst + DWORD{static_cast<WORD>(i * 13u % kRandomReads)} * kRandomStride;
}

BOOL BeginBenchmark(int16_t drive) {
    bench = BenchState{};
    bench.drive = drive;
    bench.dos_buffer = GlobalDosAlloc(DWORD{kRequestSectors} * driverlink::kSectorBytes);
    return bench.dos_buffer != 0 ? TRUE : FALSE;
}

int16_t RunBenchmarkStep() {
    if (bench.outcome != kBenchRunning) {
        return bench.outcome;
    }
    RunFigures* figures = &bench.figures[bench.run];
    const int16_t step = bench.step;
    BOOL read = TRUE;
    if (step == 0) {
        Prepare(bench.run);
    } else if (step == 1) {
        // One step, with no pause between the requests, so that no other
        // program's read moves the head while the drive reads in a row.
        DWORD untimed = 0;
        read = TimedRead(kSequentialFirst - 1, 1, &untimed);
        for (WORD r = 0; read && r < kSequentialRequests; ++r) {
            read = TimedRead(kSequentialFirst + DWORD{r} * kRequestSectors, kRequestSectors,
                             &figures->sequential_ms);
        }
    } else {
        const auto i = static_cast<WORD>(step - 2);
        read = TimedRead(RandomSector(i), 1, &figures->random_ms);
    }
    if (!read) {
        StopBenchmark();
        bench.outcome = kBenchFailed;
        return bench.outcome;
    }
    if (++bench.step == kStepsPerRun) {
        figures->done = TRUE;
        bench.step = 0;
        if (++bench.run == kRuns) {
            bench.outcome = kBenchFinished;
        }
    }
    return bench.outcome;
}

void StopBenchmark() {
    if (bench.open_state) {
        driverlink::open_state_off(bench.drive);
        bench.open_state = FALSE;
    }
}

void EndBenchmark() {
    StopBenchmark();
    if (bench.dos_buffer != 0) {
        GlobalDosFree(LOWORD(bench.dos_buffer));
        bench.dos_buffer = 0;
    }
}

int16_t BenchmarkPercent() {
    const int32_t done = int32_t{bench.run} * kStepsPerRun + bench.step;
    return static_cast<int16_t>(done * 100 / (int32_t{kRuns} * kStepsPerRun));
}

void FormatRate(const RunFigures* figures, char* out) {
    if (!figures->done) {
        wsprintf(out, "-");
    } else if (figures->sequential_ms == 0) {
        // Faster than one tick of the clock for the whole part.
        wsprintf(out, "over %ld KB/s", static_cast<long>(kSequentialKb * 1000));
    } else {
        wsprintf(out, "%ld KB/s",
                 static_cast<long>((kSequentialKb * 1000 + figures->sequential_ms / 2) /
                                   figures->sequential_ms));
    }
}

void FormatAccess(const RunFigures* figures, char* out) {
    if (!figures->done) {
        wsprintf(out, "-");
    } else if (figures->random_ms == 0) {
        wsprintf(out, "under 0.1 ms");
    } else {
        const DWORD tenths = (figures->random_ms * 10 + kRandomReads / 2) / kRandomReads;
        wsprintf(out, "%ld.%ld ms", static_cast<long>(tenths / 10), static_cast<long>(tenths % 10));
    }
}

void FormatTotal(const RunFigures* figures, char* out) {
    const DWORD ms = figures->sequential_ms + figures->random_ms;
    if (!figures->done) {
        out[0] = '\0';
    } else if (ms == 0) {
        wsprintf(out, "under 1 ms");
    } else if (ms < 1000) {
        wsprintf(out, "%lu ms", ms);
    } else {
        wsprintf(out, "%ld.%02ld s", static_cast<long>(ms / 1000),
                 static_cast<long>(ms % 1000 / 10));
    }
}

void FormatSpeedUp(const RunFigures* alone, const RunFigures* warm, char* out) {
    const DWORD alone_ms = alone->sequential_ms + alone->random_ms;
    const DWORD warm_ms = warm->sequential_ms + warm->random_ms;
    if (!alone->done || !warm->done) {
        out[0] = '\0';
    } else if (warm_ms == 0) {
        wsprintf(out,
                 "Speed-up of the warm cache: more than %ld times (under 1 ms against "
                 "%ld ms from the drive alone).",
                 static_cast<long>(alone_ms), static_cast<long>(alone_ms));
    } else {
        wsprintf(out,
                 "Speed-up of the warm cache: %ld times (%ld ms against %ld ms from the "
                 "drive alone).",
                 static_cast<long>(alone_ms / warm_ms), static_cast<long>(warm_ms),
                 static_cast<long>(alone_ms));
    }
}

}  // namespace ovinst95
