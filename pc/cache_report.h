#pragma once
// All the cache's figures at one moment, read under the machine's lock, and
// the two ways they are shown: the Prometheus text format (GET /metrics of
// the web view) and plain lines for the console's "stats".

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cachedriver/statistics.h"
#include "platform/system/machine.h"

namespace pc {

struct DriveReport {
    uint8_t drive = 0;  // 0 = A:
    uint8_t disc_tag = 0;  // 0 without a disc
};

struct CacheReport {
    cachedriver::Counters counters;
    cachedriver::Gauges gauges;
    uint32_t fmv = 0;  // the FMV parameter
    bool open = false;
    bool busy = false;
    uint32_t file_slots = 0;   // 0 without an acceleration file
    uint64_t file_bytes = 0;
    std::vector<DriveReport> drives;
};

// Nothing when no cache driver is loaded.
[[nodiscard]] std::optional<CacheReport> read_cache_report(pcsys::Machine& machine);

[[nodiscard]] std::string metrics_text(const std::optional<CacheReport>& report);
[[nodiscard]] std::string stats_text(const std::optional<CacheReport>& report);

}  // namespace pc
