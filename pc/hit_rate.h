#pragma once
// The cache's figures as make run prints them on the terminal while it
// runs: "hits 1234  misses 567  hit rate 68%", printed when they change,
// at most once a period of machine time.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/machine.h"

namespace pc {

struct CacheFigures {
    uint32_t hits = 0;
    uint32_t misses = 0;

    bool operator==(const CacheFigures&) const = default;
};

// The loaded cache driver's request counters; nothing without a driver.
[[nodiscard]] std::optional<CacheFigures> read_cache_figures(pcsys::Machine& machine);

// "hits 1234  misses 567  hit rate 68%" (the rate rounded down).
[[nodiscard]] std::string hit_rate_line(const CacheFigures& figures);

class HitRateReport {
  public:
    explicit HitRateReport(uint32_t period_ms) : period_ms_(period_ms) {}

    // The line to print now, if the figures differ from those printed last
    // and a period has passed since then. The first figures seen are
    // printed only once they are not all 0.
    [[nodiscard]] std::optional<std::string> poll(uint32_t now_ms,
                                                  const std::optional<CacheFigures>& figures);

  private:
    uint32_t period_ms_;
    std::optional<CacheFigures> printed_;
    uint32_t printed_ms_ = 0;
};

}  // namespace pc
