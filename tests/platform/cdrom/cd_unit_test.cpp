// One CD-ROM drive: disc changes, reads without a disc, the speed model.

#include "platform/cdrom/cd_unit.h"

#include <gtest/gtest.h>

#include "platform/machine/clock.h"
#include "tests/platform/cdrom/hand_image.h"

namespace {

using cdrom::CdUnit;
using cdrom::kSectorSize;
using cdrom::ReadStatus;
using cdrom::Timing;
using cdrom_test::PatternMedia;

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
    unit.insert(std::make_unique<PatternMedia>(20));
    EXPECT_EQ(unit.change_count(), 4u);
    EXPECT_EQ(unit.media()->sector_count(), 20u);
}

TEST(CdUnit, ReadWithoutDisc) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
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

    EXPECT_EQ(unit.read(99, buffer), ReadStatus::past_end);
    EXPECT_EQ(unit.read(100, buffer), ReadStatus::past_end);
    EXPECT_EQ(unit.sectors_read(), 3u);
}

TEST(CdUnit, FourSpeedDriveCostsTime) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(2000));
    unit.set_timing({600, 150});
    auto buffer = sectors(300);  // 600 KB: a second at 4x

    ASSERT_EQ(unit.read(100, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), 150u + 1000u) << "seek, then a second of transfer";

    // Where the last read ended: no seek.
    ASSERT_EQ(unit.read(400, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), 1150u + 1000u);

    // Back to the start: a seek again.
    ASSERT_EQ(unit.read(100, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), 2150u + 1150u);
}

TEST(CdUnit, ManySmallSequentialReadsCostWhatOneLargeReadDoes) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(2000));
    unit.set_timing({600, 150});
    auto buffer = sectors(1);
    for (uint32_t lba = 0; lba < 300; ++lba) {
        ASSERT_EQ(unit.read(lba, buffer), ReadStatus::ok);
    }
    EXPECT_EQ(clock.now_ms(), 150u + 1000u);
    EXPECT_EQ(unit.sectors_read(), 300u);
}

TEST(CdUnit, FailedReadCostsNothingAndLeavesTheHead) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(1000));
    unit.set_timing({600, 150});
    auto buffer = sectors(300);
    ASSERT_EQ(unit.read(0, buffer), ReadStatus::ok);
    const uint32_t after_first = clock.now_ms();
    EXPECT_EQ(unit.read(999, buffer), ReadStatus::past_end);
    EXPECT_EQ(clock.now_ms(), after_first);
    ASSERT_EQ(unit.read(300, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), after_first + 1000u) << "still sequential";
}

TEST(CdUnit, NewDiscSeeksFirst) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(1000));
    unit.set_timing({600, 150});
    auto buffer = sectors(300);
    ASSERT_EQ(unit.read(0, buffer), ReadStatus::ok);
    unit.insert(std::make_unique<PatternMedia>(1000));
    const uint32_t before = clock.now_ms();
    ASSERT_EQ(unit.read(300, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), before + 1150u);
}

TEST(CdUnit, TimingOffCostsNothing) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(1000));
    unit.set_timing(*cdrom::parse_timing("off"));
    auto buffer = sectors(300);
    ASSERT_EQ(unit.read(500, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), 0u);
}

TEST(CdUnit, SingleSpeedWithoutSeek) {
    machine::VirtualClock clock;
    CdUnit unit(clock);
    unit.insert(std::make_unique<PatternMedia>(1000));
    unit.set_timing(*cdrom::parse_timing("1x/0ms"));
    auto buffer = sectors(75);  // 150 KB: a second at 1x
    ASSERT_EQ(unit.read(500, buffer), ReadStatus::ok);
    EXPECT_EQ(clock.now_ms(), 1000u);
}

TEST(ParseTiming, GoodTexts) {
    struct Case {
        const char* text;
        uint32_t rate;
        uint32_t seek;
    };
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
