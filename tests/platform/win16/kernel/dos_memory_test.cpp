// DOS memory for programs (GlobalDosAlloc) and the memory figures
// (MemManInfo).

#include <map>
#include <string>
#include <vector>

#include "platform/win16/kernel.h"
#include "platform/win16/selectors.h"
#include "tests/platform/win16/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using DosMemoryTest = KernelTest;

// The returned DWORD holds the block's real-mode segment in its high word and a selector for it in
// its low word. A byte written through the selector must turn up at segment * 16 + 99 in the
// machine's memory.
TEST_F(DosMemoryTest, SegmentAndSelectorAreTheSameMemory) {
    DWORD block = 0;
    DWORD base = 0;
    DWORD limit = 0;
    run_program([&] {
        block = GlobalDosAlloc(100);
        const UINT selector = LOWORD(block);
        base = GetSelectorBase(selector);
        limit = GetSelectorLimit(selector);
        FarWriteByte(MAKELP(selector, 0), 99, 0xAB);
    });
    ASSERT_NE(block, 0u);
    const uint16_t segment = HIWORD(block);
    EXPECT_EQ(base, uint32_t{segment} * 16);
    // The limit is the last valid offset of the 100 bytes asked for, not of the 7 paragraphs (112
    // bytes) needed to hold them.
    EXPECT_EQ(limit, 99u);
    EXPECT_EQ(machine_->memory().read8(base + 99), 0xAB);
}

// GlobalDosFree returns 0 when it frees and the selector when it refuses. The comparisons
// therefore record 1 for each refusal: a second free of the same block, and a selector that came
// from AllocSelector.
TEST_F(DosMemoryTest, FreeingGivesBackTheBlockAndEndsTheSelector) {
    std::vector<UINT> results;
    std::optional<uint16_t> size_while_held;
    std::optional<uint16_t> size_after;
    bool read_after_free = false;
    run_program([&] {
        const DWORD block = GlobalDosAlloc(2048);
        const UINT selector = LOWORD(block);
        size_while_held = machine_->dos_memory().block_size(HIWORD(block));
        results.push_back(GlobalDosFree(selector));
        size_after = machine_->dos_memory().block_size(HIWORD(block));
        results.push_back(GlobalDosFree(selector) == selector);
        const UINT plain = AllocSelector(0);
        results.push_back(GlobalDosFree(plain) == plain);
        (void)FarReadByte(MAKELP(selector, 0), 0);
        // Reached only if the read through the freed selector returns. The fault must end the task
        // first, so the flag stays false.
        read_after_free = true;
    });
    // Block sizes are in 16-byte paragraphs: 2048 / 16 = 128.
    EXPECT_EQ(size_while_held, std::optional<uint16_t>(128));
    EXPECT_EQ(size_after, std::nullopt);
    EXPECT_EQ(results, (std::vector<UINT>{0, 1, 1}));
    EXPECT_FALSE(read_after_free);
    EXPECT_EQ(session_->faults().size(), 1u);
}

TEST_F(DosMemoryTest, ExhaustedDosMemoryGivesZero) {
    int blocks = 0;
    uint16_t largest_left = 0;
    std::vector<DWORD> refused;
    run_program([&] {
        std::vector<UINT> selectors;
        // Each block takes 0xFFF0 / 16 = 0xFFF paragraphs, so the loop ends once no free run that
        // long is left. That is why largest_left must be below 0xFFF.
        for (DWORD block = GlobalDosAlloc(0xFFF0); block != 0; block = GlobalDosAlloc(0xFFF0)) {
            selectors.push_back(LOWORD(block));
        }
        blocks = static_cast<int>(selectors.size());
        largest_left = machine_->dos_memory().largest_free();
        refused.push_back(GlobalDosAlloc(0xFFF0));
        refused.push_back(GlobalDosAlloc(0));
        refused.push_back(GlobalDosAlloc(0x100000));
        for (UINT selector : selectors) {
            GlobalDosFree(selector);
        }
        // Freed memory can be had again.
        refused.push_back(GlobalDosAlloc(0xFFF0) != 0);
    });
    EXPECT_GT(blocks, 1);
    EXPECT_LT(largest_left, 0xFFF);
    EXPECT_EQ(refused, (std::vector<DWORD>{0, 0, 0, 1}));
}

TEST_F(DosMemoryTest, WhatATaskStillHoldsIsFreedWhenItEnds) {
    // Taken before either program starts. One ends by returning and the other by a fault, and both
    // must give back their blocks, even the 550 bytes that round up to 35 paragraphs.
    const uint32_t free_before = machine_->dos_memory().free_paragraphs();
    add_program("keeper", [] {
        GlobalDosAlloc(4096);
        GlobalDosAlloc(550);
    });
    add_program("faulty", [] {
        GlobalDosAlloc(2048);
        (void)FarReadByte(FARNULL, 0);
    });
    start("keeper");
    start("faulty");
    run_until_done();
    EXPECT_EQ(session_->faults().size(), 1u);
    EXPECT_EQ(machine_->dos_memory().free_paragraphs(), free_before);
}

TEST_F(DosMemoryTest, MemManInfoCountsTheMachinesPages) {
    const std::vector<std::pair<std::string, DWORD>> cases = {
        {"", 4096}, {"8", 2048}, {"64", 16384}, {"1", 256}};
    for (const auto& [setting, pages] : cases) {
        SCOPED_TRACE(setting);
        auto spec = default_layout();
        if (!setting.empty()) {
            spec.settings["memory_mb"] = setting;
        }
        // Each case boots its own machine. One megabyte is 256 pages of 4096 bytes, so "8" gives
        // 2048 pages; with no setting the total is 4096 pages, or 16 MB.
        open(spec);
        MEMMANINFO info{};
        BOOL ok = FALSE;
        run_program([&] {
            info.dwSize = sizeof info;
            ok = MemManInfo(&info);
        });
        EXPECT_EQ(ok, TRUE);
        EXPECT_EQ(info.dwTotalPages, pages);
        EXPECT_EQ(info.wPageSize, 4096);
        EXPECT_LT(info.dwFreePages, info.dwTotalPages);
        EXPECT_GT(info.dwFreePages, 0u);
        // The largest block is in bytes while the other figures are in pages, hence the factor.
        EXPECT_EQ(info.dwLargestFreeBlock, info.dwFreePages * 4096);
        EXPECT_EQ(info.dwSwapFilePages, 0u);
    }
}

TEST_F(DosMemoryTest, MemManInfoWantsItsSizeSet) {
    std::vector<BOOL> results;
    MEMMANINFO info{};
    run_program([&] {
        info.dwSize = 40;
        results.push_back(MemManInfo(&info));
        info.dwSize = 44;
        results.push_back(MemManInfo(&info));
        results.push_back(MemManInfo(nullptr));
        // The size must match exactly: ten DWORDs and a WORD make 42. The larger 44 is refused
        // just as 40 is.
        info.dwSize = 42;
        results.push_back(MemManInfo(&info));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{FALSE, FALSE, FALSE, TRUE}));
}

}  // namespace
}  // namespace kernel_test
