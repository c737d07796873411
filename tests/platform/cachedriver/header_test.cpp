// The driver's resident memory as the tools read it: the header, the
// statistics block in both layouts, the FMV and disc-tag bytes, the stack
// marker, and where the chain and the CD-ROM extensions point.

#include <gtest/gtest.h>

#include "platform/cachedriver/acceleration_file.h"
#include "tests/platform/cachedriver/cache_pc.h"
#include "tests/platform/cachedriver/discs.h"

namespace cachedriver_test {
namespace {

std::string bytes_at(pcsys::Machine& machine, uint32_t address, uint32_t count) {
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        text.push_back(static_cast<char>(machine.memory().read8(address + i)));
    }
    return text;
}

// The stack depth as the DOS tool measures it: N minus the 0xEE bytes
// that follow the length up to the first other byte.
int stack_depth(pcsys::Machine& machine, uint32_t header) {
    auto& memory = machine.memory();
    for (uint32_t p = header; p < header + 65000; ++p) {
        if (memory.read16(p) == 0xFEED && memory.read16(p + 2) == 0xDEED) {
            const uint16_t n = memory.read16(p + 4);
            int untouched = 0;
            while (untouched < n && memory.read8(p + 6 + untouched) == 0xEE) {
                ++untouched;
            }
            return n - untouched;
        }
    }
    return 0;
}

TEST(ResidentHeader, CarriesTheFieldsTheToolsLookFor) {
    CachePc pc;
    const uint32_t header = pc.header();
    auto& memory = pc.machine().memory();
    EXPECT_EQ(header % 16, 0u);  // offset 0 of its own segment
    EXPECT_NE(memory.read16(header + 4) & 0x8000, 0);
    EXPECT_EQ(bytes_at(pc.machine(), header + 10, 8), "MSCD001 ");
    EXPECT_EQ(pc.header8(20), 'D' - 'A' + 1);
    EXPECT_EQ(bytes_at(pc.machine(), header + 28, 4), "BEEF");
    EXPECT_EQ(bytes_at(pc.machine(), header + 32, 2), "  ");
    EXPECT_EQ(memory.read16(header + 476), 0xFEED);
    EXPECT_EQ(memory.read16(header + 478), 0xDEED);
    EXPECT_EQ(memory.read16(header + 480), 512);
}

TEST(ResidentHeader, TheChainAndTheDriveListLeadToIt) {
    PcSpec spec;
    spec.discs = {{'D', 1}, {'E', 2}};
    CachePc pc(spec);
    const uint32_t header = pc.header('D');
    const auto chain = pc.machine().chain().walk();
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(machine::linear(chain.back().segment, chain.back().offset), header);
    EXPECT_EQ(chain.back().name, "MSCD001");
    EXPECT_EQ(chain[chain.size() - 2].name, "MSCD001");  // the CD device, behind us

    // INT 2Fh 1501h: both drives' entries name our header.
    const auto buffer = pc.machine().dos_memory().allocate(1);
    machine::Registers regs;
    regs.eax = 0x1501;
    regs.es = *buffer;
    pc.machine().interrupt(0x2F, regs);
    auto& memory = pc.machine().memory();
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t entry = machine::linear(*buffer, 0) + 5 * k;
        EXPECT_EQ(memory.read8(entry), k);  // subunit
        EXPECT_EQ(machine::linear(memory.read16(entry + 3), memory.read16(entry + 1)), header);
    }
}

TEST(ResidentHeader, TheFmvByteFollowsTheOptions) {
    const struct {
        const char* options;
        uint8_t byte;
    } cases[] = {{"", 0},       {" /T=18 /X=35", 35},   {" /T=0 /X=35", 0}, {" /t=7", 35},
                 {" /X=35", 0}, {" /T=18 /X=300", 255}, {" /T=18 /X=0", 0}};
    for (const auto& c : cases) {
        PcSpec spec;
        spec.config_sys = std::string("DEVICE=C:\\VIRA10.386 /D:MSCD001") + c.options;
        CachePc pc(spec);
        ASSERT_TRUE(pc.driver_loaded()) << pc.messages();
        EXPECT_EQ(pc.header8(37), c.byte) << c.options;
        EXPECT_EQ(pc.block32(0) & 0xFFFF00FF, 0u) << "EMS mappings stay 0";
    }
}

TEST(ResidentHeader, TheStandardBlockCountsWhatHappened) {
    CachePc pc;
    pc.read_checked('D', 100, 8, 1);
    pc.read_checked('D', 100, 8, 1);
    pc.read_checked('D', 200, 1, 1);
    pc.read_checked('D', 300, 40, 1);
    EXPECT_EQ(pc.block32(8), 3u);             // misses
    EXPECT_EQ(pc.block32(12), 1u);            // hits
    EXPECT_EQ(pc.block32(16), 1u << 24 | 1);  // one 1-sector request, under disc tag 1
    EXPECT_EQ(pc.header8(55), 1);
    EXPECT_EQ(pc.block32(12 + 4 * 8), 2u);  // two 8-sector requests
    EXPECT_EQ(pc.block32(144), 1u);         // one of more than 32
    EXPECT_EQ(pc.block32(148), 1024u);      // total sectors: 2,048 KB
    // The RAM cache holds the 49 sectors read and sector 16, which the
    // driver read when it saw the disc.
    EXPECT_EQ(pc.block32(4), 1024u - 50);  // sectors left
    EXPECT_EQ(pc.block32(220), 50u);       // entries used
    EXPECT_EQ(pc.block32(244), 1024u);     // total entries
    EXPECT_EQ(pc.block32(240), 1u);        // XMS only
    EXPECT_EQ(pc.block32(252), 2048u);     // size value
    EXPECT_EQ(pc.block32(156), 3u);        // CD commands
    EXPECT_EQ(pc.block32(172), 8u + 8 + 1 + 40);
    EXPECT_EQ(pc.block32(184), 8u);   // findblock matches
    EXPECT_EQ(pc.block32(192), 50u);  // sectors added
    EXPECT_EQ(pc.block32(264), signature_of(1));
    EXPECT_EQ(pc.block32(268), 98u);       // KB written to the file
    EXPECT_EQ(pc.block32(272), 501u * 4);  // the slot area in 512-byte blocks
    EXPECT_EQ(pc.block32(276), 49u);       // next slot
    EXPECT_EQ(pc.block32(292), 49u);       // Add_Disk entries
    EXPECT_EQ(pc.block32(296), 3u);        // Find_Disk calls
    EXPECT_EQ(pc.block32(308), 0x80000000u | 49);
    EXPECT_EQ(pc.block32(320), 4u);  // every request took under 5 ms
    for (uint32_t s : {152u, 168u, 232u, 236u, 248u, 280u}) {
        EXPECT_EQ(pc.block32(s), 0u) << s;
    }
}

TEST(ResidentHeader, TheXtVariantShowsItsOwnLayout) {
    PcSpec spec;
    spec.config_sys = "DEVICE=C:\\VIRA10.386 /D:MSCD001 /V=XT /T=18";
    CachePc pc(spec);
    EXPECT_EQ(bytes_at(pc.machine(), pc.header() + 32, 2), "XT");
    pc.read_checked('D', 10, 5, 1);
    pc.read_checked('D', 10, 5, 1);
    pc.read_checked('D', 20, 2, 1);
    EXPECT_EQ(pc.block32(4), cachedriver::acceleration_file_size(500) / 512);
    EXPECT_EQ(pc.block32(8), 2u);
    EXPECT_EQ(pc.block32(12), 1u);
    EXPECT_EQ(pc.block32(16) & 0x1FFFFF, 7u);
    EXPECT_EQ(pc.header8(55), 1);
    EXPECT_EQ(pc.header8(37), 35);
    EXPECT_EQ(pc.block32(148), 0u);  // nothing of the standard layout
}

TEST(ResidentHeader, TheStackAreaShowsTheDeepestPathSoFar) {
    CachePc pc;
    EXPECT_EQ(stack_depth(pc.machine(), pc.header()), 0);
    pc.read_checked('D', 10, 1, 1);  // from the CD, into the file
    const int deepest = stack_depth(pc.machine(), pc.header());
    EXPECT_GT(deepest, 0);
    EXPECT_LT(deepest, 512);
    pc.read_checked('D', 10, 1, 1);  // a RAM hit needs less
    EXPECT_EQ(stack_depth(pc.machine(), pc.header()), deepest);
    // The used part is the area's top end, as a stack grows.
    EXPECT_EQ(pc.header8(482 + 511), 0);
    EXPECT_EQ(pc.header8(482), 0xEE);
}

}  // namespace
}  // namespace cachedriver_test
