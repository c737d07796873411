// One step of the directory scan: one dword of the slot directory, and the
// progress when it changed. Every 128th dword is the driver's own and no
// slot entry; an entry holds the disc tag in its top byte and the CD
// sector below it.

#include <cstdint>

#include "maker/maker.h"
#include "platform/api/crt_stdio.h"
#include "platform/win16/kernel.h"

namespace ovirec {

namespace {

constexpr DWORD kEmptySlot = 0xFFFFFFFF;
constexpr DWORD kGroupDwords = 128;
constexpr DWORD kRefreshMs = 333;

void AppendSector(DWORD entry) {
    const uint8_t bytes[3] = {static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8),
                              static_cast<uint8_t>(entry >> 16)};
    crt::fwrite(bytes, 1, sizeof bytes, seeklog);
}

}  // namespace

int32_t PercentExamined() {
    if (slot_count <= 0) {
        return 100;
    }
    if (examined <= INT32_MAX / 100) {
        return examined * 100 / slot_count;
    }
    // Past what 32 bits hold: only a slot count from a bad command line.
    return static_cast<int32_t>(int64_t{examined} * 100 / slot_count);
}

void ScanStep() {
    const DWORD d = NextDword();
    if (d == 0) {
        // The end of the directory: the scan stops after this step.
        examined = slot_count;
    }
    if (dword_index % kGroupDwords != 0) {
        // The end marker is counted but never written, whatever the tag.
        if (d != 0 && d != kEmptySlot && (d >> 24) == disc_tag) {
            AppendSector(d);
        }
        if (examined < INT32_MAX) {
            ++examined;
        }
    }
    ++dword_index;
    const int32_t percent = PercentExamined();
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

}  // namespace ovirec
