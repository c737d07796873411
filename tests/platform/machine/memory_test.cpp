// Real-mode memory: little-endian accessors, and every access checked.

#include "platform/machine/memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using machine::kMemorySize;
using machine::linear;
using machine::Memory;
using machine::MemoryFault;

// Checks a flat memory of 1 MiB, addressed by linear offsets from 0 to 0xFFFFF. The accessors
// store the low byte first and need no alignment, and the bulk calls work on the same bytes. Each
// access is checked as a whole range, address plus length, before a byte is changed, and one that
// does not fit throws MemoryFault. linear turns a segment and an offset into an address without a
// check of its own, so a result past the end is caught by the access that uses it.
TEST(Memory, StartsZeroed) {
    const Memory memory;
    EXPECT_EQ(memory.read32(0), 0u);
    EXPECT_EQ(memory.read32(0x12344), 0u);
    EXPECT_EQ(memory.read32(kMemorySize - 4), 0u);
}

TEST(Memory, LittleEndianAccessors) {
    Memory memory;
    memory.write32(0x100, 0x12345678);
    EXPECT_EQ(memory.read8(0x100), 0x78);
    EXPECT_EQ(memory.read8(0x101), 0x56);
    EXPECT_EQ(memory.read8(0x102), 0x34);
    EXPECT_EQ(memory.read8(0x103), 0x12);
    EXPECT_EQ(memory.read16(0x100), 0x5678);
    // An odd address is allowed: the bytes 0x56 and 0x34 at 0x101 and 0x102 read as 0x3456.
    EXPECT_EQ(memory.read16(0x101), 0x3456);
    EXPECT_EQ(memory.read16(0x102), 0x1234);
    EXPECT_EQ(memory.read32(0x100), 0x12345678u);

    memory.write16(0x201, 0xBEEF);
    EXPECT_EQ(memory.read8(0x201), 0xEF);
    EXPECT_EQ(memory.read8(0x202), 0xBE);
    EXPECT_EQ(memory.read8(0x200), 0x00);
    EXPECT_EQ(memory.read8(0x203), 0x00);

    memory.write8(0x300, 0xFF);
    // The byte at 0x300 is the high half of the word at 0x2FF, whose low half is still zero.
    EXPECT_EQ(memory.read16(0x2FF), 0xFF00);
    EXPECT_EQ(memory.read32(0x2FF), 0x0000FF00u);
    memory.write32(0x400, 0xFFFFFFFF);
    EXPECT_EQ(memory.read32(0x400), 0xFFFFFFFFu);
}

TEST(Memory, BulkTransfers) {
    Memory memory;
    const std::vector<uint8_t> in{1, 2, 3, 4, 5};
    memory.write(0x500, in);
    std::vector<uint8_t> out(5);
    memory.read(0x500, out);
    EXPECT_EQ(out, in);
    memory.fill(0x501, 3, 0xAA);
    // The fill covers 0x501 to 0x503, so the 1 at 0x500 stays as the lowest byte and the 5 at
    // 0x504 is untouched.
    EXPECT_EQ(memory.read32(0x500), 0xAAAAAA01u);
    EXPECT_EQ(memory.read8(0x504), 5);
    // A view refers to the memory itself, so a write through it shows in the next read8.
    auto view = memory.view(0x500, 2);
    view[1] = 9;
    EXPECT_EQ(memory.read8(0x501), 9);
    const Memory& constant = memory;
    EXPECT_EQ(constant.view(0x500, 5).size(), 5u);
}

TEST(Memory, LinearAddresses) {
    EXPECT_EQ(linear(0, 0), 0u);
    // The segment counts 16-byte paragraphs: 0x12340 + 0x5678 = 0x179B8.
    EXPECT_EQ(linear(0x1234, 0x5678), 0x179B8u);
    EXPECT_EQ(linear(0xF000, 0xFFFF), 0xFFFFFu);
    // No wrap at 1 MiB: the address is past the end and faults.
    EXPECT_EQ(linear(0xFFFF, 0x0010), 0x100000u);
    EXPECT_EQ(linear(0xFFFF, 0xFFFF), 0x10FFEFu);
}

TEST(Memory, LastBytesAreReachable) {
    Memory memory;
    memory.write8(kMemorySize - 1, 0x11);
    EXPECT_EQ(memory.read8(0xFFFFF), 0x11);
    memory.write16(kMemorySize - 2, 0x2233);
    EXPECT_EQ(memory.read16(0xFFFFE), 0x2233);
    memory.write32(kMemorySize - 4, 0x44556677);
    EXPECT_EQ(memory.read32(0xFFFFC), 0x44556677u);
    std::vector<uint8_t> out(16);
    memory.read(kMemorySize - 16, out);
    // The last byte of memory is the highest byte of 0x44556677, written just before.
    EXPECT_EQ(out.back(), 0x44);
    memory.fill(kMemorySize - 16, 16, 0);
    EXPECT_EQ(memory.view(kMemorySize - 16, 16).size(), 16u);
    // An empty access at the very end touches nothing and is fine.
    EXPECT_TRUE(memory.view(kMemorySize, 0).empty());
    memory.read(kMemorySize, std::span<uint8_t>{});
}

TEST(Memory, AccessPastTheEndFaults) {
    Memory memory;
    EXPECT_THROW((void)memory.read8(kMemorySize), MemoryFault);
    EXPECT_THROW((void)memory.read16(kMemorySize - 1), MemoryFault);
    EXPECT_THROW((void)memory.read32(kMemorySize - 3), MemoryFault);
    EXPECT_THROW((void)memory.read32(kMemorySize - 1), MemoryFault);
    EXPECT_THROW(memory.write8(kMemorySize, 1), MemoryFault);
    EXPECT_THROW(memory.write16(kMemorySize - 1, 1), MemoryFault);
    EXPECT_THROW(memory.write32(kMemorySize - 2, 1), MemoryFault);
    EXPECT_THROW((void)memory.read8(linear(0xFFFF, 0xFFFF)), MemoryFault);
    EXPECT_THROW((void)memory.read8(0xFFFFFFFF), MemoryFault);
    // 0xFFFFFFFE + 4 wraps to 2 in 32 bits, so a bounds check on that sum would let this access
    // through. The fill from 1 and the view from 0x10 below wrap in the same way.
    EXPECT_THROW((void)memory.read32(0xFFFFFFFE), MemoryFault);
    EXPECT_THROW(memory.fill(kMemorySize - 1, 2, 0), MemoryFault);
    EXPECT_THROW(memory.fill(1, 0xFFFFFFFF, 0), MemoryFault);
    EXPECT_THROW((void)memory.view(kMemorySize - 1, 2), MemoryFault);
    EXPECT_THROW((void)memory.view(0x10, 0xFFFFFFF8), MemoryFault);
    std::vector<uint8_t> two(2);
    EXPECT_THROW(memory.read(kMemorySize - 1, two), MemoryFault);
    EXPECT_THROW(memory.write(kMemorySize - 1, two), MemoryFault);
    // Even an empty access faults when it starts beyond the end; kMemorySize itself is the last
    // address accepted for one.
    EXPECT_THROW(memory.read(kMemorySize + 1, std::span<uint8_t>{}), MemoryFault);
}

TEST(Memory, SpanLongerThanMemoryFaults) {
    Memory memory;
    // One byte more than the whole memory: kMemorySize minus this length would wrap to a huge
    // limit if a check subtracted in that order.
    std::vector<uint8_t> more(kMemorySize + 1);
    EXPECT_THROW(memory.read(0, more), MemoryFault);
    EXPECT_THROW(memory.write(0, more), MemoryFault);
    EXPECT_THROW(memory.read(kMemorySize, more), MemoryFault);
}

TEST(Memory, FaultingWriteChangesNothing) {
    Memory memory;
    memory.write16(kMemorySize - 2, 0xABCD);
    // The first two of the four bytes would fit, yet they must not be written before the fault.
    EXPECT_THROW(memory.write32(kMemorySize - 2, 0x11111111), MemoryFault);
    EXPECT_EQ(memory.read16(kMemorySize - 2), 0xABCD);
    const std::vector<uint8_t> three{1, 2, 3};
    EXPECT_THROW(memory.write(kMemorySize - 2, three), MemoryFault);
    EXPECT_EQ(memory.read16(kMemorySize - 2), 0xABCD);
}

TEST(Memory, FaultTellsWhere) {
    Memory memory;
    try {
        (void)memory.read16(0xFFFFF);
        FAIL() << "no fault";
    } catch (const MemoryFault& fault) {
        // The fault reports where the access starts, not 0x100000, the first byte that does not
        // exist.
        EXPECT_EQ(fault.address(), 0xFFFFFu);
        EXPECT_NE(std::string(fault.what()).find("FFFFF"), std::string::npos) << fault.what();
    }
}

}  // namespace
