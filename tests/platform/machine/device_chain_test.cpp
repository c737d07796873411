// The DOS device chain in memory, walked as DOS walks it.

#include "platform/machine/device.h"

#include <gtest/gtest.h>

namespace {

using machine::DeviceChain;
using machine::linear;
using machine::Memory;
namespace header = machine::header;

// Segment and offset together give the linear address 0x600 + 0x22 = 0x622.
constexpr uint16_t kDos = 0x0060;
constexpr uint16_t kNul = 0x0022;  // the NUL header at offset 22h of the list of lists

// Counts the requests it receives, so a test can tell which object a lookup returned.
class Counting final : public machine::Device {
public:
    void handle_request(Memory&, uint32_t) override { ++requests; }
    int requests = 0;
};

// The names in the order of the walk, which begins with NUL.
std::vector<std::string> names(const DeviceChain& chain) {
    std::vector<std::string> out;
    for (const auto& entry : chain.walk()) {
        out.push_back(entry.name);
    }
    return out;
}

TEST(DeviceChain, NulHeaderAlone) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    const uint32_t nul = linear(kDos, kNul);
    // An offset of FFFF marks the last header of the chain.
    EXPECT_EQ(memory.read16(nul + header::kNext), 0xFFFF);
    EXPECT_NE(memory.read16(nul + header::kAttribute) & 0x8000, 0) << "a character device";
    std::string name;
    for (uint32_t i = 0; i < 8; ++i) {
        // Read byte by byte to see the padding, which the name in a walk's entry no longer has.
        name.push_back(static_cast<char>(memory.read8(nul + 10 + i)));
    }
    EXPECT_EQ(name, "NUL     ");
    const auto entries = chain.walk();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].segment, kDos);
    EXPECT_EQ(entries[0].offset, kNul);
    EXPECT_EQ(entries[0].name, "NUL");
}

TEST(DeviceChain, HeadersInMemoryInAppendOrder) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    Counting con;
    Counting cd;
    Counting cache;
    chain.append(con, 0x0100, 0x8013, "CON");
    chain.append(cd, 0x0200, 0xC800, "MSCD001");
    chain.append(cache, 0x0300, 0xC000, "CACHEDEVX");  // cut to eight characters

    EXPECT_EQ(names(chain), (std::vector<std::string>{"NUL", "CON", "MSCD001", "CACHEDEV"}));

    // The next pointers, as a program following them from NUL sees them.
    const uint32_t nul = linear(kDos, kNul);
    // A next pointer is stored as the offset at 0 and the segment at 2. The appended headers all
    // sit at offset 0 of their segment, so it is the segment that tells them apart.
    EXPECT_EQ(memory.read16(nul + 0), 0x0000);
    EXPECT_EQ(memory.read16(nul + 2), 0x0100);
    EXPECT_EQ(memory.read16(linear(0x0100, 0) + 0), 0x0000);
    EXPECT_EQ(memory.read16(linear(0x0100, 0) + 2), 0x0200);
    EXPECT_EQ(memory.read16(linear(0x0200, 0) + 2), 0x0300);
    EXPECT_EQ(memory.read16(linear(0x0300, 0) + 0), 0xFFFF);

    // Attribute at 4 with bit 15 for a character device, name at 10.
    EXPECT_EQ(memory.read16(linear(0x0200, 0) + 4), 0xC800);
    EXPECT_EQ(machine::read_device_name(memory, linear(0x0200, 0)), "MSCD001");
    // "MSCD001" has seven letters, so the eighth byte is a blank. "CACHEDEVX" fills all eight and
    // loses its X.
    EXPECT_EQ(memory.read8(linear(0x0200, 0) + 10 + 7), ' ');
    EXPECT_EQ(memory.read8(linear(0x0300, 0) + 10 + 7), 'V');

    const auto entries = chain.walk();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].segment, 0x0200);
    EXPECT_EQ(entries[2].offset, 0);
    EXPECT_EQ(entries[2].attribute, 0xC800);
    EXPECT_NE(entries[1].attribute & machine::kCharacterDevice, 0);

    EXPECT_EQ(chain.device_at(0x0200, 0), &cd);
    EXPECT_EQ(chain.device_at(0x0300, 0), &cache);
    EXPECT_EQ(chain.device_at(0x0400, 0), nullptr);
    // NUL has a header in memory and is part of the walk, but no Device object stands behind it.
    EXPECT_EQ(chain.device_at(kDos, kNul), nullptr);
    chain.device_at(0x0100, 0)->handle_request(memory, 0);
    EXPECT_EQ(con.requests, 1);
}

TEST(DeviceChain, AttachWithoutLinking) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    Counting device;
    // Ties the object to an address without writing a link, so the device can be looked up but the
    // walk doesn't meet it.
    chain.attach(device, 0x0500, 0x0010);
    EXPECT_EQ(chain.device_at(0x0500, 0x0010), &device);
    // 0x5000 + 0x10 and 0x5010 + 0 are both 0x5010. Lookup goes by that sum, not by the segment
    // and offset as given.
    EXPECT_EQ(chain.device_at(0x0501, 0x0000), &device) << "the same linear address";
    EXPECT_EQ(names(chain), (std::vector<std::string>{"NUL"}));
}

TEST(DeviceChain, NamesAreBlankPaddedAndTrimmed) {
    Memory memory;
    machine::write_device_name(memory, 0x1000, "AB");
    EXPECT_EQ(memory.read8(0x1000 + 10), 'A');
    EXPECT_EQ(memory.read8(0x1000 + 12), ' ');
    EXPECT_EQ(memory.read8(0x1000 + 17), ' ');
    EXPECT_EQ(machine::read_device_name(memory, 0x1000), "AB");
    // Zero bytes after the name are trimmed just as blanks are.
    memory.fill(0x2000 + 10, 8, 0);
    memory.write8(0x2000 + 10, 'X');
    EXPECT_EQ(machine::read_device_name(memory, 0x2000), "X");
}

TEST(DeviceChain, ChainPokedIntoALoopEndsTheWalk) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    Counting a;
    Counting b;
    chain.append(a, 0x0100, 0x8000, "A");
    chain.append(b, 0x0200, 0x8000, "B");
    // B's next pointer back to A.
    memory.write16(linear(0x0200, 0) + 0, 0);
    memory.write16(linear(0x0200, 0) + 2, 0x0100);
    const auto entries = chain.walk();
    // The walk stops after 256 entries, which is what lets it finish on a loop. Here it goes NUL,
    // A, B, A, B and so on up to that limit.
    EXPECT_EQ(entries.size(), 256u);
    EXPECT_EQ(entries[0].name, "NUL");
    EXPECT_EQ(entries[1].name, "A");
    EXPECT_EQ(entries[2].name, "B");
    EXPECT_EQ(entries[3].name, "A");

    // A device appended now is not lost in the loop: the walk reaches it
    // and ends there.
    Counting c;
    chain.append(c, 0x0300, 0x8000, "C");
    const auto after = chain.walk();
    // A walk shorter than the limit shows that the loop is gone, not merely cut off.
    EXPECT_LT(after.size(), 256u);
    EXPECT_EQ(after.back().name, "C");
}

TEST(DeviceChain, HeaderPointingToItself) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    const uint32_t nul = linear(kDos, kNul);
    // The shortest loop there is: NUL's next pointer leads back to NUL, and the same limit ends
    // the walk.
    memory.write16(nul + 0, kNul);
    memory.write16(nul + 2, kDos);
    EXPECT_EQ(chain.walk().size(), 256u);
}

TEST(DeviceChain, PointerOutOfMemoryEndsTheWalk) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    Counting a;
    chain.append(a, 0x0100, 0x8000, "A");
    // A header at FFFF:FFF0 would lie past 1 MiB.
    memory.write16(linear(0x0100, 0) + 0, 0xFFF0);
    memory.write16(linear(0x0100, 0) + 2, 0xFFFF);
    EXPECT_EQ(names(chain), (std::vector<std::string>{"NUL", "A"}));
    // A header whose name runs past the end is not read either.
    memory.write16(linear(0x0100, 0) + 0, 0x000F);
    memory.write16(linear(0x0100, 0) + 2, 0xFFFF);
    EXPECT_EQ(names(chain), (std::vector<std::string>{"NUL", "A"}));
    Counting b;
    // Appending overwrites A's bad pointer, so the chain is whole again and B follows A.
    chain.append(b, 0x0200, 0x8000, "B");
    EXPECT_EQ(names(chain), (std::vector<std::string>{"NUL", "A", "B"}));
}

TEST(DeviceChain, AppendingTheSameHeaderTwiceMakesNoLoop) {
    Memory memory;
    DeviceChain chain(memory, kDos, kNul);
    Counting a;
    chain.append(a, 0x0100, 0x8000, "A");
    // Linking A behind itself would make its next pointer lead back to its own header. The walk
    // must still list it once.
    chain.append(a, 0x0100, 0x8000, "A");
    EXPECT_EQ(names(chain), (std::vector<std::string>{"NUL", "A"}));
}

}  // namespace
