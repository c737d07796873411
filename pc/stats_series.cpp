#include "pc/stats_series.h"

namespace pc {

void StatsSeries::sample(uint32_t now_ms, const std::optional<CacheFigures>& figures) {
    std::lock_guard lock(mutex_);
    if (!started_ || now_ms < last_sample_ms_) {
        // The counters start at 0 with the boot, so the first periods count
        // from there.
        next_end_ms_ = (now_ms / period_ms_ + 1) * period_ms_;
        if (!started_) {
            next_end_ms_ = period_ms_;
        }
        started_ = true;
    }
    last_sample_ms_ = now_ms;
    if (now_ms < next_end_ms_) {
        return;
    }
    uint32_t periods = (now_ms - next_end_ms_) / period_ms_ + 1;
    if (periods > most_rows_) {
        // Only the rows kept are made.
        next_end_ms_ += static_cast<uint32_t>(periods - most_rows_) * period_ms_;
        periods = static_cast<uint32_t>(most_rows_);
    }
    CacheFigures now = figures.value_or(CacheFigures{});
    if (!figures) {
        now = counted_;  // no driver: nothing happened
    }
    if (now.hits < counted_.hits || now.misses < counted_.misses) {
        counted_ = {};
    }
    const uint32_t hits = now.hits - counted_.hits;
    const uint32_t misses = now.misses - counted_.misses;
    for (uint32_t i = 0; i < periods; ++i) {
        StatsRow row;
        row.time_ms = next_end_ms_;
        // The remainder goes to the newest period, so the totals stay exact.
        const bool last = i + 1 == periods;
        row.hits = hits / periods + (last ? hits % periods : 0);
        row.misses = misses / periods + (last ? misses % periods : 0);
        counted_.hits += row.hits;
        counted_.misses += row.misses;
        row.total_hits = counted_.hits;
        row.total_misses = counted_.misses;
        rows_.push_back(row);
        next_end_ms_ += period_ms_;
    }
    while (rows_.size() > most_rows_) {
        rows_.pop_front();
    }
}

std::vector<StatsRow> StatsSeries::rows() const {
    std::lock_guard lock(mutex_);
    return {rows_.begin(), rows_.end()};
}

std::string StatsSeries::csv() const {
    std::string text = "time_ms,hits,misses,total_hits,total_misses,hit_rate_percent\n";
    for (const StatsRow& row : rows()) {
        const uint64_t total = uint64_t{row.total_hits} + row.total_misses;
        const uint64_t rate = total == 0 ? 0 : uint64_t{row.total_hits} * 100 / total;
        text += std::to_string(row.time_ms) + "," + std::to_string(row.hits) + "," +
                std::to_string(row.misses) + "," + std::to_string(row.total_hits) + "," +
                std::to_string(row.total_misses) + "," + std::to_string(rate) + "\n";
    }
    return text;
}

}  // namespace pc
