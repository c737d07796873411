// The tools' sub-commands through INT 2Fh 1510h, and the DOS statistics
// tool run against the driver.

#include <gtest/gtest.h>

#include "dostool/dostool.h"
#include "platform/cachedriver/acceleration_file.h"
#include "tests/platform/cachedriver/cache_pc.h"

namespace cachedriver_test {
namespace {

constexpr uint16_t kDone = 0x0100;

TEST(SubCommands, OneFlushesTheRamCacheOnly) {
    CachePc pc;
    pc.read_checked('D', 10, 4, 1);
    EXPECT_EQ(pc.command('D', 1), kDone);
    EXPECT_EQ(pc.block32(4), pc.block32(148));  // every RAM sector free
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 0u);
    EXPECT_EQ(pc.block32(224), 1u);
}

TEST(SubCommands, SevenEmptiesTheAccelerationFile) {
    CachePc pc;
    pc.read_checked('D', 10, 4, 1);
    EXPECT_EQ(pc.command('D', 1), kDone);
    EXPECT_EQ(pc.command('D', 7), kDone);
    EXPECT_EQ(pc.block32(224), 2u);
    EXPECT_EQ(pc.block32(308) & 0x1FFFFF, 0u);
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 4u);
    pc.command('D', 7);
    pc.reboot();
    pc.command('D', 1);
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 4u);  // emptied on disk too
}

TEST(SubCommands, TwoResetsTheCountersAndCountsTheReset) {
    CachePc pc;
    pc.read_checked('D', 10, 4, 1);
    pc.read_checked('D', 10, 4, 1);
    pc.command('D', 1);
    EXPECT_EQ(pc.command('D', 2), kDone);
    for (uint32_t s : {8u, 12u, 28u, 156u, 172u, 192u, 224u, 268u, 284u, 320u}) {
        EXPECT_EQ(pc.block32(s), 0u) << s;
    }
    EXPECT_EQ(pc.block32(316), 1u);
    EXPECT_EQ(pc.block32(148), 1024u);          // the RAM cache's size stays
    EXPECT_EQ(pc.block32(308) & 0x1FFFFF, 4u);  // and so does the file's content
    EXPECT_EQ(pc.header8(55), 1);
}

TEST(SubCommands, FiveSwitchesToTheNamedFileOrOff) {
    PcSpec spec;
    spec.file_slots = 100;
    CachePc pc(spec);
    std::string error;
    ASSERT_TRUE(cachedriver::create_acceleration_file(pc.c_drive() / "Xvira10.QVX", 300, error));
    pc.read_checked('D', 10, 4, 1);

    // The certification's name after a failed run: there is no A: drive.
    EXPECT_EQ(pc.command('D', 5, "AVIRA10.QVX"), kDone);
    EXPECT_EQ(pc.block32(272), 0u);
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 0u);  // the RAM cache stays
    pc.read_checked('D', 20, 4, 1);

    // A file of another name on C: takes over, with its own (empty) slots.
    EXPECT_EQ(pc.command('D', 5, "CXVIRA10.QVX"), kDone);
    EXPECT_EQ(pc.block32(272), 0u);  // no such file: still off
    EXPECT_EQ(pc.command('D', 5, "CVIRA10.QVX"), kDone);
    EXPECT_EQ(pc.block32(272), 101u * 4);
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 0u);  // from the file again
    EXPECT_EQ(pc.read_checked('D', 20, 4, 1), 4u);  // read while it was off
}

TEST(SubCommands, EightAndNineTurnTheOpenStateOnAndOff) {
    CachePc pc;
    pc.read_checked('D', 10, 4, 1);
    EXPECT_EQ(pc.command('D', 8), kDone);
    EXPECT_TRUE(pc.cache().is_open());
    EXPECT_EQ(pc.cache().status_reply().status, 1);
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 4u);
    EXPECT_EQ(pc.command('D', 9), kDone);
    EXPECT_FALSE(pc.cache().is_open());
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 0u);
    EXPECT_EQ(pc.block32(8), 2u);
}

TEST(SubCommands, UnknownOnesAreRefusedAndOtherIoctlsGoToTheCdDriver) {
    CachePc pc;
    EXPECT_EQ(pc.command('D', 3), 0x8103);
    EXPECT_EQ(pc.command('D', 0), 0x8103);
    // A control block that is not ours: the CD driver answers it.
    auto& memory = pc.machine().memory();
    const auto segment = pc.machine().dos_memory().allocate(4);
    const uint32_t request = machine::linear(*segment, 0);
    memory.fill(request, 40, 0);
    memory.write8(request, 25);
    memory.write8(request + 2, 12);
    memory.write16(request + 14, 25);
    memory.write16(request + 16, *segment);
    memory.write16(request + 18, 1);
    memory.write8(request + 25, 0);  // "eject disc"
    EXPECT_EQ(pc.machine().mscdex().send_request(3, request), 0);
    EXPECT_EQ(memory.read16(request + 3), kDone);
    EXPECT_EQ(pc.block32(224), 0u);
}

TEST(DosTool, FlushResetAndTheReportWorkOnTheDriver) {
    CachePc pc;
    pc.read_checked('D', 10, 4, 1);
    pc.read_checked('D', 10, 4, 1);
    const auto report = testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {"DEBUG"});
    EXPECT_EQ(report.exit_code, 0);
    EXPECT_NE(report.output.find("Stack Depth  = 186"), std::string::npos) << report.output;
    EXPECT_NE(report.output.find("Using XMS only"), std::string::npos) << report.output;
    EXPECT_NE(report.output.find("1 x Add_Disk(4) = 4 entries"), std::string::npos)
        << report.output;

    EXPECT_EQ(testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {"FLUSH"}).exit_code,
              0);
    EXPECT_EQ(pc.read_checked('D', 10, 4, 1), 4u);
    EXPECT_EQ(testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {"RESET"}).exit_code,
              0);
    EXPECT_EQ(pc.block32(8), 0u);
    EXPECT_EQ(pc.block32(316), 1u);
}

// Entry 1 of the size histogram carries the disc tag in its top byte: the
// report counts only its low 24 bits, and after RESET there is no histogram.
TEST(DosTool, TheFullReportCountsRequestsWithoutTheDiscTag) {
    CachePc pc;
    for (uint32_t i = 0; i < 5; ++i) {
        pc.read_checked('D', 100 + 10 * i, 1, 1);
    }
    pc.read_checked('D', 400, 4, 1);
    ASSERT_NE(pc.block32(16) >> 24, 0u) << "a disc tag in entry 1";
    const auto before = testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {"DEBUG"});
    EXPECT_NE(before.output.find("Total Requests (6) with # of 2K Blocks (9): AVE=1.50\n"
                                 "  1:5             4:1           "),
              std::string::npos)
        << before.output;
    ASSERT_EQ(testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {"RESET"}).exit_code,
              0);
    ASSERT_NE(pc.block32(16) >> 24, 0u) << "RESET keeps the tag";
    const auto after = testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {"DEBUG"});
    EXPECT_EQ(after.output.find("Total Requests"), std::string::npos) << after.output;
    EXPECT_EQ(after.output.find("Transfer Rate"), std::string::npos) << after.output;
}

}  // namespace
}  // namespace cachedriver_test
