// Selectors: their table, checked access through them, and the fault that
// ends a task.

#include <array>
#include <string>
#include <vector>

#include "platform/win16/kernel.h"
#include "platform/win16/selectors.h"
#include "platform/win16/selectors_table.h"
#include "tests/platform/win16/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using SelectorTest = KernelTest;

// Exercises selectors at three levels: the table that hands them out, the calls that allocate,
// move and free them, and the Far accesses that turn a selector and an offset into machine memory.
// Results are gathered inside run_program and compared once it returns, because the last test
// shows that outside a program the allocating calls give 0. A bad access leaves the program body
// at once and adds an entry to the session's faults. A selector therefore has to be allocated and
// given its base and limit before the access under test.
constexpr uint32_t kMapped = 0x90000;  // linear address the tests map

// The values step by 8 because the low three bits, all set here, mark an LDT selector of privilege
// 3: 0x0207 is index 64 and 0x020F index 65. A slot just freed goes to the back of the line, so a
// stale selector keeps failing for as long as possible instead of quietly naming someone else's
// memory.
TEST(SelectorTableTest, FreedSlotsComeBackOnlyAfterAllOthers) {
    win16::SelectorTable table;
    const uint16_t first = table.allocate({});
    const uint16_t second = table.allocate({});
    EXPECT_EQ(first, 0x0207);
    EXPECT_EQ(second, 0x020F);
    ASSERT_TRUE(table.free(first));
    // A second free of the same selector is refused, so it cannot enter the free slots twice.
    EXPECT_FALSE(table.free(first));
    std::vector<uint16_t> taken;
    // A full table answers 0, which ends the loop.
    for (uint16_t s = table.allocate({}); s != 0; s = table.allocate({})) {
        taken.push_back(s);
    }
    // One less than the whole table, since second is still held throughout.
    ASSERT_EQ(taken.size(), win16::SelectorTable::kSlots - 1);
    EXPECT_EQ(taken.back(), first);
    EXPECT_EQ(table.find(0x0208), nullptr);  // not an LDT selector of privilege 3
    EXPECT_EQ(table.find(0x0007), nullptr);  // below the table
}

// AllocSelector(0) starts with base 0 and limit 0, while a selector given as the model passes on
// both its values. The vector below lists the answers in call order, with comparisons stored as 1
// for true.
TEST_F(SelectorTest, AllocationCopiesBaseAndLimit) {
    std::vector<DWORD> got;
    run_program([&] {
        const UINT data = DataSegmentSelector();
        got.push_back(GetSelectorBase(data));
        got.push_back(GetSelectorLimit(data));
        const UINT fresh = AllocSelector(0);
        got.push_back(fresh != 0);
        got.push_back(GetSelectorBase(fresh));
        got.push_back(GetSelectorLimit(fresh));
        got.push_back(SetSelectorBase(fresh, kMapped) == fresh);
        // The answer is 0 although the limit is set; the copy made next reads back 597.
        got.push_back(SetSelectorLimit(fresh, 597));
        const UINT copy = AllocSelector(fresh);
        got.push_back(copy != fresh);
        got.push_back(GetSelectorBase(copy));
        got.push_back(GetSelectorLimit(copy));
        // The copy is its own selector: moving it leaves the original.
        SetSelectorBase(copy, 0x1000);
        got.push_back(GetSelectorBase(fresh));
        // 0x1234 was not handed out by the table, so allocating from it, moving it and asking its
        // base each give 0 and raise no fault.
        got.push_back(AllocSelector(0x1234));
        got.push_back(SetSelectorBase(0x1234, 0));
        got.push_back(GetSelectorBase(0x1234));
        // The data segment stays where it is.
        got.push_back(SetSelectorBase(data, 0));
        // The refused move answered 0, and this reads the base again to show that nothing changed.
        got.push_back(GetSelectorBase(data));
    });
    EXPECT_EQ(got, (std::vector<DWORD>{kDataSegmentBase, 0xFFFF, 1, 0, 0, 1, 0, 1, kMapped, 597,
                                       kMapped, 0, 0, 0, 0, kDataSegmentBase}));
}

// The pointer's own offset and the extra offset add up. With p at offset 2, the word read at 1
// starts at kMapped + 3, where 0x44 and 0x55 give 0x5544 in little-endian order.
TEST_F(SelectorTest, AccessThroughASelectorIsTheMachinesMemory) {
    const std::array<uint8_t, 8> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    machine_->memory().write(kMapped, bytes);
    std::vector<DWORD> got;
    std::array<uint8_t, 4> copied{};
    run_program([&] {
        const UINT s = AllocSelector(DataSegmentSelector());
        SetSelectorBase(s, kMapped);
        // The limit is the last valid offset, not a size, so 15 opens 16 bytes.
        SetSelectorLimit(s, 15);
        const FARPTR16 p = MAKELP(static_cast<WORD>(s), 2);
        got.push_back(FarReadByte(p, 0));
        got.push_back(FarReadWord(p, 1));
        got.push_back(FarReadDword(p, 2));
        FarRead(p, 4, copied.data(), 4);
        FarWriteByte(p, 8, 0xA1);
        FarWriteWord(p, 9, 0xB2C3);
        FarWriteDword(MAKELP(static_cast<WORD>(s), 0), 0, 0xD4E5F607);
        const uint8_t text[2] = {'O', 'K'};
        FarWrite(p, 11, text, 2);
        FarFill(p, 13, 0x5A, 1);
        FreeSelector(s);
    });
    EXPECT_EQ(got, (std::vector<DWORD>{0x33, 0x5544, 0x88776655}));
    // The read starts at kMapped + 6, so it takes the last two of the eight bytes and then two
    // that nothing has written.
    EXPECT_EQ(copied, (std::array<uint8_t, 4>{0x77, 0x88, 0, 0}));
    auto& memory = machine_->memory();
    // The memory outlives both the selector and the program, so the writes can be checked by
    // linear address: offset 2 in p plus 8 is kMapped + 10.
    EXPECT_EQ(memory.read32(kMapped), 0xD4E5F607u);
    EXPECT_EQ(memory.read8(kMapped + 10), 0xA1);
    EXPECT_EQ(memory.read16(kMapped + 11), 0xB2C3);
    EXPECT_EQ(memory.read16(kMapped + 13), 'O' | 'K' << 8);
    // Offset 2 + 13 = 15, the last byte the limit allows.
    EXPECT_EQ(memory.read8(kMapped + 15), 0x5A);
}

// What each case does through a selector with base kMapped and limit 15.
struct AccessCase {
    // Shown by SCOPED_TRACE, so a failure names its case.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the selector
    // comes in as the argument.
    void (*access)(UINT selector);
    bool faults;
};

TEST_F(SelectorTest, AccessesAreCheckedAgainstTheLimit) {
    // Every byte touched must lie within the limit, so a dword at offset 10 + 3 = 13 fails because
    // it ends at 16. The sum 0xFFFF + 1 counts as 0x10000; wrapped to 0 it would pass. A length of
    // zero touches nothing and passes even at offset 40. The data segment's copy faults at offset
    // 0, so fitting the limit is not enough.
    const std::vector<AccessCase> cases = {
        {"byte at the limit", [](UINT s) { (void)FarReadByte(MAKELP(s, 15), 0); }, false},
        {"byte past the limit", [](UINT s) { (void)FarReadByte(MAKELP(s, 16), 0); }, true},
        {"word ending at the limit", [](UINT s) { (void)FarReadWord(MAKELP(s, 14), 0); }, false},
        {"word across the limit", [](UINT s) { (void)FarReadWord(MAKELP(s, 15), 0); }, true},
        {"dword across the limit", [](UINT s) { (void)FarReadDword(MAKELP(s, 10), 3); }, true},
        {"write past the limit", [](UINT s) { FarWriteByte(MAKELP(s, 0), 16, 1); }, true},
        {"all sixteen bytes",
         [](UINT s) {
             uint8_t out[16];
             FarRead(MAKELP(s, 0), 0, out, 16);
         },
         false},
        {"seventeen bytes",
         [](UINT s) {
             uint8_t out[17];
             FarRead(MAKELP(s, 0), 0, out, 17);
         },
         true},
        {"offset that would wrap at 64K", [](UINT s) { (void)FarReadByte(MAKELP(s, 0xFFFF), 1); },
         true},
        {"nothing, past the limit", [](UINT s) { FarFill(MAKELP(s, 0), 40, 0, 0); }, false},
        {"freed selector",
         [](UINT s) {
             // The selector is dead from the moment it is freed, although its base and limit were
             // valid just before.
             FreeSelector(s);
             (void)FarReadByte(MAKELP(s, 0), 0);
         },
         true},
        {"unknown selector", [](UINT) { (void)FarReadByte(MAKELP(0x2345, 0), 0); }, true},
        {"null pointer", [](UINT) { (void)FarReadByte(FARNULL, 0); }, true},
        {"copy of the data segment",
         [](UINT) { (void)FarReadByte(MAKELP(AllocSelector(DataSegmentSelector()), 0), 0); }, true},
        {"base at the end of memory",
         [](UINT s) {
             // Offsets 6 to 9 fit the limit of 15, but the linear addresses run from 0xFFFFE to
             // 0x100001, so this fault comes from the end of memory and not from the limit check.
             SetSelectorBase(s, 0xFFFF8);
             (void)FarReadDword(MAKELP(s, 6), 0);
         },
         true},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults pile up in the session over the cases, so each case compares against the count
        // before it.
        const size_t faults_before = session_->faults().size();
        bool finished = false;
        run_program([&] {
            // A new selector for each case, because some cases free or move theirs.
            const UINT s = AllocSelector(0);
            SetSelectorBase(s, kMapped);
            SetSelectorLimit(s, 15);
            c.access(s);
            // Reached when the access returns; a fault unwinds past it and leaves finished false.
            finished = true;
        });
        EXPECT_EQ(finished, !c.faults);
        EXPECT_EQ(session_->faults().size(), faults_before + (c.faults ? 1 : 0));
    }
}

// A fault ends just the task that caused it: the ticker, started first, still gets its three ticks
// after the other program is gone.
TEST_F(SelectorTest, ReadPastSelectorLimitEndsTheTask) {
    int ticks = 0;
    bool after_read = false;
    add_program("ticker", [&] { tick(3, ticks); });
    add_program("faulty", [&] {
        const UINT s = AllocSelector(DataSegmentSelector());
        SetSelectorBase(s, kMapped);
        // Offset 598 is then the first one outside.
        SetSelectorLimit(s, 597);
        (void)FarReadByte(MAKELP(s, 0), 598);
        after_read = true;
    });
    start("ticker");
    start("faulty");
    run_until_done();
    EXPECT_FALSE(after_read);
    EXPECT_EQ(ticks, 3);
    ASSERT_EQ(session_->faults().size(), 1u);
    EXPECT_EQ(session_->faults()[0].program, "faulty");
    EXPECT_NE(session_->faults()[0].what.find("General protection fault"), std::string::npos);
    // The message gives the limit in hexadecimal: 597 is 0x0255.
    EXPECT_NE(session_->faults()[0].what.find("past the limit 0255"), std::string::npos)
        << session_->faults()[0].what;
}

// FreeSelector answers 0 on success and the selector itself when it refuses, as for a second free,
// the data segment and a block from GlobalDosAlloc.
TEST_F(SelectorTest, OnlyAllocatedSelectorsAreFreedByFreeSelector) {
    std::vector<UINT> got;
    run_program([&] {
        const UINT s = AllocSelector(0);
        got.push_back(FreeSelector(s));
        got.push_back(FreeSelector(s) == s);
        got.push_back(FreeSelector(DataSegmentSelector()) == DataSegmentSelector());
        const DWORD dos = GlobalDosAlloc(16);
        got.push_back(FreeSelector(LOWORD(dos)) == LOWORD(dos));
        // The refusal left the block's selector working: 16 bytes give limit 15.
        got.push_back(GetSelectorLimit(LOWORD(dos)));
        got.push_back(FreeSelector(0));
    });
    EXPECT_EQ(got, (std::vector<UINT>{0, 1, 1, 1, 15, 0}));
}

TEST_F(SelectorTest, OutsideAProgramThereAreNoSelectors) {
    EXPECT_EQ(DataSegmentSelector(), 0u);
    EXPECT_EQ(AllocSelector(0), 0u);
    EXPECT_EQ(GlobalDosAlloc(16), 0u);
    // With no task to end, the fault reaches the caller as a C++ exception. 0x0207 is the first
    // selector a new table hands out, yet it means nothing here.
    EXPECT_THROW((void)FarReadByte(MAKELP(0x0207, 0), 0), machine::MemoryFault);
}

}  // namespace
}  // namespace kernel_test
