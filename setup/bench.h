#pragma once
// The CD-ROM benchmark: one fixed set of sectors read three times, first
// from the drive with the cache standing aside (its open state on), then
// through the emptied cache and then through the cache that now holds
// them. Each time gives a sequential transfer rate and an average random
// access time; only the reads themselves are timed, from the machine's
// tick count.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovinst95 {

inline constexpr int16_t kRuns = 3;
enum : int16_t { kDriveAlone = 0, kColdCache = 1, kWarmCache = 2 };

// The test set: 256 sectors from sector 100 on in requests of 16, then 32
// single sectors between 400 and 1,888, each far from the one before.
inline constexpr DWORD kSequentialFirst = 100;
inline constexpr WORD kRequestSectors = 16;
inline constexpr WORD kSequentialRequests = 16;
inline constexpr DWORD kSequentialKb = DWORD{kRequestSectors} * kSequentialRequests * 2;
inline constexpr WORD kRandomReads = 32;
inline constexpr DWORD kRandomFirst = 400;
inline constexpr DWORD kRandomStride = 48;
// Each run: its preparation; one read that puts the head at the start of
// the sequential part and the sequential requests; the random reads.
inline constexpr int16_t kStepsPerRun = 2 + kRandomReads;

struct RunFigures {
    DWORD sequential_ms;
    DWORD random_ms;
    BOOL done;
};

enum : int16_t { kBenchRunning = 0, kBenchFinished = 1, kBenchFailed = 2 };

struct BenchState {
    int16_t drive;
    int16_t run;
    int16_t step;
    int16_t outcome;
    BOOL open_state;  // turned on by the benchmark, to be turned off again
    DWORD failed_sector;
    DWORD dos_buffer;
    RunFigures figures[kRuns];
};
extern thread_local BenchState bench;

// The sector of random read i (0 to kRandomReads - 1).
DWORD RandomSector(WORD i);
// Sets up the state for `drive`; FALSE when DOS has no memory.
BOOL BeginBenchmark(int16_t drive);
// One step of the current run; kBenchRunning while steps are left.
int16_t RunBenchmarkStep();
// Stops early: the cache no longer stands aside.
void StopBenchmark();
void EndBenchmark();
// 0 to 100.
int16_t BenchmarkPercent();

// The figures as text: "600 KB/s", "153.3 ms", "5.76 s"; a run measured
// faster than the clock can tell gets "more than" or "less than" figures.
void FormatRate(const RunFigures* figures, char* out);
void FormatAccess(const RunFigures* figures, char* out);
void FormatTotal(const RunFigures* figures, char* out);
// The speed-up of the warm cache over the drive alone.
void FormatSpeedUp(const RunFigures* alone, const RunFigures* warm, char* out);

}  // namespace ovinst95
