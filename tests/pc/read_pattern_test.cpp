// The background application's reads: the walk, the working set, the seed.

#include "pc/read_pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using pc::DiscFile;
using pc::PatternOptions;
using pc::ReadPattern;
using pc::ReadRequest;

// The sizes are the edge cases for 16384-byte requests: 40000 is two whole ones and a tail of
// 7232, 0 gives none, 16384 is exactly one, and 5 is a single short one.
const std::vector<DiscFile> kFiles = {
    {"D:\\A.DAT", 40000}, {"D:\\EMPTY.DAT", 0}, {"D:\\B\\C.DAT", 16384}, {"D:\\B\\D.DAT", 5}};

// Continues the caller's pattern from where it stands, so a second call would not begin again.
std::vector<ReadRequest> take(ReadPattern& pattern, int count) {
    std::vector<ReadRequest> requests;
    for (int i = 0; i < count; ++i) {
        requests.push_back(pattern.next());
    }
    return requests;
}

// The options are, in order, the request size in bytes, the number of areas in the working set,
// the percentage of new areas, and the seed.
TEST(ReadPattern, NewAreasWalkEveryByteOfEveryFileInOrderAndComeRound) {
    // Every request new: the walk alone.
    ReadPattern pattern(kFiles, {16384, 4, 100, 1});
    // Pairs of file index and offset. File 1 is empty and never appears, so a round is five
    // requests and the sixth is back at the start of file 0.
    const std::vector<std::pair<uint32_t, uint32_t>> walk = {{0, 0}, {0, 16384}, {0, 32768}, {2, 0},
                                                             {3, 0}, {0, 0},     {0, 16384}};
    const std::vector<uint32_t> lengths = {16384, 16384, 40000 - 32768, 16384, 5, 16384, 16384};
    for (size_t i = 0; i < walk.size(); ++i) {
        const ReadRequest r = pattern.next();
        EXPECT_TRUE(r.new_area) << i;
        EXPECT_EQ(std::make_pair(r.file, r.offset), walk[i]) << i;
        EXPECT_EQ(r.length, lengths[i]) << i;
        // The round is counted when the walk starts over, with the sixth request, and not already
        // when the fifth reads the last bytes.
        EXPECT_EQ(pattern.rounds(), i < 5 ? 0u : 1u) << i;
    }
}

// The test keeps its own list of new areas and checks each repeat against the last three of them.
TEST(ReadPattern, RepeatsComeOnlyFromTheLastAreasOfTheWalk) {
    const uint32_t kSet = 3;
    ReadPattern pattern(kFiles, {4096, kSet, 25, 42});
    std::vector<std::pair<uint32_t, uint32_t>> newest;  // the walk's areas, in order
    int repeats = 0;
    for (const ReadRequest& r : take(pattern, 400)) {
        const auto area = std::make_pair(r.file, r.offset);
        if (r.new_area) {
            newest.push_back(area);
            continue;
        }
        ++repeats;
        // The first request cannot be a repeat, as there is nothing to repeat yet.
        ASSERT_FALSE(newest.empty());
        // With five areas walked, the search starts at the third; with three or fewer, at the
        // first.
        const auto first = newest.size() > kSet ? newest.end() - kSet : newest.begin();
        EXPECT_NE(std::find(first, newest.end(), area), newest.end())
            << "a repeat of an area that left the working set";
        EXPECT_LE(pattern.working_set_size(), kSet);
    }
    // A quarter new, roughly: both kinds happen, repeats far more often.
    EXPECT_GT(repeats, 250);
    // Of 400 requests about 100 should be new and 300 repeats; the limits of 60 and 250 leave room
    // for chance.
    EXPECT_GT(newest.size(), 60u);
}

// Even at 0 percent the first request has to be new, because the working set is empty. After that
// it holds one area, which every repeat must return.
TEST(ReadPattern, NoNewAreasReadsTheFirstAreaForever) {
    ReadPattern pattern(kFiles, {8192, 8, 0, 3});
    const auto requests = take(pattern, 50);
    EXPECT_TRUE(requests[0].new_area);
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_FALSE(requests[i].new_area);
        EXPECT_EQ(requests[i].file, 0u);
        EXPECT_EQ(requests[i].offset, 0u);
    }
}

TEST(ReadPattern, TheSeedAloneDecides) {
    // Builds a new pattern on each call, so two sequences can differ only through the seed.
    const auto sequence = [](uint32_t seed) {
        ReadPattern pattern(kFiles, {2048, 6, 30, seed});
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const ReadRequest& r : take(pattern, 200)) {
            out.emplace_back(r.file, r.offset);
        }
        return out;
    };
    EXPECT_EQ(sequence(5), sequence(5));
    EXPECT_NE(sequence(5), sequence(6));
    // Seed 0 is a seed like the others and is not quietly turned into 1.
    EXPECT_NE(sequence(0), sequence(1));
}

// Covers both a list with no files and one whose only file is empty. The walk has nowhere to go,
// so next() must return with length 0 each time instead of searching on for data.
TEST(ReadPattern, ADiscWithoutDataGivesEmptyRequests) {
    for (const auto& files : {std::vector<DiscFile>{}, std::vector<DiscFile>{{"D:\\E", 0}}}) {
        ReadPattern pattern(files, {});
        for (const ReadRequest& r : take(pattern, 3)) {
            EXPECT_EQ(r.length, 0u);
        }
    }
}

}  // namespace
