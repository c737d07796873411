// The full report that "DEBUG" prints for a standard driver.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/dostool/dostool_machine.h"
#include "tests/dostool/report_blocks.h"

namespace dostool_test {
namespace {

const std::string kEveryHead =
    "CACHE Header = c0000000;    500K out of 2000K available = 75.00% used\n"
    "Stack Depth  =   0          300 of 400 entries avail   = 25.00% used\n"
    "Size=4096. W=64K Using XMS and 512K of EMS for BUFFER + HASH [HASH_FRAME] \n"
    "1234 CD SCSI commands.  50 Read Aheads, 200 Blocks.  REDBOOKS=3\n"
    "!abcd1234! 7 EMS Mappings. 2 EMS Conflicts.  1 Flushes. FATALS=1F\n";
const std::string kEveryBuckets =
    "Total Requests (18) with # of 2K Blocks (85): AVE=4.72\n"
    "  1:10            2:5            16:2           >32:1           ";
const std::string kEveryRates =
    "\nTransfer Rate Histogram:\n"
    "<  5:4          < 10:0          < 15:0          < 20:0          < 25:0          "
    "< 30:0          < 35:0          < 40:0          < 45:0          < 50:0          "
    "< 55:0          < 60:0          < 65:0          < 70:0          < 75:0          "
    "< 80:1          < 85:0          < 90:0          < 95:0          <100:0          "
    "<105:0          <110:0          <115:0          <120:0          <125:0          "
    "<130:0          <135:0          <140:0          <145:0          >144:2          \n";
const std::string kEveryTable =
    "     Sectors Left       Sector Agings     Cache Misses    Cache Hits\n"
    "           250                  40              300            700\n"
    "         25.00%               4.00%           30.00%         70.00%\n"
    "\n";
const std::string kEveryAdded = "3.00 Ave Added: 20 x Add_Cache(80) = 60.  25.00% already there\n";
const std::string kEveryBurst =
    "20.00 Ave Burst: 900 x In_Cache(1000) = 5000 Iterations. 35 Ranges\n";
const std::string kEveryPartial =
    "3.00 Ave PartH: 8 x Partial Hits = 24 Total. 12.00% of Readaheads\n";
const std::string kEveryFindblock =
    "2.50 Iteration: 400 x findblock(). 100 Empty = 25.00. 50 Matches = 12.50\n";
const std::string kEveryAgeing =
    "3.00 Iteration: 10 x age_cache(40) = 4 Merges.  10.00% Coalescing\n";
const std::string kEverySecondary =
    "\n"
    "************************************************************************\n"
    "\n"
    "Secondary Cache Statistics:\n"
    "\n"
    "Blocks Allocated: 4096    \tNext: 17      \tInfo: beef     Fragments: 3       \n"
    "11 x Add_Disk(22) = 33 entries\n"
    "44 x Find_Disk(55) = 66 partials\n"
    "77 Delete Iterations.  88 Counter Resets\n";

const std::string kBareText =
    "CACHE Header = c0000000;    500K out of 2000K available = 75.00% used\n"
    "Stack Depth  =   0          300 of 400 entries avail   = 25.00% used\n"
    "Size=0. W=0K Using XMS only\n"
    "0 CD SCSI commands.  0 Read Aheads, 0 Blocks.  REDBOOKS=0\n"
    "!0! 0 EMS Mappings. 0 EMS Conflicts.  0 Flushes. FATALS=0\n";

struct FullCase {
    const char* name;
    Pokes block;
    std::string expected;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const FullCase& c, std::ostream* out) {
    *out << c.name;
}

class FullReport : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullReport, PrintsTheBlockByteForByte) {
    DostoolMachine pc;
    pc.install_driver('D', kDriverSegment);
    pc.poke(kDriverSegment, GetParam().block);
    const auto run = pc.run({"DEBUG"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, FullReport,
    ::testing::Values(
        FullCase{"EveryLineOn", kEveryLineOn,
                 kEveryHead + kEveryBuckets + kEveryRates + kEveryTable + kEveryAdded +
                     kEveryBurst + kEveryPartial + kEveryFindblock + kEveryAgeing +
                     kEverySecondary},
        FullCase{"OnlyTheFixedLines", kBare, kBareText},
        FullCase{"AllZeroRateHistogramPrintsTwoNewlines",
                 with(kEveryLineOn, {{at::kRate5, 0}, {at::kRate80, 0}, {at::kRateOver, 0}}),
                 kEveryHead + kEveryBuckets + "\n\n" + kEveryTable + kEveryAdded + kEveryBurst +
                     kEveryPartial + kEveryFindblock + kEveryAgeing + kEverySecondary},
        FullCase{"Over32BucketCountsAs33Blocks",
                 with(kEveryLineOn, {{at::kBucket1, 0},
                                     {at::kBucket2, 0},
                                     {at::kBucket16, 0},
                                     {at::kBucketOver32, 3}}),
                 kEveryHead + "Total Requests (3) with # of 2K Blocks (99): AVE=33.00\n" +
                     ">32:3           " + kEveryRates + kEveryTable + kEveryAdded + kEveryBurst +
                     kEveryPartial + kEveryFindblock + kEveryAgeing + kEverySecondary},
        FullCase{"RequestsSummingToZeroIn32BitsDropBothHistograms",
                 with(kEveryLineOn, {{at::kBucket1, 0},
                                     {at::kBucket2, 0x80000000},
                                     {at::kBucket16, 0},
                                     {at::kBucketOver32, 0x80000000}}),
                 kEveryHead + kEveryTable + kEveryAdded + kEveryBurst + kEveryPartial +
                     kEveryFindblock + kEveryAgeing + kEverySecondary},
        FullCase{"TheDiscTagInEntryOnesTopByteIsNoRequest",
                 with(kEveryLineOn, {{at::kBucket1, 0x05000000 | 10}}),
                 kEveryHead + kEveryBuckets + kEveryRates + kEveryTable + kEveryAdded +
                     kEveryBurst + kEveryPartial + kEveryFindblock + kEveryAgeing +
                     kEverySecondary},
        FullCase{"ATagAloneInEntryOneDropsBothHistograms",
                 with(kEveryLineOn, {{at::kBucket1, 0x05000000},
                                     {at::kBucket2, 0},
                                     {at::kBucket16, 0},
                                     {at::kBucketOver32, 0}}),
                 kEveryHead + kEveryTable + kEveryAdded + kEveryBurst + kEveryPartial +
                     kEveryFindblock + kEveryAgeing + kEverySecondary},
        FullCase{"ZeroDivisorsDropTheirLines",
                 with(kEveryLineOn, {{at::kAddCacheCalls, 0},
                                     {at::kRanges, 0},
                                     {at::kReadAheadBlocks, 0},
                                     {at::kFindblockCalls, 0},
                                     {at::kSectorAgings, 0},
                                     {at::kDiskBlocks, 0}}),
                 "CACHE Header = c0000000;    500K out of 2000K available = 75.00% used\n"
                 "Stack Depth  =   0          300 of 400 entries avail   = 25.00% used\n"
                 "Size=4096. W=64K Using XMS and 512K of EMS for BUFFER + HASH [HASH_FRAME] \n"
                 "1234 CD SCSI commands.  50 Read Aheads, 0 Blocks.  REDBOOKS=3\n"
                 "!abcd1234! 7 EMS Mappings. 2 EMS Conflicts.  1 Flushes. FATALS=1F\n" +
                     kEveryBuckets + kEveryRates +
                     "     Sectors Left       Sector Agings     Cache Misses    Cache Hits\n"
                     "           250                   0              300            700\n"
                     "         25.00%               0.00%           30.00%         70.00%\n"
                     "\n"},
        FullCase{"ZeroDividendsDropTheirLinesToo",
                 with(kEveryLineOn, {{at::kSectorsOffered, 0},
                                     {at::kPartialHits, 0},
                                     {at::kCacheMisses, 0},
                                     {at::kCacheHits, 0}}),
                 kEveryHead + kEveryBuckets + kEveryRates +
                     "0.00 Ave Burst: 900 x In_Cache(0) = 5000 Iterations. 35 Ranges\n" +
                     kEveryFindblock + kEveryAgeing + kEverySecondary},
        FullCase{"FiguresAreSinglePrecision",
                 with(kBare, {{at::kTotalSectors, 20000},
                              {at::kSectorsLeft, 13147},
                              {at::kTotalEntries, 40000},
                              {at::kEntriesUsed, 2154},
                              {at::kAddCacheCalls, 40},
                              {at::kSectorsAdded, 3},
                              {at::kSectorsOffered, 4},
                              {at::kCacheMisses, 6853},
                              {at::kCacheHits, 13147},
                              {at::kSectorAgings, 3}}),
                 "CACHE Header = c0000000;    26294K out of 40000K available = 34.26% used\n"
                 "Stack Depth  =   0          37846 of 40000 entries avail   = 5.39% used\n"
                 "Size=0. W=0K Using XMS only\n"
                 "0 CD SCSI commands.  0 Read Aheads, 0 Blocks.  REDBOOKS=0\n"
                 "!0! 0 EMS Mappings. 0 EMS Conflicts.  0 Flushes. FATALS=0\n"
                 "     Sectors Left       Sector Agings     Cache Misses    Cache Hits\n"
                 "         13147                   3             6853          13147\n"
                 "         65.74%               0.01%           34.26%         65.74%\n"
                 "\n"
                 "0.08 Ave Added: 40 x Add_Cache(4) = 3.  25.00% already there\n"
                 "0.00 Iteration: 0 x age_cache(3) = 0 Merges.  0.00% Coalescing\n"},
        FullCase{"CountersAreSigned32BitAndHexIs32Bit",
                 with(kBare, {{at::kScsiCommands, 0x80000000},
                              {at::kFatals, 0xFFFFFFFF},
                              {at::kMarkerValue, 0xFFFFFFF0},
                              {at::kCacheMisses, 0x7FFFFFFF},
                              {at::kCacheHits, 1},
                              {at::kSizeValue, 0xFFFFFFFF},
                              {at::kModeFlags, 0xFFFFFF80}}),
                 "CACHE Header = c0000000;    500K out of 2000K available = 75.00% used\n"
                 "Stack Depth  =   0          300 of 400 entries avail   = 25.00% used\n"
                 "Size=-1. W=0K Unknown Operating Mode: -128 [HASH_FRAME] \n"
                 "-2147483648 CD SCSI commands.  0 Read Aheads, 0 Blocks.  REDBOOKS=0\n"
                 "!fffffff0! 0 EMS Mappings. 0 EMS Conflicts.  0 Flushes. FATALS=FFFFFFFF\n"
                 "     Sectors Left       Sector Agings     Cache Misses    Cache Hits\n"
                 "           250                   0         2147483647              1\n"
                 "         25.00%              -0.00%         -100.00%         -0.00%\n"
                 "\n"},
        FullCase{"NoSectorsStopsAtOnce", {{at::kTotalEntries, 400}}, "ZERO SECTORS\n"},
        FullCase{"NoEntriesStopsAtOnce", {{at::kTotalSectors, 1000}}, "ZERO ENTRIES\n"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The operating-mode line: mode flags, EMS pages and EMS use.
struct ModeCase {
    const char* name;
    uint32_t mode;
    uint16_t ems_pages;
    uint16_t ems_use;
    const char* line;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeLine : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeLine, NamesTheOperatingMode) {
    DostoolMachine pc;
    pc.install_driver('D', kDriverSegment);
    pc.poke(kDriverSegment, with(kBare, {{at::kModeFlags, GetParam().mode},
                                         {at::kEmsPages, GetParam().ems_pages, true},
                                         {at::kEmsUse, GetParam().ems_use, true}}));
    const auto run = pc.run({"DEBUG"});
    const std::string line = std::string("\nSize=0. W=0K ") + GetParam().line + "\n0 CD SCSI";
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeLine,
    ::testing::Values(
        ModeCase{"XmsOnly", 1, 32, 0, "Using XMS only"},
        ModeCase{"XmsOnlyWithHashFrame", 0x81, 32, 0, "Using XMS only [HASH_FRAME] "},
        ModeCase{"EmsOnly", 2, 0xFFFF, 0, "Using EMS for Caching Only (1048560)"},
        ModeCase{"None", 0, 32, 0, "Unknown Operating Mode: 0"},
        ModeCase{"NoneShowsTheWholeValue", 0x7C, 32, 0, "Unknown Operating Mode: 124"},
        ModeCase{"NoneWithHashFrame", 0x80, 32, 0, "Unknown Operating Mode: 128 [HASH_FRAME] "},
        ModeCase{"Use0", 3, 1, 0, "Using XMS and 16K of EMS for DISK DATA STRUCTURES"},
        ModeCase{"Use1", 3, 2, 1, "Using XMS and 32K of EMS for HASH TABLE"},
        ModeCase{"Use2", 3, 2, 2, "Using XMS and 32K of EMS for SECTOR STRUCTURE"},
        ModeCase{"Use3", 3, 2, 3, "Using XMS and 32K of EMS for HASH + SECTOR"},
        ModeCase{"Use4", 3, 2, 4, "Using XMS and 32K of EMS for READ AHEAD BUFFER"},
        ModeCase{"Use5", 3, 2, 5, "Using XMS and 32K of EMS for BUFFER + HASH"},
        ModeCase{"Use6", 3, 2, 6, "Using XMS and 32K of EMS for BUFFER + SECTOR"},
        ModeCase{"Use7", 3, 2, 7, "Using XMS and 32K of EMS for ALL DATA"},
        ModeCase{"UseAbove7IsUnknown", 3, 2, 8, "Using XMS and 32K of EMS for UNKNOWN"},
        ModeCase{"UseFFFFIsUnknown", 0x83, 2, 0xFFFF,
                 "Using XMS and 32K of EMS for UNKNOWN [HASH_FRAME] "}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace dostool_test
