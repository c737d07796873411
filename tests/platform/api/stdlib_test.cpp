/*
 * Checks the sequence and range of crt::rand and the clock behind crt::time. The generator's state
 * belongs to a thread, so a test either seeds first or draws on a new thread; otherwise its
 * numbers would depend on the tests before it.
 */
#include "platform/api/crt_stdlib.h"

#include <gtest/gtest.h>

#include <ctime>
#include <thread>
#include <vector>

namespace {

std::vector<int> draws(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(crt::rand());
    }
    return out;
}

TEST(CrtRand, SeedOneGivesTheClassicSequence) {
    crt::srand(1);
    EXPECT_EQ(draws(5), (std::vector<int>{16838, 5758, 10113, 17515, 31051}));
}

TEST(CrtRand, UnseededDrawsAsSeedOne) {
    // A thread of its own: a program that never called srand.
    std::vector<int> fresh;
    std::thread([&] { fresh = draws(3); }).join();
    EXPECT_EQ(fresh, (std::vector<int>{16838, 5758, 10113}));
}

TEST(CrtRand, SameSeedSameDrawsAndAlwaysInRange) {
    crt::srand(0xBEEF);
    const auto first = draws(2000);
    crt::srand(0xBEEF);
    EXPECT_EQ(draws(2000), first);
    for (int value : first) {
        ASSERT_GE(value, 0);
        ASSERT_LE(value, crt::kRandMax);
    }
    // A seed one higher must give other draws, so the seed's low bits count.
    crt::srand(0xBEF0);
    EXPECT_NE(draws(2000), first);
}

TEST(CrtTime, SecondsSince1970StoredAndReturned) {
    const auto before = static_cast<int32_t>(std::time(nullptr));
    int32_t stored = 0;
    const int32_t now = crt::time(&stored);
    EXPECT_EQ(now, stored);
    EXPECT_GE(now, before);
    // Leaves room for the second to change between the two clock readings.
    EXPECT_LE(now, before + 2);
}

}  // namespace
