// One CD-ROM drive: disc changes, reads without a disc, the speed model.

#include "platform/cdrom/cd_unit.h"

#include <gtest/gtest.h>

#include "platform/machine/clock.h"
#include "tests/platform/cdrom/hand_image.h"
#include "tests/support/case_names.h"

namespace {

using cdrom::CdUnit;
using cdrom::kSectorSize;
using cdrom::ReadStatus;
using cdrom::Timing;
using cdrom_test::PatternMedia;

// A zero-filled buffer of whole sectors. The drive takes its sector count from the buffer's size,
// so sectors(3) asks for three. Widening to size_t first keeps the product out of 32-bit
// arithmetic.
std::vector<uint8_t> sectors(uint32_t count) {
    return std::vector<uint8_t>(size_t{count} * kSectorSize);
}

TEST(CdUnit, InsertAndEjectCountChanges) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    EXPECT_FALSE(unit.has_disc());
    EXPECT_EQ(unit.media(), nullptr);
    EXPECT_EQ(unit.change_count(), 0u);

    unit.insert(std::make_unique<PatternMedia>(100));
    EXPECT_TRUE(unit.has_disc());
    ASSERT_NE(unit.media(), nullptr);
    EXPECT_EQ(unit.media()->sector_count(), 100u);
    EXPECT_EQ(unit.change_count(), 1u);

    unit.eject();
    EXPECT_FALSE(unit.has_disc());
    EXPECT_EQ(unit.change_count(), 2u);

    // A disc put in place of another is a change too.
    unit.insert(std::make_unique<PatternMedia>(10));
    // No eject comes between the two inserts. The swap adds one, not two, so the count goes 2, 3,
    // 4.
    unit.insert(std::make_unique<PatternMedia>(20));
    EXPECT_EQ(unit.change_count(), 4u);
    EXPECT_EQ(unit.media()->sector_count(), 20u);
}

TEST(CdUnit, ReadWithoutDisc) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    // With a timing set, the clock at 0 below shows that a read without a disc costs nothing.
    // Without this line it would stay at 0 anyway.
    unit.set_timing({600, 150});
    auto buffer = sectors(1);
    EXPECT_EQ(unit.read(0, buffer), ReadStatus::no_disc);
    EXPECT_EQ(unit.sectors_read(), 0u);
    EXPECT_EQ(clock.now_ms(), 0u);
}

TEST(CdUnit, ReadsTheDisc) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(100));
    auto buffer = sectors(3);
    ASSERT_EQ(unit.read(40, buffer), ReadStatus::ok);
    EXPECT_EQ(buffer, PatternMedia::expected(40, 3));
    EXPECT_EQ(unit.sectors_read(), 3u);
    EXPECT_EQ(clock.now_ms(), 0u) << "no speed model: no time";

    // Sector 99 is on the disc of 100, but three sectors from there run off it. The read is
    // refused as a whole: the count of sectors read stays at 3 rather than gaining the one that
    // exists.
    EXPECT_EQ(unit.read(99, buffer), ReadStatus::past_end);
    EXPECT_EQ(unit.read(100, buffer), ReadStatus::past_end);
    EXPECT_EQ(unit.sectors_read(), 3u);
}

// The speed model: a drive with a timing reads a disc, read after read,
// and the virtual clock stands where each read leaves it. A read costs its
// transfer at the drive's rate, and a seek first unless it starts where the
// last one ended; a failed read costs nothing and leaves the head.
struct TimedRead {
    uint32_t lba = 0;
    uint32_t count = 1;
    uint32_t clock_after = 0;  // ms
    ReadStatus status = ReadStatus::ok;
    uint32_t times = 1;     // read again as often, each after the last
    bool new_disc = false;  // a disc put in before the read
};

struct TimingCase {
    const char* name;
    Timing timing;
    // The default makes 999 the last sector, which the failed-read case relies on: 300 sectors
    // from there run past the end.
    uint32_t disc_sectors = 1000;
    std::vector<TimedRead> reads;
};

class CdUnitTiming : public ::testing::TestWithParam<TimingCase> {};

// Runs one case's reads on a fresh clock and drive. The first read has no earlier one to follow,
// so it pays a seek even at sector 0: 150 + 1,000 = 1150 ms.
TEST_P(CdUnitTiming, ClockAfterEachRead) {
    const TimingCase& c = GetParam();
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(c.disc_sectors));
    unit.set_timing(c.timing);
    uint64_t sectors_read = 0;
    for (size_t i = 0; i < c.reads.size(); ++i) {
        const TimedRead& r = c.reads[i];
        SCOPED_TRACE("read " + std::to_string(i) + " at " + std::to_string(r.lba));
        if (r.new_disc) {
            // The new disc has the same size, so a read at 300 would follow on from the last one
            // if the drive kept its place. The seek is charged all the same: 1150 + 150 + 1,000 =
            // 2300.
            unit.insert(std::make_unique<PatternMedia>(c.disc_sectors));
        }
        auto buffer = sectors(r.count);
        for (uint32_t n = 0; n < r.times; ++n) {
            // Each repeat starts where the one before ended: with a count of 1 and 300 times it
            // reads sectors 0 to 299. A wrong status ends the test, since the later clock values
            // build on this read.
            ASSERT_EQ(unit.read(r.lba + n * r.count, buffer), r.status);
            if (r.status == ReadStatus::ok) {
                sectors_read += r.count;
            }
        }
        // Checked after the last repeat. One sector at 600 KB a second takes 3.33 ms; if each read
        // were cut to 3 ms, 300 of them would end at 150 + 900 = 1050 instead of 1150, so
        // fractions must carry over from read to read.
        EXPECT_EQ(clock.now_ms(), r.clock_after);
    }
    EXPECT_EQ(unit.sectors_read(), sectors_read);
}

// 4x is 600 KB a second: 300 sectors take 1,000 ms; 1x, 75 sectors.
INSTANTIATE_TEST_SUITE_P(
    Speeds, CdUnitTiming,
    ::testing::Values(
        // Seek, then a second of transfer; where the last read ended no seek;
        // back to the start a seek again.
        TimingCase{.name = "FourSpeedDriveCostsTime",
                   .timing = {600, 150},
                   .disc_sectors = 2000,
                   .reads = {{.lba = 100, .count = 300, .clock_after = 1150},
                             {.lba = 400, .count = 300, .clock_after = 2150},
                             {.lba = 100, .count = 300, .clock_after = 3300}}},
        TimingCase{.name = "ManySmallSequentialReadsCostWhatOneLargeReadDoes",
                   .timing = {600, 150},
                   .disc_sectors = 2000,
                   .reads = {{.lba = 0, .count = 1, .clock_after = 1150, .times = 300}}},
        TimingCase{
            .name = "FailedReadCostsNothingAndLeavesTheHead",
            .timing = {600, 150},
            .reads =
                {{.lba = 0, .count = 300, .clock_after = 1150},
                 {.lba = 999, .count = 300, .clock_after = 1150, .status = ReadStatus::past_end},
                 {.lba = 300, .count = 300, .clock_after = 2150}}},
        TimingCase{.name = "NewDiscSeeksFirst",
                   .timing = {600, 150},
                   .reads = {{.lba = 0, .count = 300, .clock_after = 1150},
                             {.lba = 300, .count = 300, .clock_after = 2300, .new_disc = true}}},
        TimingCase{.name = "TimingOffCostsNothing",
                   .timing = {0, 0},
                   .reads = {{.lba = 500, .count = 300, .clock_after = 0}}},
        TimingCase{.name = "SingleSpeedWithoutSeek",
                   .timing = {150, 0},
                   .reads = {{.lba = 500, .count = 75, .clock_after = 1000}}}),
    ovira::test::named_by(&TimingCase::name));

TEST(ParseTiming, GoodTexts) {
    struct Case {
        const char* text;
        uint32_t rate;
        uint32_t seek;
    };
    // The rate is 150 KB a second times the speed, so 8x gives 1200. A speed without a seek part
    // gets 100 ms, while "0ms" asks for no seek time.
    const Case cases[] = {
        {"off", 0, 0},          {"", 0, 0},         {"1x", 150, 100},     {"4x", 600, 100},
        {"4x/150ms", 600, 150}, {"2x/0ms", 300, 0}, {"100x", 15000, 100}, {"8x/1000ms", 1200, 1000},
        {"04x", 600, 100},
    };
    for (const Case& c : cases) {
        const auto timing = cdrom::parse_timing(c.text);
        ASSERT_TRUE(timing) << c.text;
        EXPECT_EQ(timing->rate_kb_per_s, c.rate) << c.text;
        EXPECT_EQ(timing->seek_ms, c.seek) << c.text;
    }
}

TEST(ParseTiming, BadTexts) {
    // These pin the edges of the grammar: 0x and 101x lie just outside the speeds taken, the x is
    // lower case, a seek needs its ms, blanks and trailing characters are refused, and so are
    // numbers too large for 32 bits.
    for (const char* text : {"on",
                             "0x",
                             "101x",
                             "4",
                             "x",
                             "4X",
                             "-4x",
                             "4.5x",
                             "4x/",
                             "4x/150",
                             "4x/ms",
                             "4x/-1ms",
                             "4x/150 ms",
                             " 4x",
                             "4x ",
                             "4x/150ms/",
                             "4x/150msx",
                             "/150ms",
                             "4x150ms",
                             "fast",
                             "4x/99999999999ms",
                             "99999999999x",
                             "OFF"}) {
        EXPECT_FALSE(cdrom::parse_timing(text)) << '"' << text << '"';
    }
}

}  // namespace
