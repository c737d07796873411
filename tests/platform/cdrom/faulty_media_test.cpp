// A faulty drive: the setting's grammar, and what reads of a disc in such
// a drive deliver.

#include "platform/cdrom/faulty_media.h"

#include <gtest/gtest.h>

#include "platform/machine/clock.h"
#include "tests/platform/cdrom/hand_image.h"
#include "tests/support/iso_fixture.h"

namespace {

using cdrom::DriveFault;
using cdrom::kSectorSize;
using cdrom::ReadStatus;
using cdrom_test::PatternMedia;

// The sector count travels as the buffer's size. The buffer comes back whatever the status, so a
// caller has to look at status before it relies on the bytes.
std::vector<uint8_t> read(cdrom::Media& media, uint32_t lba, uint32_t count, ReadStatus& status) {
    std::vector<uint8_t> out(size_t{count} * kSectorSize);
    status = media.read(lba, out);
    return out;
}

// Puts a parsed setting over a 100-sector pattern disc. Slow faults advance the caller's clock on
// later reads, so the clock has to outlive the media. The checks are EXPECT because ASSERT needs a
// function returning void.
std::unique_ptr<cdrom::Media> faulty(const std::string& setting, machine::Clock& clock) {
    std::string error;
    const auto plan = cdrom::parse_faults(setting, error);
    EXPECT_TRUE(plan) << error;
    auto media = cdrom::make_faulty(std::make_unique<PatternMedia>(100), *plan, clock, error);
    EXPECT_NE(media, nullptr) << error;
    return media;
}

TEST(FaultSetting, ParsesEachKindWithItsSectors) {
    std::string error;
    const auto plan = cdrom::parse_faults(
        " deliver 7 for 5 , corrupt \\DIR\\F.DAT+3, fail 10-20, fail 30, slow 250ms, slow 5",
        error);
    ASSERT_TRUE(plan) << error;
    ASSERT_EQ(plan->size(), 6u);
    EXPECT_EQ((*plan)[0].kind, DriveFault::Kind::deliver);
    // The text names the delivered sector first, but the member first holds the sector asked for
    // and second the one given in its place.
    EXPECT_EQ((*plan)[0].first.offset, 5u);
    EXPECT_EQ((*plan)[0].second.offset, 7u);
    EXPECT_EQ((*plan)[1].kind, DriveFault::Kind::corrupt);
    EXPECT_EQ((*plan)[1].first.file, "\\DIR\\F.DAT");
    EXPECT_EQ((*plan)[1].first.offset, 3u);
    EXPECT_EQ((*plan)[2].first.offset, 10u);
    EXPECT_EQ((*plan)[2].second.offset, 20u);
    // A single sector is stored as a range that ends with itself, so 30 stands in second too.
    EXPECT_EQ((*plan)[3].second.offset, 30u);
    EXPECT_EQ((*plan)[4].delay_ms, 250u);
    EXPECT_EQ((*plan)[5].delay_ms, 5u);
    EXPECT_TRUE(cdrom::parse_faults("", error)->empty());
}

TEST(FaultSetting, RefusesWhatItCannotRead) {
    for (const char* bad :
         {"deliver 7", "deliver x for 5", "corrupt", "corrupt -1", "fail 20-10", "fail a-b", "slow",
          "slow fast", "slow 700000", "explode 3", "corrupt 3,, corrupt 4", "corrupt \\"}) {
        // A new string for each case, so a message left from the one before can't satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(cdrom::parse_faults(bad, error)) << bad;
        EXPECT_NE(error.find("fault"), std::string::npos) << bad << ": " << error;
    }
}

TEST(FaultyDrive, DeliversAnotherSectorInPlaceOfTheOneAsked) {
    machine::VirtualClock clock;
    auto media = faulty("deliver 7 for 5", clock);
    ReadStatus status{};
    const auto got = read(*media, 3, 4, status);
    ASSERT_EQ(status, ReadStatus::ok);
    auto expected = PatternMedia::expected(3, 4);
    const auto seven = PatternMedia::expected(7, 1);
    // The read covers sectors 3 to 6, so sector 5 is the third in the buffer and starts at 2 *
    // kSectorSize.
    std::copy(seven.begin(), seven.end(), expected.begin() + 2 * kSectorSize);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(read(*media, 6, 2, status), PatternMedia::expected(6, 2)) << "others as they are";
}

TEST(FaultyDrive, CorruptsEveryWordAfterTheFirst) {
    machine::VirtualClock clock;
    auto media = faulty("corrupt 9", clock);
    ReadStatus status{};
    const auto got = read(*media, 9, 1, status);
    const auto right = PatternMedia::expected(9, 1);
    ASSERT_EQ(status, ReadStatus::ok);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 4, right.begin())) << "first word kept";
    // The ~ works on int, so the cast brings the result back to a byte: byte 4 of sector 9 is 13,
    // 0x0D, and arrives as 0xF2. The status stays ok, so the damage shows in the bytes alone.
    for (size_t i = 4; i < kSectorSize; ++i) {
        ASSERT_EQ(got[i], static_cast<uint8_t>(~right[i])) << "byte " << i;
    }
}

TEST(FaultyDrive, FailsEveryReadThatTouchesTheRange) {
    machine::VirtualClock clock;
    auto media = faulty("fail 10-12", clock);
    struct Case {
        uint32_t lba, count;
        ReadStatus status;
    };
    // Both ends of the range count: 8+2 stops at sector 9 and passes, 8+3 reaches 10, 12+5 starts
    // on the last bad sector, and 13+5 is clear of it.
    for (const Case& c : {Case{8, 2, ReadStatus::ok}, Case{8, 3, ReadStatus::read_fault},
                          Case{11, 1, ReadStatus::read_fault}, Case{12, 5, ReadStatus::read_fault},
                          Case{13, 5, ReadStatus::ok}, Case{99, 2, ReadStatus::past_end}}) {
        ReadStatus status{};
        (void)read(*media, c.lba, c.count, status);
        EXPECT_EQ(status, c.status) << c.lba << "+" << c.count;
    }
}

TEST(FaultyDrive, SlowReadsCostTimeOnTheClock) {
    machine::VirtualClock clock;
    auto media = faulty("slow 40ms", clock);
    ReadStatus status{};
    (void)read(*media, 0, 1, status);
    (void)read(*media, 1, 30, status);
    // The delay is per read, whatever its length: the read of 1 sector and the read of 30 cost 40
    // ms each.
    EXPECT_EQ(clock.now_ms(), 80u);
}

TEST(FaultyDrive, FileSectorsAreFoundOnTheDiscAndAMissingFileIsAnError) {
    testing_support::TempDir dir;
    const auto image = dir.path() / "disc.iso";
    ASSERT_TRUE(testing_support::make_iso(
        testing_support::DiscFiles{{"A/DATA.BIN", std::string(5 * kSectorSize, 'd')}}, image,
        "DISC"));
    machine::VirtualClock clock;
    std::string error;
    auto disc = cdrom::open_iso_image(image, error);
    ASSERT_NE(disc, nullptr) << error;
    std::vector<uint8_t> plain(kSectorSize);
    // The path is matched without regard to case, and +2 counts from 0, so it means the file's
    // third sector.
    const auto plan = cdrom::parse_faults("corrupt \\a\\data.bin+2", error);
    ASSERT_TRUE(plan);
    // The faulty media takes over the disc, so the second half of the test has to open the image
    // anew.
    auto media = cdrom::make_faulty(std::move(disc), *plan, clock, error);
    ASSERT_NE(media, nullptr) << error;
    EXPECT_NE(media->description().find("faulty"), std::string::npos);
    // The third sector of the file is the one of d's that has changed.
    int changed = 0;
    for (uint32_t lba = 16; lba < media->sector_count(); ++lba) {
        ReadStatus status{};
        const auto sector = read(*media, lba, 1, status);
        // The file is found by its content, as its place on the disc isn't known here. Corruption
        // keeps the first four bytes, so byte 0 is still 'd', 0x64, while byte 4 has turned into
        // 0x9B.
        if (sector[0] == 'd' && sector[4] == static_cast<uint8_t>(~'d')) {
            ++changed;
        }
    }
    EXPECT_EQ(changed, 1);

    auto again = cdrom::open_iso_image(image, error);
    // Parsing knows nothing of a disc, so a missing file passes here and is refused by
    // make_faulty, whose error names the path.
    const auto missing = cdrom::parse_faults("fail \\A\\OTHER.BIN", error);
    ASSERT_TRUE(missing);
    EXPECT_EQ(cdrom::make_faulty(std::move(again), *missing, clock, error), nullptr);
    EXPECT_NE(error.find("\\A\\OTHER.BIN"), std::string::npos) << error;
}

}  // namespace
