#pragma once
// The figures Ovimon's chart shows, kept as a time series for GET
// /stats.csv and "stats csv FILE": one row a 3-second period of machine
// time, with the hits and misses of that period and the counters at its
// end. The series is sampled after every command and every few hundred
// milliseconds while the machine runs on its own; what a sample sees is
// counted in the period it was taken in.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pc/hit_rate.h"

namespace pc {

struct StatsRow {
    uint32_t time_ms = 0;  // the end of the period, on the machine's clock
    uint32_t hits = 0;     // in the period
    uint32_t misses = 0;
    uint32_t total_hits = 0;  // the driver's counters at its end, as last seen
    uint32_t total_misses = 0;

    bool operator==(const StatsRow&) const = default;
};

class StatsSeries {
  public:
    static constexpr uint32_t kPeriodMs = 3000;
    // A day of periods; older rows go.
    static constexpr size_t kMostRows = 28800;

    explicit StatsSeries(uint32_t period_ms = kPeriodMs, size_t most_rows = kMostRows)
        : period_ms_(period_ms), most_rows_(most_rows) {}

    // The driver's counters now (nothing without a driver). Periods that
    // ended before `now_ms` get their rows first. Counters that went down
    // were reset and count again from 0; a clock that went back (a new
    // boot) starts the periods again from there.
    void sample(uint32_t now_ms, const std::optional<CacheFigures>& figures);

    [[nodiscard]] std::vector<StatsRow> rows() const;
    // "time_ms,hits,misses,total_hits,total_misses,hit_rate_percent", then a
    // line a row; the rate is of the totals, rounded down.
    [[nodiscard]] std::string csv() const;

  private:
    uint32_t period_ms_;
    size_t most_rows_;
    mutable std::mutex mutex_;
    std::deque<StatsRow> rows_;
    uint32_t open_end_ms_ = 0;  // the end of the period being counted
    uint32_t last_sample_ms_ = 0;
    bool started_ = false;
    CacheFigures seen_;     // the counters at the last sample
    CacheFigures pending_;  // the requests of the period being counted
};

}  // namespace pc
