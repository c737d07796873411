// The chart's sample at each tick: the periods since the last one, the
// history aged by each, the overall hit rate, and the column drawn.

#include <algorithm>

#include "driverlink/driverlink.h"
#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

namespace {

constexpr uint64_t kPeriodsPerMinute = 20;
constexpr uint64_t kMinuteMs = 60000;

// Whole 3-second periods since the last tick, at least 1. The difference
// is taken in 64 bits: a gap of more than a day between ticks must not
// overflow into a negative count.
uint32_t PeriodsSinceLastTick() {
    const DWORD now = GetTickCount();
    uint32_t periods = 1;
    if (last_tick_time != 0) {
        periods =
            static_cast<uint32_t>(uint64_t{now - last_tick_time} * kPeriodsPerMinute / kMinuteMs);
    }
    last_tick_time = now;
    return periods == 0 ? 1 : periods;
}

// Moves every entry one place older and adds the increments to the newest.
void AgeHistory(uint32_t hit_increment, uint32_t access_increment) {
    if (valid_count < capacity) {
        ++valid_count;
    }
    if (capacity == 0) {
        return;
    }
    std::copy_backward(hit_history.begin(), hit_history.end() - 1, hit_history.end());
    std::copy_backward(total_history.begin(), total_history.end() - 1, total_history.end());
    hit_history[0] += hit_increment;
    total_history[0] += access_increment;
}

int32_t BusiestInterval() {
    int32_t busiest = 0;
    for (int16_t i = 0; i <= valid_count - 2; ++i) {
        busiest = std::max(busiest, ColumnAccesses(i));
    }
    return busiest;
}

}  // namespace

int32_t ColumnHits(int16_t column) {
    if (capacity == 0) {
        return 0;
    }
    return static_cast<int32_t>(hit_history[column] - hit_history[column + 1]);
}

int32_t ColumnAccesses(int16_t column) {
    if (capacity == 0) {
        return 0;
    }
    return static_cast<int32_t>(total_history[column] - total_history[column + 1]);
}

void SampleChart(HWND window) {
    const uint32_t periods = PeriodsSinceLastTick();

    uint32_t hit_increment = 0;
    uint32_t access_increment = 0;
    if (capacity != 0) {
        driverlink::refresh_statistics(monitored_drive);
        const uint32_t hits = driverlink::statistics.hit_count;
        const uint32_t total = hits + driverlink::statistics.miss_count;
        hit_increment = (hits - hit_history[0]) / periods;
        access_increment = (total - total_history[0]) / periods;
    }

    const HDC dc = GetDC(window);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));

    // Past capacity + 1 periods every entry is made of increments alone, so
    // the periods beyond those only add to the newest entry first; the
    // history ends as it would after moving one place per period.
    const uint32_t moves = std::min<uint32_t>(periods, static_cast<uint32_t>(capacity) + 1);
    if (capacity != 0) {
        hit_history[0] += (periods - moves) * hit_increment;
        total_history[0] += (periods - moves) * access_increment;
    }
    for (uint32_t p = 0; p < moves; ++p) {
        AgeHistory(hit_increment, access_increment);
    }

    if (capacity != 0 && total_history[0] != 0) {
        // 64 bits: hits x 100 passes 32 bits long before the counts do.
        const uint64_t percent = uint64_t{hit_history[0]} * 100 / total_history[0];
        // Only a tick whose remainders left more hits than accesses could
        // pass 100.
        const auto percentage = static_cast<int32_t>(std::min<uint64_t>(percent, 100));
        if (percentage != hit_percentage) {
            hit_percentage = percentage;
            InvalidateRect(window, &percentage_rect, TRUE);
        }
    }

    const int32_t busiest = BusiestInterval();
    if (busiest == 0 || busiest == scale) {
        DrawColumn(window, dc, 0);
    } else {
        scale = busiest;
        FillChartBitmap(dc);
        for (auto i = static_cast<int16_t>(valid_count - 1); i >= 0; --i) {
            DrawColumn(window, dc, i);
        }
    }
    ReleaseDC(window, dc);
}

}  // namespace ovimon
