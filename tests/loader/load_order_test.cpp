// The order of the reads: the hold-back rule, the count, failed reads.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "loader/load_order.h"

namespace {

using namespace ovipre;

std::vector<DWORD> reads;
std::optional<DWORD> failing;

int16_t record(DWORD sector) {
    reads.push_back(sector);
    return failing && *failing == sector ? int16_t{-1} : int16_t{0};
}

std::vector<uint32_t> range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> sectors;
    for (uint32_t s = first; s <= last; ++s) {
        sectors.push_back(s);
    }
    return sectors;
}

std::vector<uint32_t> join(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Every entry in turn, then the end of the list.
LoadOrder load_all(const std::vector<uint32_t>& entries, int32_t count) {
    reads.clear();
    LoadOrder order;
    StartLoadOrder(&order, count);
    for (uint32_t entry : entries) {
        if (LoadEntry(&order, entry, record) == kEntryFailed) {
            return order;
        }
    }
    LoadHeldBack(&order, record);
    return order;
}

TEST(LoadOrder, ReadsInListOrderExceptThe64thOfARun) {
    failing.reset();
    const struct {
        const char* name;
        std::vector<uint32_t> entries;
        int32_t count;
        std::vector<uint32_t> expected;
        int32_t loaded;
    } cases[] = {
        {"three", {5, 6, 7}, 3, {5, 6, 7}, 3},
        {"unsorted", {9, 3, 3, 200, 4}, 5, {9, 3, 3, 200, 4}, 5},
        {"run of 71", range(100, 170), 71, join({range(100, 163), {165, 164}, range(166, 170)}),
         71},
        // The run starts again after the pair: only every 64th is swapped.
        {"run of 140", range(0, 139), 140,
         join({range(0, 63), {65, 64}, range(66, 129), {131, 130}, range(132, 139)}), 140},
        // The first sector follows nothing, not even 0xFFFFFFFF + 1.
        {"starts at 0", range(0, 2), 3, {0, 1, 2}, 3},
        // A run broken before the 64th swaps nothing.
        {"broken run", join({range(10, 72), {500}, range(73, 80)}), 72,
         join({range(10, 72), {500}, range(73, 80)}), 72},
        // The held-back sector is the last entry: read at the end.
        {"pending at the end", range(100, 164), 65, range(100, 164), 65},
        // The count stops the reads; entries after it are passed over.
        {"count", {5, 6, 7, 8, 9}, 3, {5, 6, 7}, 3},
        // Count reached while a sector is held back: the next entry is
        // read and the held-back one after it, one past the count.
        {"count at the pair", range(100, 170), 65, join({range(100, 163), {165, 164}}), 66},
        {"nothing", {}, 1, {}, 0},
    };
    for (const auto& c : cases) {
        const LoadOrder order = load_all(c.entries, c.count);
        EXPECT_EQ(std::vector<uint32_t>(reads.begin(), reads.end()), c.expected) << c.name;
        EXPECT_EQ(order.loaded, c.loaded) << c.name;
        EXPECT_LT(order.held_back, 0) << c.name;
    }
}

TEST(LoadOrder, AFailedReadStopsTheListButAHeldBackFailureDoesNot) {
    // The entry's own read fails: nothing more is read and it is not counted.
    failing = 7;
    LoadOrder order = load_all({5, 6, 7, 8}, 4);
    EXPECT_EQ(reads, (std::vector<DWORD>{5, 6, 7}));
    EXPECT_EQ(order.loaded, 2);

    // A held-back sector's read is not looked at: it counts, loading goes on.
    failing = 164;
    order = load_all(range(100, 170), 71);
    EXPECT_EQ(std::vector<uint32_t>(reads.begin(), reads.end()),
              join({range(100, 163), {165, 164}, range(166, 170)}));
    EXPECT_EQ(order.loaded, 71);
    failing.reset();
}

TEST(LoadOrder, EachEntrySaysWhatItCameTo) {
    failing.reset();
    reads.clear();
    LoadOrder order;
    StartLoadOrder(&order, 66);
    for (uint32_t s = 100; s <= 163; ++s) {
        ASSERT_EQ(LoadEntry(&order, s, record), kEntryLoaded) << s;
    }
    EXPECT_EQ(LoadEntry(&order, 164, record), kEntrySkipped);  // held back
    EXPECT_EQ(order.held_back, 164);
    EXPECT_EQ(LoadEntry(&order, 165, record), kEntryLoaded);  // and 164 after it
    EXPECT_EQ(order.loaded, 66);
    EXPECT_EQ(order.previous, 164u);
    EXPECT_EQ(LoadEntry(&order, 166, record), kEntrySkipped);  // past the count
    EXPECT_FALSE(LoadHeldBack(&order, record));
    EXPECT_EQ(reads.size(), 66u);
}

TEST(LoadOrder, PercentageOfTheCount) {
    const struct {
        int32_t loaded;
        int32_t count;
        int32_t percent;
    } cases[] = {
        {0, 1, 0},
        {1, 1, 100},
        {1, 3, 33},
        {2, 3, 66},
        {66, 65, 101},
        {0, -11, 0},
        {30'000'000, 30'000'000, 100},
    };
    for (const auto& c : cases) {
        LoadOrder order;
        StartLoadOrder(&order, c.count);
        order.loaded = c.loaded;
        EXPECT_EQ(LoadedPercentage(&order), c.percent) << c.loaded << " of " << c.count;
    }
}

}  // namespace
