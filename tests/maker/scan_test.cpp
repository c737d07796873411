// The scan of a slot directory read from the acceleration file: which
// dwords become Seeklog entries, in which order, and where the scan ends.

#include <string>
#include <vector>

#include "tests/maker/maker_fixture.h"

namespace maker_test {
namespace {

// Runs the maker on a hand-built slot directory and compares the Seeklog it writes with a list of
// expected sectors. Most tests go through one helper that writes the directory, starts a manual
// run and reads the output back; the others do these steps themselves, to damage the file or to
// give a slot count that differs from the one it was written with. Each dword carries its tag in
// the top byte and its sector in the low 24 bits. Runs in one test share the same input and output
// names, so a result must be read before the next run.
class MakerScanTest : public MakerTest {
  protected:
    Seeklog scan(uint32_t slots, const std::vector<uint32_t>& dwords, int32_t tag) {
        write_directory(kScanFile, slots, dwords);
        make("manual Scan " + std::string(kScanFile) + " " + kOutput + " " + std::to_string(slots) +
             " " + std::to_string(tag));
        return read_seeklog();
    }
};

TEST_F(MakerScanTest, AGroupOfOneTagGivesItsSectorsInOrderButNeverDwordZero) {
    // Dword 0 looks like an entry of tag 5 (sector 99), but it is the
    // driver's own.
    std::vector<uint32_t> dwords = {entry(5, 99)};
    std::vector<uint32_t> expected;
    // 100 to 226 makes 127 sectors, which fill dwords 1 to 127: one whole group, ending just
    // before the marker at 128.
    for (uint32_t sector = 100; sector <= 226; ++sector) {
        dwords.push_back(entry(5, sector));
        expected.push_back(sector);
    }
    const Seeklog log = scan(127, dwords, 5);
    ASSERT_TRUE(log.exists);
    EXPECT_EQ(log.reserved, 0);
    // The title is padded with spaces to 32 characters, here 4 + 28.
    EXPECT_EQ(log.title, "Scan" + std::string(28, ' '));
    EXPECT_EQ(log.sectors, expected);
    EXPECT_EQ(log.bytes.size(), 34u + 127 * 3);
}

TEST_F(MakerScanTest, ThousandsOfSectorsAreAllWrittenInDirectoryOrder) {
    // Sectors are written in blocks: these fill several, the last in part.
    constexpr uint32_t kGroups = 41;
    std::vector<uint32_t> dwords;
    std::vector<uint32_t> expected;
    for (uint32_t g = 0; g < kGroups; ++g) {
        // A later marker must not be zero, which would end the directory; its value is otherwise
        // free.
        dwords.push_back(g == 0 ? 1 : 0x12345678);
        for (uint32_t k = 0; k < 127; ++k) {
            // Sectors above 65535 need the third byte, and the step of 1000 between groups makes a
            // skipped or repeated group show.
            const uint32_t sector = 70000 + g * 1000 + k;
            // Every fifth slot holds another disc's sector.
            const bool other = k % 5 == 4;
            dwords.push_back(entry(other ? 6 : 5, sector));
            if (!other) {
                expected.push_back(sector);
            }
        }
    }
    // The slot count leaves out the markers: 41 groups give 5207 slots in 5248 dwords.
    const Seeklog log = scan(kGroups * 127, dwords, 5);
    // Of each group's 127 slots 25 are the other disc's, so 41 * 102 = 4182 sectors remain.
    ASSERT_GT(expected.size(), 4096u);
    EXPECT_EQ(log.sectors, expected);
    EXPECT_EQ(log.bytes.size(), 34 + 3 * expected.size());
}

TEST_F(MakerScanTest, AnEntryIsWrittenAsItsLowThreeBytesForItsTagOnly) {
    const std::vector<uint32_t> dwords = {1, 0x05ABCDEF};
    const Seeklog five = scan(1, dwords, 5);
    ASSERT_EQ(five.bytes.size(), 37u);
    EXPECT_EQ(std::vector<uint8_t>(five.bytes.begin() + 34, five.bytes.end()),
              (std::vector<uint8_t>{0xEF, 0xCD, 0xAB}));
    // The same directory holds nothing for tag 6, so only the 34-byte header is left and the first
    // run's three bytes are gone.
    const Seeklog six = scan(1, dwords, 6);
    EXPECT_EQ(six.bytes.size(), 34u);
}

TEST_F(MakerScanTest, WhichEntriesAreTaken) {
    struct Case {
        const char* what;
        uint32_t slots;
        std::vector<uint32_t> dwords;
        int32_t tag;
        std::vector<uint32_t> sectors;
    };
    std::vector<uint32_t> two_groups(1, 1);
    for (uint32_t i = 0; i < 127; ++i) {
        // Sector 0 is harmless here, because tag 6 keeps the dword from being zero.
        two_groups.push_back(entry(6, i));
    }
    // Index 128 is a marker however much it looks like an entry.
    two_groups.push_back(entry(5, 999));
    // Index 129 is slot 128, since two markers come before the last two entries; hence 129 slots
    // for 131 dwords.
    two_groups.push_back(entry(5, 1000));
    two_groups.push_back(entry(6, 1001));

    const Case cases[] = {
        {"empty slots are passed over",
         4,
         {1, kEmpty, entry(5, 7), kEmpty, entry(5, 8)},
         5,
         {7, 8}},
        {"other tags are left out, the order kept",
         5,
         {1, entry(5, 30), entry(6, 31), entry(5, 32), entry(7, 33), entry(5, 29)},
         5,
         {30, 32, 29}},
        {"a zero dword ends the directory",
         4,
         {1, entry(5, 1), 0, entry(5, 2), entry(5, 3)},
         5,
         {1}},
        {"the markers at multiples of 128 are no entries", 129, two_groups, 5, {1000}},
        {"tag 255 is a tag, an empty slot is not",
         3,
         {1, kEmpty, entry(255, 12), entry(5, 13)},
         255,
         {12}},
        {"the high 8 bits of the sector are the tag's",
         2,
         {1, 0x05FFFFFF, 0x06000001},
         5,
         {0xFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Seeklog log = scan(c.slots, c.dwords, c.tag);
        EXPECT_EQ(log.sectors, c.sectors);
        EXPECT_EQ((log.bytes.size() - 34) % 3, 0u);
    }
}

TEST_F(MakerScanTest, TheScanStopsAtTheSlotCountGiven) {
    // More entries follow than the slot count says there are.
    const std::vector<uint32_t> dwords = {1, entry(5, 1), entry(5, 2), entry(5, 3), entry(5, 4)};
    EXPECT_EQ(scan(2, dwords, 5).sectors, (std::vector<uint32_t>{1, 2}));
}

TEST_F(MakerScanTest, ADirectoryCutShortKeepsWhatCameBeforeTheCut) {
    write_directory(kScanFile, 3, {1, entry(5, 10), entry(5, 11)});
    // The last dword loses two of its bytes.
    const auto file = host_path(kScanFile);
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2);
    // Asking for 3 slots makes the end of the file, not the count, stop the scan.
    make(std::string("manual Cut ") + kScanFile + " " + kOutput + " 3 5");
    EXPECT_EQ(read_seeklog().sectors, std::vector<uint32_t>{10});
}

TEST_F(MakerScanTest, NoSlotsMakesAnEmptySeeklogAndEnds) {
    write_directory(kScanFile, 2, {1, entry(5, 10), entry(5, 11)});
    // The directory holds two entries of tag 5, so only the count can keep them out.
    for (const char* n : {"0", "-3"}) {
        SCOPED_TRACE(n);
        make(std::string("manual None ") + kScanFile + " " + kOutput + " " + n + " 5");
        const Seeklog log = read_seeklog();
        ASSERT_TRUE(log.exists);
        EXPECT_EQ(log.bytes.size(), 34u);
    }
}

TEST_F(MakerScanTest, AZeroDwordIsNoSectorEvenForTagZero) {
    // 256 leaves tag 0: the end of the directory has that top byte too.
    EXPECT_TRUE(scan(3, {1, entry(0, 5), 0, entry(0, 6)}, 256).sectors == std::vector<uint32_t>{5});
}

TEST_F(MakerScanTest, ADirectoryPastTheEndOfTheFileIsEmpty) {
    write_directory(kScanFile, 3, {1, entry(5, 10)});
    // Dword 1 would match tag 5, but the slot count also decides where the directory is looked
    // for, and 500 puts that beyond a file written for 3.
    make(std::string("manual Past ") + kScanFile + " " + kOutput + " 500 5");
    const Seeklog log = read_seeklog();
    ASSERT_TRUE(log.exists);
    EXPECT_TRUE(log.sectors.empty());
}

}  // namespace
}  // namespace maker_test
