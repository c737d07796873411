// The percentage the scan shows, examined * 100 / slot count, against the
// division itself: at every step where it changes and one either side, up
// to the largest counts, in the scan's order and in jumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "maker/maker.h"

namespace maker_test {
namespace {

// The division as written out: 32 bits while e * 100 fits, 64 past that.
int32_t divided(int32_t e, int32_t n) {
    if (n <= 0) {
        return 100;
    }
    if (e <= INT32_MAX / 100) {
        return e * 100 / n;
    }
    return static_cast<int32_t>(int64_t{e} * 100 / n);
}

int32_t shown(int32_t e, int32_t n) {
    ovirec::slot_count = n;
    ovirec::examined = e;
    return ovirec::PercentExamined();
}

// 0, the counts either side of every step of the percentage up to 102%,
// the end and one past it (the end marker's count), and the counts either
// side of where e * 100 leaves 32 bits and of the largest count.
std::vector<int32_t> counts_to_try(int32_t n) {
    std::vector<int64_t> wide = {0, 1, n - 1, n, int64_t{n} + 1, INT32_MAX / 100,
                                 INT32_MAX / 100 + 1, INT32_MAX - 1, INT32_MAX};
    for (int64_t p = 0; p <= 102; ++p) {
        const int64_t step = (p * n + 99) / 100;
        for (int64_t e = step - 2; e <= step + 1; ++e) {
            wide.push_back(e);
        }
    }
    std::vector<int32_t> counts;
    for (const int64_t e : wide) {
        if (e >= 0 && e <= INT32_MAX) {
            counts.push_back(static_cast<int32_t>(e));
        }
    }
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    return counts;
}

const int32_t kSlotCounts[] = {1,         2,        3,         7,          99,         100,
                               101,       127,      523'248,   21'474'836, 21'474'837, 21'474'839,
                               99'999'999, 1'000'000'007, INT32_MAX - 1, INT32_MAX};

// From below 0 (no scan goes there, but the answer is the division's all
// the same) to one past the end.
TEST(MakerPercent, EveryCountOfSmallDirectoriesInTheScansOrder) {
    for (int32_t n = 1; n <= 1000; ++n) {
        for (int32_t e = -150; e <= n + 1; ++e) {
            ASSERT_EQ(shown(e, n), divided(e, n)) << e << " of " << n;
        }
    }
}

TEST(MakerPercent, EitherSideOfEveryStepUpToTheLargestCounts) {
    for (const int32_t n : kSlotCounts) {
        const std::vector<int32_t> counts = counts_to_try(n);
        for (const int32_t e : counts) {
            ASSERT_EQ(shown(e, n), divided(e, n)) << e << " of " << n;
        }
        // Downwards, so that every answer follows one for a larger count.
        for (auto e = counts.rbegin(); e != counts.rend(); ++e) {
            ASSERT_EQ(shown(*e, n), divided(*e, n)) << *e << " of " << n;
        }
    }
}

TEST(MakerPercent, JumpsBetweenCountsAndSlotCounts) {
    std::vector<std::pair<int32_t, int32_t>> cases;
    for (const int32_t n : kSlotCounts) {
        for (const int32_t e : counts_to_try(n)) {
            cases.emplace_back(e, n);
        }
    }
    // No slots, a slot count from a bad command line, counts below 0.
    for (const int32_t n : {0, -1, INT32_MIN}) {
        cases.emplace_back(0, n);
        cases.emplace_back(5, n);
    }
    for (const int32_t e : {-1, -99, -100, -101, INT32_MIN / 100}) {
        cases.emplace_back(e, 3);
        cases.emplace_back(e, 100);
    }
    std::mt19937 random(18);
    for (int round = 0; round < 3; ++round) {
        std::shuffle(cases.begin(), cases.end(), random);
        for (const auto& [e, n] : cases) {
            ASSERT_EQ(shown(e, n), divided(e, n)) << e << " of " << n;
        }
    }
}

}  // namespace
}  // namespace maker_test
