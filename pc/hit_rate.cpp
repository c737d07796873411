/*
 * Reads the cache driver's counters under the machine's lock, formats them, and lets poll decide
 * from the figures last printed whether a new line is due.
 */
#include "pc/hit_rate.h"

#include <mutex>

#include "platform/cachedriver/cache_driver.h"

namespace pc {

std::optional<CacheFigures> read_cache_figures(pcsys::Machine& machine) {
    std::lock_guard guard(machine.lock());
    const cachedriver::Cache* cache = cachedriver::find_cache(machine.mscdex(), machine.chain());
    if (cache == nullptr) {
        return std::nullopt;
    }
    return CacheFigures{cache->counters().hits, cache->counters().misses};
}

std::string hit_rate_line(const CacheFigures& figures) {
    const uint64_t total = uint64_t{figures.hits} + figures.misses;
    // Whole-number division rounds down: 1234 hits of 1801 requests give 68. No requests give 0.
    const uint64_t percent = total == 0 ? 0 : uint64_t{figures.hits} * 100 / total;
    return "hits " + std::to_string(figures.hits) + "  misses " + std::to_string(figures.misses) +
           "  hit rate " + std::to_string(percent) + "%";
}

std::optional<std::string> HitRateReport::poll(uint32_t now_ms,
                                               const std::optional<CacheFigures>& figures) {
    if (!figures || figures == printed_) {
        return std::nullopt;
    }
    if (!printed_ && *figures == CacheFigures{}) {
        return std::nullopt;
    }
    // The unsigned difference stays right when the clock wraps. A change held back here is not
    // lost, as printed_ is left alone.
    if (printed_ && now_ms - printed_ms_ < period_ms_) {
        return std::nullopt;
    }
    printed_ = figures;
    printed_ms_ = now_ms;
    return hit_rate_line(*figures);
}

}  // namespace pc
