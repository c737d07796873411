#include "pc/stats_series.h"

namespace pc {

void StatsSeries::sample(uint32_t now_ms, const std::optional<CacheFigures>& figures) {
    std::lock_guard lock(mutex_);
    if (!started_) {
        // The counters start at 0 with the boot: the first period too.
        open_end_ms_ = period_ms_;
        started_ = true;
    } else if (now_ms < last_sample_ms_) {
        open_end_ms_ = (now_ms / period_ms_ + 1) * period_ms_;
    }
    last_sample_ms_ = now_ms;
    const auto close_period = [this] {
        rows_.push_back({open_end_ms_, pending_.hits, pending_.misses, seen_.hits, seen_.misses});
        pending_ = {};
        open_end_ms_ += period_ms_;
    };
    if (now_ms >= open_end_ms_) {
        close_period();
        // Only the rows that are kept are made.
        const uint64_t left = now_ms >= open_end_ms_ ? (now_ms - open_end_ms_) / period_ms_ + 1 : 0;
        if (left > most_rows_) {
            open_end_ms_ += static_cast<uint32_t>(left - most_rows_) * period_ms_;
        }
        while (now_ms >= open_end_ms_) {
            close_period();
        }
    }
    while (rows_.size() > most_rows_) {
        rows_.pop_front();
    }
    if (figures) {
        const bool reset = figures->hits < seen_.hits || figures->misses < seen_.misses;
        const CacheFigures since = reset ? CacheFigures{} : seen_;
        pending_.hits += figures->hits - since.hits;
        pending_.misses += figures->misses - since.misses;
        seen_ = *figures;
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
