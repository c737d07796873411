// The time series of GET /stats.csv: one row a period, each with the
// requests seen in it and the counters at its end.

#include "pc/stats_series.h"

#include <gtest/gtest.h>

namespace web_test {

namespace {

using pc::CacheFigures;
using pc::StatsRow;

// One call of sample: the clock and the counters at that moment, nullopt when no driver is loaded.
struct Step {
    uint32_t now_ms;
    std::optional<CacheFigures> figures;
};

// Plays the steps into a series with periods of 3000 ms.
std::vector<StatsRow> rows_after(std::initializer_list<Step> steps, size_t most_rows = 100) {
    pc::StatsSeries series(3000, most_rows);
    for (const Step& step : steps) {
        series.sample(step.now_ms, step.figures);
    }
    return series.rows();
}

TEST(StatsSeries, OneRowAPeriodWithItsRequestsAndTheCounters) {
    const struct {
        const char* what;
        std::initializer_list<Step> steps;
        // In the order time, hits, misses, total hits, total misses. In the fourth case the hits
        // go from 2 to 10 at 9500, so the 8 new ones are in the row of 12000, and the rows of 6000
        // and 9000 show 0 with the total still at 2. In the reset case the total falls from 50 to
        // 2; the 2 count as new, which makes 52.
        std::vector<StatsRow> rows;
    } cases[] = {
        {"nothing before the first period ends",
         {{0, CacheFigures{}}, {2999, CacheFigures{4, 1}}},
         {}},
        {"the first period counts from the boot; a sample at its end is the next one's",
         {{2000, CacheFigures{4, 1}}, {3000, CacheFigures{6, 2}}},
         {{3000, 4, 1, 4, 1}}},
        {"periods in turn",
         {{1000, CacheFigures{1, 1}},
          {4000, CacheFigures{5, 1}},
          {7000, CacheFigures{5, 3}},
          {9000, CacheFigures{5, 3}}},
         {{3000, 1, 1, 1, 1}, {6000, 4, 0, 5, 1}, {9000, 0, 2, 5, 3}}},
        {"requests count in the period they were seen in",
         {{1000, CacheFigures{2, 0}}, {9500, CacheFigures{10, 4}}, {12000, CacheFigures{10, 4}}},
         {{3000, 2, 0, 2, 0}, {6000, 0, 0, 2, 0}, {9000, 0, 0, 2, 0}, {12000, 8, 4, 10, 4}}},
        {"a reset counts again from 0",
         {{1000, CacheFigures{50, 10}}, {2000, CacheFigures{2, 1}}, {3000, CacheFigures{2, 1}}},
         {{3000, 52, 11, 2, 1}}},
        {"no driver: periods with nothing",
         {{3000, std::nullopt}, {6000, std::nullopt}},
         {{3000, 0, 0, 0, 0}, {6000, 0, 0, 0, 0}}},
        {"a clock that went back (a new boot) starts the periods there",
         {{1000, CacheFigures{2, 2}},
          {6000, CacheFigures{2, 2}},
          {1000, CacheFigures{0, 0}},
          {3000, CacheFigures{1, 0}},
          {6000, CacheFigures{1, 0}}},
         {{3000, 2, 2, 2, 2}, {6000, 0, 0, 2, 2}, {3000, 0, 0, 0, 0}, {6000, 1, 0, 1, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rows_after(c.steps), c.rows) << c.what;
    }
}

TEST(StatsSeries, KeepsTheNewestRowsOnly) {
    // The second sample ends ten periods at once, 3000 to 30000. Of these the last four stay:
    // 21000, 24000, 27000 and 30000. The 100 hits belonged to the dropped row of 3000, so the
    // newest row has 0 hits and still the total of 100.
    const auto rows = rows_after({{1000, CacheFigures{100, 0}}, {30000, CacheFigures{100, 0}}}, 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.front().time_ms, 21000u);
    EXPECT_EQ(rows.back().time_ms, 30000u);
    EXPECT_EQ(rows.back().hits, 0u);
    EXPECT_EQ(rows.back().total_hits, 100u);
}

TEST(StatsSeries, CsvHasAHeaderAndTheRateOfTheTotals) {
    pc::StatsSeries series(3000);
    EXPECT_EQ(series.csv(), "time_ms,hits,misses,total_hits,total_misses,hit_rate_percent\n");
    // A sample right at 3000 closes the first period without counting in it, so its 2 hits and 1
    // miss show up in the row of 6000.
    series.sample(3000, CacheFigures{2, 1});
    series.sample(6000, CacheFigures{2, 1});
    // The rate is rounded down: 2 * 100 / 3 gives 66. With no requests yet it is 0.
    EXPECT_EQ(series.csv(),
              "time_ms,hits,misses,total_hits,total_misses,hit_rate_percent\n"
              "3000,0,0,0,0,0\n"
              "6000,2,1,2,1,66\n");
}

}  // namespace

}  // namespace web_test
