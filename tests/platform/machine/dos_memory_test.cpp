// DOS's conventional-memory arena: paragraphs, first fit.

#include "platform/machine/dos_memory.h"

#include <gtest/gtest.h>

namespace {

using machine::DosMemory;

// Checks the arena that hands out ranges of paragraphs between a start and an end segment. Each
// test builds its own arena, so no state passes between tests, but within a test the order of
// allocate and free calls decides which segment comes next. A request goes to the lowest free
// range that can hold it, and one that fits nowhere tests as false. free takes the segment that
// allocate returned, while largest_free and free_paragraphs show what is left.
TEST(DosMemory, AllocatesFromTheStartInOrder) {
    DosMemory arena(0x1000, 0x2000);
    EXPECT_EQ(arena.largest_free(), 0x1000);
    EXPECT_EQ(arena.free_paragraphs(), 0x1000u);
    EXPECT_EQ(arena.allocate(0x100), 0x1000);
    EXPECT_EQ(arena.allocate(0x10), 0x1100);
    EXPECT_EQ(arena.allocate(1), 0x1110);
    EXPECT_EQ(arena.block_size(0x1000), 0x100);
    EXPECT_EQ(arena.block_size(0x1110), 1);
    // 0x100 + 0x10 + 1 = 0x111 paragraphs are taken. Nothing was freed, so the rest is one range
    // from 0x1111 and largest_free gives the same 0xEEF.
    EXPECT_EQ(arena.free_paragraphs(), 0x1000u - 0x111u);
    EXPECT_EQ(arena.largest_free(), 0x2000 - 0x1111);
}

TEST(DosMemory, FirstFitReusesTheFirstHoleThatIsLargeEnough) {
    DosMemory arena(0x1000, 0x2000);
    ASSERT_EQ(arena.allocate(0x100), 0x1000);  // A
    ASSERT_EQ(arena.allocate(0x100), 0x1100);  // B
    ASSERT_EQ(arena.allocate(0x100), 0x1200);  // C
    ASSERT_EQ(arena.allocate(0x100), 0x1300);  // D
    EXPECT_TRUE(arena.free(0x1000));
    EXPECT_TRUE(arena.free(0x1200));
    // Holes of 0x100 at 0x1000 and 0x1200, and the rest from 0x1400.
    EXPECT_EQ(arena.allocate(0x180), 0x1400) << "too large for either hole";
    EXPECT_EQ(arena.allocate(0x80), 0x1000) << "the first hole";
    // What remains of the first hole, 0x1080 to 0x10FF, is only 0x80 long and is passed over.
    EXPECT_EQ(arena.allocate(0x100), 0x1200) << "the first that fits";
    EXPECT_EQ(arena.allocate(0x80), 0x1080) << "fills the first hole exactly";
    EXPECT_EQ(arena.allocate(0x10), 0x1580);
}

TEST(DosMemory, TooLargeAskTellsWhatCouldBeHad) {
    DosMemory arena(0x1000, 0x2000);
    ASSERT_EQ(arena.allocate(0x400), 0x1000);
    ASSERT_EQ(arena.allocate(0x100), 0x1400);
    ASSERT_TRUE(arena.free(0x1000));
    // Free: 0x400 at the start, 0xB00 at the end.
    EXPECT_EQ(arena.largest_free(), 0xB00);
    EXPECT_EQ(arena.free_paragraphs(), 0xF00u);
    // 0xF00 paragraphs are free in total, but a block must be contiguous, so 0xB00 is the limit.
    EXPECT_FALSE(arena.allocate(0xB01));
    EXPECT_FALSE(arena.allocate(0xFFFF));
    EXPECT_EQ(arena.allocate(arena.largest_free()), 0x1500);
    EXPECT_EQ(arena.largest_free(), 0x400);
    EXPECT_EQ(arena.allocate(0x400), 0x1000);
    EXPECT_EQ(arena.largest_free(), 0);
    EXPECT_EQ(arena.free_paragraphs(), 0u);
    EXPECT_FALSE(arena.allocate(1));
}

TEST(DosMemory, NothingForZeroParagraphs) {
    DosMemory arena(0x1000, 0x2000);
    EXPECT_FALSE(arena.allocate(0));
    EXPECT_EQ(arena.free_paragraphs(), 0x1000u);
}

TEST(DosMemory, FreeingWhatIsNotABlock) {
    DosMemory arena(0x1000, 0x2000);
    ASSERT_EQ(arena.allocate(0x100), 0x1000);
    EXPECT_FALSE(arena.free(0x1001)) << "inside a block";
    EXPECT_FALSE(arena.free(0x1100)) << "free memory";
    EXPECT_FALSE(arena.free(0x0000));
    EXPECT_FALSE(arena.free(0xFFFF));
    EXPECT_EQ(arena.block_size(0x1000), 0x100);
    EXPECT_TRUE(arena.free(0x1000));
    EXPECT_FALSE(arena.free(0x1000)) << "twice";
    EXPECT_FALSE(arena.block_size(0x1000));
    // The freed 0x100 and the 0xF00 behind it count as one range again.
    EXPECT_EQ(arena.largest_free(), 0x1000);
}

TEST(DosMemory, WholeConventionalMemory) {
    DosMemory arena(0x0800, 0xA000);
    EXPECT_EQ(arena.largest_free(), 0xA000 - 0x0800);
    EXPECT_EQ(arena.allocate(0xA000 - 0x0800), 0x0800);
    EXPECT_FALSE(arena.allocate(1));
}

TEST(DosMemory, ArenaThatEndsBeforeItStartsIsEmpty) {
    // In 16 unsigned bits 0x1000 - 0x2000 would be 0xF000; the size has to come out as 0 instead.
    DosMemory arena(0x2000, 0x1000);
    EXPECT_EQ(arena.largest_free(), 0);
    EXPECT_EQ(arena.free_paragraphs(), 0u);
    EXPECT_FALSE(arena.allocate(1));
}

}  // namespace
