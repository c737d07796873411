// The directory scan: the message loop that runs one step whenever the
// queue is empty, and the step: one dword of the slot directory, and the
// progress when it changed. Every 128th dword is the driver's own and no
// slot entry; an entry holds the disc tag in its top byte and the CD
// sector below it.

#include <cstdint>

#include "maker/maker.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/kernel.h"
#include "platform/win16/user.h"

namespace ovirec {

namespace {

constexpr DWORD kEmptySlot = 0xFFFFFFFF;
constexpr DWORD kGroupDwords = 128;
constexpr DWORD kRefreshMs = 333;

// The sectors found since the last write to the Seeklog: a directory of
// half a million slots of one disc is half a million sectors, and one
// stream write of three bytes each cost more than the scan's step.
constexpr uint32_t kGatheredBytes = 3 * 2048;
constinit thread_local uint8_t gathered[kGatheredBytes] = {};
constinit thread_local uint32_t gathered_bytes = 0;

void WriteGathered() {
    if (gathered_bytes != 0) {
        crt::fwrite(gathered, 1, gathered_bytes, seeklog);
        gathered_bytes = 0;
    }
}

void AppendSector(DWORD entry) {
    if (gathered_bytes == kGatheredBytes) {
        WriteGathered();
    }
    uint8_t* at = gathered + gathered_bytes;
    at[0] = static_cast<uint8_t>(entry);
    at[1] = static_cast<uint8_t>(entry >> 8);
    at[2] = static_cast<uint8_t>(entry >> 16);
    gathered_bytes += 3;
}

// The examined counts from `from` up to `to` (not included) for which the
// percentage of `count` slots is `percent`: the scan asks at every step,
// and a division at every step costs more than the rest of the step.
struct PercentSpan {
    int32_t count;
    int64_t from;
    int64_t to;
    int32_t percent;
};
constinit thread_local PercentSpan percent_span = {0, 0, 0, 0};

// The percentage worked out by dividing, and the span of counts it holds for.
int32_t DividePercent() {
    int32_t percent = 0;
    if (examined <= INT32_MAX / 100) {
        percent = examined * 100 / slot_count;
    } else {
        // Past what 32 bits hold: only a slot count from a bad command line.
        percent = static_cast<int32_t>(int64_t{examined} * 100 / slot_count);
    }
    if (examined >= 0) {
        // Every e with p * n <= 100 * e < (p + 1) * n has the quotient p,
        // and so the same answer from either formula above.
        const int64_t n = slot_count;
        const int64_t p = int64_t{examined} * 100 / n;
        percent_span = {slot_count, (p * n + 99) / 100, ((p + 1) * n + 99) / 100, percent};
    }
    return percent;
}

// PercentExamined, inline in the scan's step.
inline int32_t Percent() {
    if (slot_count <= 0) {
        return 100;
    }
    if (slot_count == percent_span.count && examined >= percent_span.from &&
        examined < percent_span.to) {
        return percent_span.percent;
    }
    return DividePercent();
}

}  // namespace

int32_t PercentExamined() {
    return Percent();
}

namespace {

// One step of the scan. In this file with the loop that runs it, so that
// the step costs no call of its own.
void ScanStep() {
    const DWORD d = NextDword();
    const uint32_t i = dword_index++;
    if (d == 0) {
        // The end of the directory: the scan stops after this step.
        examined = slot_count;
    }
    if (i % kGroupDwords != 0) {
        // Counted first: nothing below depends on the order, and so nothing
        // has to be kept across the call that writes a full block.
        if (examined < INT32_MAX) {
            ++examined;
        }
        // The end marker is counted but never written, whatever the tag.
        if (d != 0 && d != kEmptySlot && (d >> 24) == disc_tag) {
            AppendSector(d);
        }
    }
    const int32_t percent = Percent();
    if (percent != last_percent) {
        last_percent = percent;
        DrawOvirecProgress(percent);
    }
    const DWORD now = GetTickCount();
    if (now - last_refresh >= kRefreshMs) {
        last_refresh = now;
        DrawOvirecProgress(progress::kTextOnly);
    }
}

void RunScan() {
    MSG msg;
    for (;;) {
        if (user_quit) {
            return;
        }
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                return;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (!quit_posted && examined >= slot_count) {
            PostQuitMessage(0);
            quit_posted = TRUE;
            continue;
        }
        if (examined < slot_count) {
            ScanStep();
        }
    }
}

}  // namespace

void RunMessageLoop() {
    gathered_bytes = 0;
    RunScan();
    WriteGathered();
}

}  // namespace ovirec
