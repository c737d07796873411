// The ISO 9660 reader: real images made with xorriso, and hand-built ones
// where exact bytes matter.

#include "platform/cdrom/iso9660.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <random>

#include "platform/cdrom/media.h"
#include "tests/platform/cdrom/hand_image.h"
#include "tests/support/case_names.h"
#include "tests/support/iso_fixture.h"

namespace {

namespace iso = cdrom::iso9660;
using cdrom::kSectorSize;
using cdrom::ReadStatus;
using cdrom_test::HandImage;
using cdrom_test::kDirectoryFlag;
using cdrom_test::kHiddenFlag;
using cdrom_test::Record;
using testing_support::TempDir;

// A disc image on the host, read the way the machine's drive reads it.
struct RealDisc {
    std::unique_ptr<cdrom::Media> media;
    uint64_t sectors_asked = 0;

    // The reader holds a pointer to this RealDisc, not a copy of it, so the disc must outlive the
    // reader and must not be moved away while the reader is in use.
    iso::SectorReader reader() {
        return [this](uint32_t lba, std::span<uint8_t> out) {
            sectors_asked += out.size() / kSectorSize;
            return media->read(lba, out);
        };
    }
};

// EXPECT does not stop the test, and a failed open still returns a RealDisc with null media.
// Callers therefore assert on media before they read.
RealDisc open_disc(const std::filesystem::path& image) {
    std::string error;
    RealDisc disc{cdrom::open_iso_image(image, error)};
    EXPECT_NE(disc.media, nullptr) << error;
    return disc;
}

// Keeps the order of the listing, so the tests that compare names also check the order in which
// records come off the disc.
std::vector<std::string> names(const std::vector<iso::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.name);
    }
    return out;
}

// Reads a file's extent and cuts it to the file's size.
std::string read_extent(const iso::SectorReader& read, const iso::Entry& entry) {
    // Rounds the size up to whole sectors, since a reader serves nothing smaller: 16 bytes become
    // 2048, and 307,323 bytes become 151 sectors. A size of 0 stays 0, and then the loop below
    // reads nothing.
    std::vector<uint8_t> bytes((size_t{entry.size} + kSectorSize - 1) / kSectorSize * kSectorSize);
    for (size_t s = 0; s * kSectorSize < bytes.size(); ++s) {
        EXPECT_EQ(read(entry.lba + static_cast<uint32_t>(s),
                       std::span(bytes).subspan(s * kSectorSize, kSectorSize)),
                  ReadStatus::ok);
    }
    return {bytes.begin(), bytes.begin() + entry.size};
}

// A path that isn't there is no error: find_path answers ok and leaves found empty. An empty
// result here means "not on the disc", while a failing read shows up as a failed expectation.
std::optional<iso::Entry> lookup(const iso::SectorReader& read, const iso::Volume& volume,
                                 std::string_view path) {
    std::optional<iso::Entry> found;
    EXPECT_EQ(iso::find_path(read, volume, path, found), ReadStatus::ok) << path;
    return found;
}

// The year since 1980 goes in the top 7 bits, the month in the next 4, the day in the low 5.
// 2024-05-06 gives 44 << 9 | 5 << 5 | 6 = 0x58A6.
constexpr uint16_t dos_date(int year, int month, int day) {
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}
// Five bits are left for the seconds, so they are stored in steps of two: 07:08:10 gives 7 << 11 |
// 8 << 5 | 5 = 0x3905, and 59 seconds become 29, which reads back as 58.
constexpr uint16_t dos_time(int hour, int minute, int second) {
    return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

// ---------------------------------------------------------------- real discs

TEST(Iso9660Real, VolumeLabelAsRecorded) {
    TempDir temp;
    // Lower case and a blank are in the list because a label has to come back as it was written,
    // neither folded to upper case nor cut at the blank.
    for (const std::string label : {"OVIRA95", "demo disc", "lower"}) {
        const auto image = temp.path() / (label + ".iso");
        ASSERT_TRUE(testing_support::make_iso(testing_support::DiscFiles{{"README.TXT", "hello"}},
                                              image, label));
        RealDisc disc = open_disc(image);
        ASSERT_NE(disc.media, nullptr);
        iso::Volume volume;
        ASSERT_EQ(iso::read_volume(disc.reader(), volume), ReadStatus::ok) << label;
        EXPECT_EQ(volume.label, label);
        EXPECT_EQ(volume.volume_sectors, disc.media->sector_count());
        // The volume descriptors start at sector 16, so a root directory must lie after it and
        // before the end of the volume.
        EXPECT_GT(volume.root_lba, 16u);
        EXPECT_LT(volume.root_lba, volume.volume_sectors);
        EXPECT_EQ(volume.root_size % kSectorSize, 0u);
        EXPECT_GT(volume.root_size, 0u);
    }
}

// Builds a small tree, turns it into an image and reads its volume anew for each test. read_
// points at disc_, so disc_ is declared first: members are destroyed in reverse order, and the
// reader goes before the disc it uses.
class Iso9660Tree : public ::testing::Test {
  protected:
    void SetUp() override {
        // A file of many sectors whose every byte tells where it is.
        std::mt19937 random(95);
        // Not a multiple of the sector size, so that the last sector is used in part: 150 full
        // sectors and 123 bytes. The fixed seed gives the same bytes in each run.
        big_.resize(300 * 1024 + 123);
        for (char& c : big_) {
            c = static_cast<char>(random());
        }
        const auto tree = temp_.path() / "tree";
        testing_support::write_file(tree / "README.TXT", "Read me first.\r\n");
        testing_support::write_file(tree / "NOTES", "no extension");
        testing_support::write_file(tree / "SETUP/BIG.DAT", big_);
        testing_support::write_file(tree / "SETUP/DISK1/INFO.INI", "[disk]\r\nnumber=1\r\n");
        // An empty file and, below, an empty directory: a size of 0 and a directory with nothing
        // but its dot records are the edge cases of lookup and listing.
        testing_support::write_file(tree / "SETUP/DISK1/EMPTY.TXT", "");
        std::filesystem::create_directories(tree / "SETUP/DISK2");
        // 2024-05-06 07:08:10 UTC; xorriso records it in GMT.
        const timespec times[2] = {{1714979290, 0}, {1714979290, 0}};
        // Must come after the file is written, as writing sets the time anew, and before the image
        // is made, as the image takes over the time it finds.
        ASSERT_EQ(::utimensat(AT_FDCWD, (tree / "README.TXT").c_str(), times, 0), 0);
        image_ = temp_.path() / "tree.iso";
        ASSERT_TRUE(testing_support::make_iso(tree, image_, "OVIRA95"));
        disc_ = open_disc(image_);
        ASSERT_NE(disc_.media, nullptr);
        read_ = disc_.reader();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use volume_
        // without checking it again.
        ASSERT_EQ(iso::read_volume(read_, volume_), ReadStatus::ok);
    }

    TempDir temp_;
    std::string big_;
    std::filesystem::path image_;
    RealDisc disc_;
    iso::SectorReader read_;
    iso::Volume volume_;
};

TEST_F(Iso9660Tree, ListsTheRootWithoutDotRecords) {
    std::vector<iso::Entry> entries;
    ASSERT_EQ(iso::list_directory(read_, volume_.root_lba, volume_.root_size, entries),
              ReadStatus::ok);
    // The dot records are on the disc but are left out of the listing. The names come without a
    // version and in the order of the directory.
    EXPECT_EQ(names(entries), (std::vector<std::string>{"NOTES", "README.TXT", "SETUP"}));
    for (const auto& entry : entries) {
        EXPECT_EQ(entry.directory, entry.name == "SETUP") << entry.name;
        EXPECT_FALSE(entry.hidden) << entry.name;
    }
}

TEST_F(Iso9660Tree, NestedDirectories) {
    const auto setup = lookup(read_, volume_, "SETUP");
    ASSERT_TRUE(setup);
    EXPECT_TRUE(setup->directory);
    std::vector<iso::Entry> entries;
    // The same vector serves all three listings in this test. list_directory must replace what it
    // holds, not append to it, or the lists below would carry names from the one before.
    ASSERT_EQ(iso::list_directory(read_, setup->lba, setup->size, entries), ReadStatus::ok);
    EXPECT_EQ(names(entries), (std::vector<std::string>{"BIG.DAT", "DISK1", "DISK2"}));

    const auto disk1 = lookup(read_, volume_, "SETUP\\DISK1");
    ASSERT_TRUE(disk1);
    ASSERT_EQ(iso::list_directory(read_, disk1->lba, disk1->size, entries), ReadStatus::ok);
    EXPECT_EQ(names(entries), (std::vector<std::string>{"EMPTY.TXT", "INFO.INI"}));

    const auto disk2 = lookup(read_, volume_, "SETUP\\DISK2");
    ASSERT_TRUE(disk2);
    EXPECT_TRUE(disk2->directory);
    ASSERT_EQ(iso::list_directory(read_, disk2->lba, disk2->size, entries), ReadStatus::ok);
    EXPECT_TRUE(entries.empty());
}

TEST_F(Iso9660Tree, FileExtentsAndSizes) {
    const auto readme = lookup(read_, volume_, "README.TXT");
    ASSERT_TRUE(readme);
    EXPECT_FALSE(readme->directory);
    // Fourteen characters of text and the two of the line end.
    EXPECT_EQ(readme->size, 16u);
    EXPECT_LT(readme->lba, volume_.volume_sectors);
    EXPECT_EQ(read_extent(read_, *readme), "Read me first.\r\n");
    // The file's time, set in SetUp, has even seconds, so the two-second steps of the DOS form
    // lose nothing and the comparison is exact.
    EXPECT_EQ(readme->dos_date, dos_date(2024, 5, 6));
    EXPECT_EQ(readme->dos_time, dos_time(7, 8, 10));

    const auto info = lookup(read_, volume_, "SETUP\\DISK1\\INFO.INI");
    ASSERT_TRUE(info);
    EXPECT_EQ(read_extent(read_, *info), "[disk]\r\nnumber=1\r\n");

    const auto empty = lookup(read_, volume_, "SETUP\\DISK1\\EMPTY.TXT");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size, 0u);

    const auto notes = lookup(read_, volume_, "NOTES");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->name, "NOTES");
    EXPECT_EQ(read_extent(read_, *notes), "no extension");
}

TEST_F(Iso9660Tree, FileOfManySectorsReadsBackIntact) {
    const auto big = lookup(read_, volume_, "SETUP\\BIG.DAT");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size, big_.size());
    // The sum is made in 64 bits, so that a wrong, very large lba can't wrap round and pass as a
    // small one.
    EXPECT_LE(uint64_t{big->lba} + big->size / kSectorSize, volume_.volume_sectors);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings of 300 KB when they
    // differ.
    EXPECT_TRUE(read_extent(read_, *big) == big_);
}

TEST_F(Iso9660Tree, LookupIgnoresCaseAndTakesEitherSlash) {
    const auto exact = lookup(read_, volume_, "SETUP\\DISK1\\INFO.INI");
    ASSERT_TRUE(exact);
    // Leading, doubled and trailing separators are skipped, and both kinds may stand in one path.
    // The name that comes back is the one on the disc, not the spelling asked for.
    for (const std::string_view path :
         {"setup\\disk1\\info.ini", "Setup/Disk1/Info.Ini", "\\SETUP\\DISK1\\INFO.INI",
          "/setup//disk1/info.ini", "SETUP\\DISK1\\INFO.INI\\"}) {
        const auto found = lookup(read_, volume_, path);
        ASSERT_TRUE(found) << path;
        EXPECT_EQ(found->lba, exact->lba) << path;
        EXPECT_EQ(found->name, "INFO.INI") << path;
    }
}

TEST_F(Iso9660Tree, RootForEmptyPathOrBackslash) {
    for (const std::string_view path : {"", "\\", "/"}) {
        const auto root = lookup(read_, volume_, path);
        ASSERT_TRUE(root) << path;
        // The root has no name to look up, so its entry is made from the volume: the extent must
        // be the one the volume descriptor gave.
        EXPECT_TRUE(root->directory);
        EXPECT_EQ(root->lba, volume_.root_lba);
        EXPECT_EQ(root->size, volume_.root_size);
    }
}

TEST_F(Iso9660Tree, MissingComponentFindsNothing) {
    // Besides plain missing names, these try a path that goes on through a file, names that are
    // the beginning of a longer one, and a name with its version, which is not part of the name to
    // look up.
    for (const std::string_view path :
         {"NOPE.TXT", "SETUP\\NOPE\\INFO.INI", "SETUP\\DISK1\\NOPE.INI", "README.TXT\\X",
          "README.TX", "README.TXT;1", "README", "SETUP\\DISK3"}) {
        // Filled beforehand, so that the check below shows that find_path clears the result and
        // doesn't just leave it alone.
        std::optional<iso::Entry> found = iso::Entry{};
        EXPECT_EQ(iso::find_path(read_, volume_, path, found), ReadStatus::ok) << path;
        EXPECT_FALSE(found) << path;
    }
}

TEST_F(Iso9660Tree, ReadsComeThroughTheCallbackAFewSectorsAtATime) {
    uint64_t largest = 0;
    // Stands between the ISO reader and the disc: it notes the largest request and passes the call
    // on, so the results are those of the real image.
    const iso::SectorReader counting = [&](uint32_t lba, std::span<uint8_t> out) {
        largest = std::max<uint64_t>(largest, out.size() / kSectorSize);
        return read_(lba, out);
    };
    iso::Volume volume;
    ASSERT_EQ(iso::read_volume(counting, volume), ReadStatus::ok);
    std::optional<iso::Entry> found;
    ASSERT_EQ(iso::find_path(counting, volume, "SETUP\\DISK1\\INFO.INI", found), ReadStatus::ok);
    EXPECT_TRUE(found);
    // Shows that the callback was used at all. Without it, the upper limit below would also hold
    // for a reader that asked for nothing.
    EXPECT_GE(largest, 1u);
    EXPECT_LE(largest, 16u);
}

TEST(Iso9660Real, ErrorsOfTheReaderPassThrough) {
    for (const ReadStatus status : {ReadStatus::no_disc, ReadStatus::read_fault}) {
        // Fails whatever it is asked. The status has to come back unchanged from all three calls,
        // so a caller can tell an empty drive from a bad sector.
        const iso::SectorReader failing = [status](uint32_t, std::span<uint8_t>) { return status; };
        iso::Volume volume;
        EXPECT_EQ(iso::read_volume(failing, volume), status);
        std::vector<iso::Entry> entries;
        EXPECT_EQ(iso::list_directory(failing, 20, kSectorSize, entries), status);
        std::optional<iso::Entry> found;
        // read_volume has failed and gave no root, so one is filled in by hand. find_path then has
        // a directory to read and meets the failing reader.
        volume.root_lba = 20;
        volume.root_size = kSectorSize;
        EXPECT_EQ(iso::find_path(failing, volume, "A", found), status);
    }
}

// ---------------------------------------------------------------- hand-built

// Root at 20 (one sector): README.TXT;1 (lba 30, 5 bytes), SUB (21),
// NOTES.;1, HIDDEN.SYS;1 (existence flag set); SUB at 21 holds FILE.DAT;1.
HandImage small_disc() {
    // Sectors not written stay zero, so just README.TXT has content. The image is returned by
    // value, and each test can break its own copy. Sector 16 holds the primary descriptor, 17 the
    // terminator, 18 and 19 are free.
    HandImage image(40);
    image.standard("HAND", 20, kSectorSize);
    auto root = image.dots(20, kSectorSize, 20, kSectorSize);
    // The records are put in an order that isn't sorted, with HIDDEN.SYS last. A reader that
    // sorted the names would fail the listing test.
    root.push_back({"NOTES.;1", 31, 3});
    root.push_back({"README.TXT;1", 30, 5});
    root.push_back({"SUB", 21, kSectorSize, kDirectoryFlag});
    root.push_back({"HIDDEN.SYS;1", 32, 7, kHiddenFlag});
    image.records(20, 0, root);
    auto sub = image.dots(21, kSectorSize, 20, kSectorSize);
    // Two sectors long, 33 and 34, so the extent still lies on the disc of 40.
    sub.push_back({"FILE.DAT;1", 33, 4096});
    image.records(21, 0, sub);
    std::memcpy(image.at(30), "hello", 5);
    return image;
}

TEST(Iso9660Hand, ReadsAHandBuiltDisc) {
    // Not const, because reader() counts the sectors asked for in the image. Readers point back at
    // the image, so it has to outlive them.
    HandImage image = small_disc();
    iso::Volume volume;
    ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
    EXPECT_EQ(volume.label, "HAND");
    EXPECT_EQ(volume.volume_sectors, 40u);
    EXPECT_EQ(volume.root_lba, 20u);
    EXPECT_EQ(volume.root_size, kSectorSize);

    std::vector<iso::Entry> entries;
    ASSERT_EQ(iso::list_directory(image.reader(), 20, kSectorSize, entries), ReadStatus::ok);
    // ASSERT, because the checks below pick entries by their place in this list.
    ASSERT_EQ(names(entries),
              (std::vector<std::string>{"NOTES", "README.TXT", "SUB", "HIDDEN.SYS"}));
    EXPECT_EQ(entries[1].lba, 30u);
    EXPECT_EQ(entries[1].size, 5u);
    EXPECT_FALSE(entries[1].directory);
    EXPECT_TRUE(entries[2].directory);
    // A hidden file is listed like the others and merely marked; leaving it out is up to the
    // caller.
    EXPECT_TRUE(entries[3].hidden);
    EXPECT_FALSE(entries[0].hidden);

    const auto file = lookup(image.reader(), volume, "sub\\file.dat");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->lba, 33u);
    EXPECT_EQ(file->size, 4096u);
}

TEST(Iso9660Hand, LabelKeepsInnerBlanksAndDropsTrailingOnes) {
    HandImage image = small_disc();
    // Writes the descriptor in sector 16 again with a new label, which primary() pads with blanks
    // to 32 bytes. Those trailing blanks must go, the two inside must stay.
    image.primary(16, "MY  DISC", 20, kSectorSize);
    iso::Volume volume;
    ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
    EXPECT_EQ(volume.label, "MY  DISC");
    std::memset(image.at(16, 40), 0, 32);  // a label of zeros is no label
    ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
    EXPECT_EQ(volume.label, "");
}

TEST(Iso9660Hand, PrimaryDescriptorAfterOthers) {
    HandImage image = small_disc();
    // This changes just the first seven bytes, so the label HAND and the root record are still in
    // sector 16. The result THIRD shows that the reader goes by the descriptor's type and not by
    // what else the sector holds.
    image.descriptor(16, 0);  // a boot record
    image.descriptor(17, 2);  // a supplementary descriptor
    image.primary(18, "THIRD", 20, kSectorSize);
    // Sector 19 is the last one free before the root directory at 20, so the set of descriptors
    // can't grow here without moving the root.
    image.descriptor(19, 255);
    iso::Volume volume;
    ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
    EXPECT_EQ(volume.label, "THIRD");
}

TEST(Iso9660Hand, NamesLoseVersionAndLoneDot) {
    HandImage image(30);
    image.standard("N", 20, kSectorSize);
    // The directory has no dot records here, and the first record is listed all the same: the
    // reader must not drop two records by their position.
    image.records(20, 0,
                  {{"A.B;1", 25, 1},
                   {"NOEXT.;1", 25, 1},
                   {"PLAIN", 25, 1},
                   {"DIR.X", 21, 0, 2},
                   {"V.TXT;12", 25, 1}});
    std::vector<iso::Entry> entries;
    ASSERT_EQ(iso::list_directory(image.reader(), 20, kSectorSize, entries), ReadStatus::ok);
    EXPECT_EQ(names(entries),
              (std::vector<std::string>{"A.B", "NOEXT", "PLAIN", "DIR.X", "V.TXT"}));
}

TEST(Iso9660Hand, ExtendedAttributesComeBeforeTheData) {
    HandImage image(30);
    image.standard("X", 20, kSectorSize);
    Record record{"EA.TXT;1", 24, 10};
    // The extent starts with two sectors of extended attributes, so the entry's lba must be where
    // the data begins: 24 + 2 = 26.
    record.extended_length = 2;
    image.records(20, 0, {record});
    std::vector<iso::Entry> entries;
    ASSERT_EQ(iso::list_directory(image.reader(), 20, kSectorSize, entries), ReadStatus::ok);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].lba, 26u);
}

TEST(Iso9660Hand, RecordingDatesToDosForm) {
    struct Case {
        cdrom_test::RecordedTime recorded;
        uint16_t date;
        uint16_t time;
    };
    // Years count from 1900, so 207 is 2107, the last year the DOS form can hold. The second case
    // has a GMT offset of 4 and keeps its local time of 23:59, so the offset isn't applied; its 59
    // seconds become 58.
    const Case cases[] = {
        {{124, 5, 6, 7, 8, 10, 0}, dos_date(2024, 5, 6), dos_time(7, 8, 10)},
        {{95, 8, 24, 23, 59, 59, 4}, dos_date(1995, 8, 24), dos_time(23, 59, 58)},
        {{80, 1, 1, 0, 0, 0, 0}, dos_date(1980, 1, 1), 0},
        {{207, 12, 31, 23, 59, 58, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        // Before DOS's epoch: its first day. After its end: its last second.
        {{79, 12, 31, 23, 59, 59, 0}, dos_date(1980, 1, 1), 0},
        {{255, 6, 1, 12, 0, 0, 0}, dos_date(2107, 12, 31), dos_time(23, 59, 58)},
        // Not a date at all (an unrecorded time is all zeros).
        {{0, 0, 0, 0, 0, 0, 0}, 0, 0},
        {{100, 13, 1, 0, 0, 0, 0}, 0, 0},
        {{100, 1, 32, 0, 0, 0, 0}, 0, 0},
        {{100, 1, 1, 24, 0, 0, 0}, 0, 0},
        {{100, 1, 1, 0, 60, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        HandImage image(30);
        image.standard("D", 20, kSectorSize);
        Record record{"F;1", 25, 1};
        record.recorded = c.recorded;
        image.records(20, 0, {record});
        std::vector<iso::Entry> entries;
        ASSERT_EQ(iso::list_directory(image.reader(), 20, kSectorSize, entries), ReadStatus::ok);
        ASSERT_EQ(entries.size(), 1u);
        // The casts to int make the message show numbers; a uint8_t would be printed as a
        // character.
        EXPECT_EQ(entries[0].dos_date, c.date) << int{c.recorded[0]} << "-" << int{c.recorded[1]};
        EXPECT_EQ(entries[0].dos_time, c.time) << int{c.recorded[0]} << "-" << int{c.recorded[1]};
    }
}

TEST(Iso9660Hand, ZeroLengthSkipsToTheNextSector) {
    // A directory of three sectors: records fill what fits, the rest of a
    // sector is zeros, and the next record starts the next sector.
    HandImage image(40);
    const uint32_t size = 3 * kSectorSize;
    image.standard("S", 20, size);
    // The two dot records take 34 bytes each, FILE0 to FILE9 44 each and the later ones 46. The
    // first sector holds 68 + 440 + 33 * 46 = 2026 bytes, up to FILE42; the next record doesn't
    // fit in the remaining 22.
    std::vector<Record> first = image.dots(20, size, 20, size);
    for (int i = 0; i < 60; ++i) {
        first.push_back({"FILE" + std::to_string(i) + ".TXT;1", 30, 1});
    }
    std::vector<Record> all;
    size_t offset = 0;
    uint32_t lba = 20;
    for (const Record& record : first) {
        // A record may not cross from one sector into the next, so one that doesn't fit moves on
        // as a whole and leaves zeros behind it.
        if (offset + HandImage::record_length(record) > kSectorSize) {
            ++lba;
            offset = 0;
        }
        offset += HandImage::write_record(image.at(lba, offset), record);
    }
    // Guards the layout: had the records spilled into sector 22, the line below would write over
    // them.
    ASSERT_EQ(lba, 21u);  // sixty records need two sectors
    // Stands alone in the third sector. It is found only if the reader takes the zero length in
    // sector 21 as the end of that sector and not of the directory.
    image.records(22, 0, {{"LAST.TXT;1", 30, 1}});
    std::vector<iso::Entry> entries;
    ASSERT_EQ(iso::list_directory(image.reader(), 20, size, entries), ReadStatus::ok);
    ASSERT_EQ(entries.size(), 61u);
    EXPECT_EQ(entries.front().name, "FILE0.TXT");
    EXPECT_EQ(entries[59].name, "FILE59.TXT");
    EXPECT_EQ(entries.back().name, "LAST.TXT");
    // One request for each of the three sectors. This has to be checked before the calls below add
    // to the count.
    EXPECT_EQ(image.sectors_asked(), 3u);

    iso::Volume volume;
    ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
    EXPECT_TRUE(lookup(image.reader(), volume, "last.txt"));
    EXPECT_TRUE(lookup(image.reader(), volume, "file59.txt"));
}

TEST(Iso9660Hand, EmptyDirectory) {
    HandImage image(30);
    image.standard("E", 20, 0);
    // Starts with one entry, so that the empty list below shows that the call clears it.
    std::vector<iso::Entry> entries{iso::Entry{}};
    ASSERT_EQ(iso::list_directory(image.reader(), 20, 0, entries), ReadStatus::ok);
    EXPECT_TRUE(entries.empty());
}

// ---------------------------------------------------------------- malformed

// A disc whose volume descriptors a case breaks: the volume is not read,
// and the reader gives up within a few sectors even when the descriptors
// never end.
struct BrokenVolume {
    const char* name;
    // A plain function pointer, so the lambdas of the cases must not capture anything. The image
    // is built when the test runs, not when the cases are listed.
    HandImage (*make)();
    uint32_t most_sectors_asked = 0;  // 0: not counted
};

class Iso9660MalformedVolume : public ::testing::TestWithParam<BrokenVolume> {};

TEST_P(Iso9660MalformedVolume, IsAReadFault) {
    HandImage image = GetParam().make();
    iso::Volume volume;
    // Whatever is wrong with the descriptors, the answer is read_fault, even where the image
    // itself answers past_end. The caller sees one kind of error for a disc that can't be used.
    EXPECT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::read_fault);
    if (GetParam().most_sectors_asked != 0) {
        EXPECT_LE(image.sectors_asked(), GetParam().most_sectors_asked);
    }
}

// Descriptors of type 2 from sector 16 to the end of a disc of `sectors`.
HandImage endless_descriptors(uint32_t sectors) {
    // With 4096 sectors there are 4080 descriptors and no terminator, and the reader must stop of
    // its own accord before it has asked for more than 100. With 20 there are four, and the next
    // read runs off the disc.
    HandImage image(sectors);
    for (uint32_t lba = 16; lba < image.sectors(); ++lba) {
        image.descriptor(lba, 2);
    }
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, Iso9660MalformedVolume,
    ::testing::Values(BrokenVolume{"NoStandardIdentifier",
                                   [] {
                                       HandImage image = small_disc();
                                       // The identifier follows the type byte, so it starts at
                                       // offset 1.
                                       std::memcpy(image.at(16, 1), "CD002", 5);
                                       return image;
                                   }},
                      BrokenVolume{"BlankDisc", [] { return HandImage(40); }},
                      BrokenVolume{"DiscTooShortForADescriptor", [] { return HandImage(16); }},
                      BrokenVolume{"TerminatorBeforeAnyPrimaryDescriptor",
                                   [] {
                                       HandImage image = small_disc();
                                       // Turns the primary descriptor into a supplementary one by
                                       // its type alone. The label and the root record stay in
                                       // place and must not be used.
                                       image.descriptor(16, 2);
                                       image.descriptor(17, 255);
                                       return image;
                                   }},
                      BrokenVolume{"DescriptorsWithoutEndAreNotReadForEver",
                                   [] { return endless_descriptors(4096); }, 100},
                      BrokenVolume{"DescriptorsRunningOffTheDisc",
                                   [] { return endless_descriptors(20); }},
                      BrokenVolume{"LogicalBlockOtherThan2048",
                                   [] {
                                       HandImage image = small_disc();
                                       // Offset 128 is the logical block size. The reader counts
                                       // extents in sectors of 2048 bytes, so a volume with blocks
                                       // of 512 has to be refused.
                                       HandImage::both16(image.at(16, 128), 512);
                                       return image;
                                   }},
                      BrokenVolume{"NoRootRecord",
                                   [] {
                                       HandImage image = small_disc();
                                       // The root record starts at offset 156 of the descriptor
                                       // and its first byte is its length; 0 means there is no
                                       // record.
                                       image.at(16, 156)[0] = 0;
                                       return image;
                                   }},
                      BrokenVolume{"RootThatIsNotADirectory",
                                   [] {
                                       HandImage image = small_disc();
                                       // Byte 25 of a record holds its flags. Clearing it takes
                                       // away the directory flag and leaves the extent as it was.
                                       image.at(16, 156)[25] = 0;
                                       return image;
                                   }}),
    ovira::test::named_by(&BrokenVolume::name));

// Root at 20 with one record at `offset` whose bytes a case then breaks.
struct BrokenRecord {
    const char* what;
    // Gets the record's offset in its sector as well, because how long is too long depends on how
    // much of the sector is left.
    void (*breakit)(uint8_t* record, size_t offset);
};

TEST(Iso9660Malformed, RecordsThatDoNotFit) {
    const BrokenRecord cases[] = {
        {"longer than the rest of the sector",
         [](uint8_t* r, size_t offset) { r[0] = static_cast<uint8_t>(kSectorSize - offset + 2); }},
        {"shorter than a record", [](uint8_t* r, size_t) { r[0] = 20; }},
        {"one byte", [](uint8_t* r, size_t) { r[0] = 1; }},
        {"name longer than the record", [](uint8_t* r, size_t) { r[32] = 200; }},
        {"no name at all", [](uint8_t* r, size_t) { r[32] = 0; }},
        {"extent past 4 GiB sectors",
         [](uint8_t* r, size_t) {
             // The largest lba and five sectors of extended attributes: the start of the data
             // doesn't fit in 32 bits. Added without care it would wrap to sector 4, which is on
             // the disc, and pass for a good extent.
             HandImage::both32(r + 2, 0xFFFFFFFF);
             r[1] = 5;
         }},
    };
    for (const BrokenRecord& c : cases) {
        // First in its sector, and last, ending where the sector does.
        for (const int fillers : {0, 8}) {
            HandImage image(30);
            image.standard("M", 20, kSectorSize);
            size_t offset = 0;
            for (int i = 0; i < fillers; ++i) {
                const Record filler{std::string(215, 'F') + ";1", 25, 1};
                ASSERT_EQ(HandImage::record_length(filler), 250u);
                offset += HandImage::write_record(image.at(20, offset), filler);
            }
            const Record record{"LONGNAME.TXT;1", 25, 1};
            ASSERT_LE(offset + HandImage::record_length(record), kSectorSize);
            if (fillers > 0) {
                // If the names are changed so that the record no longer ends with its sector, the
                // test stops here instead of quietly losing that edge.
                ASSERT_EQ(offset + HandImage::record_length(record), kSectorSize);
            }
            HandImage::write_record(image.at(20, offset), record);
            {
                // The same records must list well before one is broken. Otherwise the fault below
                // could come from the layout and not from the change.
                std::vector<iso::Entry> entries;
                ASSERT_EQ(iso::list_directory(image.reader(), 20, kSectorSize, entries),
                          ReadStatus::ok);
                ASSERT_EQ(entries.size(), static_cast<size_t>(fillers) + 1);
            }
            // For the first case after eight fillers, the length becomes 2048 - 2000 + 2 = 50, two
            // bytes more than the sector has left.
            c.breakit(image.at(20, offset), offset);
            std::vector<iso::Entry> entries;
            EXPECT_EQ(iso::list_directory(image.reader(), 20, kSectorSize, entries),
                      ReadStatus::read_fault)
                << c.what << " at " << offset;
            iso::Volume volume;
            ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
            std::optional<iso::Entry> found;
            // The lookup reads the same directory and must report the fault too, rather than
            // answer that the name isn't there.
            EXPECT_EQ(iso::find_path(image.reader(), volume, "LONGNAME.TXT", found),
                      ReadStatus::read_fault)
                << c.what;
        }
    }
}

TEST(Iso9660Malformed, RecordPastTheDirectorySize) {
    // The directory's size ends inside its second sector; a record there
    // that runs past the end is not part of the directory.
    HandImage image(30);
    image.standard("P", 20, kSectorSize + 40);
    image.records(20, 0, {{"A.TXT;1", 25, 1}});
    // This record is 33 + 23 = 56 bytes long. With 40 bytes of directory left in the second sector
    // it runs past the end and is a fault; with 60 it fits.
    image.records(21, 0, {{"LONGER_THAN_FORTY.TXT;1", 25, 1}});
    std::vector<iso::Entry> entries;
    EXPECT_EQ(iso::list_directory(image.reader(), 20, kSectorSize + 40, entries),
              ReadStatus::read_fault);
    EXPECT_EQ(iso::list_directory(image.reader(), 20, kSectorSize + 60, entries), ReadStatus::ok);
    EXPECT_EQ(names(entries), (std::vector<std::string>{"A.TXT", "LONGER_THAN_FORTY.TXT"}));
}

TEST(Iso9660Malformed, HugeDirectorySize) {
    for (const uint32_t size : {0xFFFFFFFFu, 0x80000000u, 64u << 20}) {
        HandImage image = small_disc();
        // The size field is at offset 10 of the root record, which itself starts at 156.
        HandImage::both32(image.at(16, 156 + 10), size);
        iso::Volume volume;
        // The volume is still read: the size of the root is judged when the directory is opened,
        // not here.
        ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
        std::optional<iso::Entry> found;
        EXPECT_EQ(iso::find_path(image.reader(), volume, "README.TXT", found),
                  ReadStatus::read_fault)
            << size;
        std::vector<iso::Entry> entries;
        EXPECT_EQ(iso::list_directory(image.reader(), 20, size, entries), ReadStatus::read_fault);
        // The count covers all three calls above. Both the lookup and the listing must refuse the
        // size before they read or reserve anything for it, even at 64 MiB, the smallest of the
        // three.
        EXPECT_LE(image.sectors_asked(), 1u) << "only the volume descriptor";
    }
}

TEST(Iso9660Malformed, DirectoryPastTheEndOfTheDisc) {
    HandImage image = small_disc();
    std::vector<iso::Entry> entries;
    // Sector 39 is the last one of the disc, so the directory starts on it and runs one sector
    // over. The image answers past_end, and the listing must turn that into a read fault.
    EXPECT_EQ(iso::list_directory(image.reader(), 39, 2 * kSectorSize, entries),
              ReadStatus::read_fault);
    EXPECT_EQ(iso::list_directory(image.reader(), 0xFFFFFFFF, kSectorSize, entries),
              ReadStatus::read_fault);
    // The second sector would be 0xFFFFFFFF + 1, which wraps to 0 in 32 bits; the reader must not
    // go on from the start of the disc.
    EXPECT_EQ(iso::list_directory(image.reader(), 0xFFFFFFFF, 2 * kSectorSize, entries),
              ReadStatus::read_fault);
}

TEST(Iso9660Malformed, DirectoryThatHoldsItselfEndsWithThePath) {
    // LOOP is the root again: a path through it any number of times ends
    // when the path does.
    HandImage image = small_disc();
    size_t end = 0;
    // Goes from record to record by the length byte until it meets a zero, which leaves end at the
    // first free byte of the root.
    while (image.at(20, end)[0] != 0) {
        end += image.at(20, end)[0];
    }
    image.records(20, end, {{"LOOP", 20, kSectorSize, kDirectoryFlag}});
    iso::Volume volume;
    ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
    std::string path;
    // Two hundred steps through the same directory. The lookup takes one step for each part of the
    // path, so it needs no check for loops, but it must not set a lower limit on depth either.
    for (int i = 0; i < 200; ++i) {
        path += "loop\\";
    }
    const auto readme = lookup(image.reader(), volume, path + "README.TXT");
    ASSERT_TRUE(readme);
    EXPECT_EQ(readme->lba, 30u);
    // A missing name behind the loop has to end as "not found" as well, with status ok, which
    // lookup() checks.
    EXPECT_FALSE(lookup(image.reader(), volume, path + "NOPE"));
}

TEST(Iso9660Malformed, RandomBytesNeverBreakTheReader) {
    // Whatever a directory sector holds, the reader answers ok or
    // read_fault (the sanitizer build checks that it never reads astray).
    std::mt19937 random(1995);
    // Each round starts from an intact disc, so the changes don't pile up. The generator has a
    // fixed seed, so a round that fails will fail again in the next run.
    for (int round = 0; round < 2000; ++round) {
        HandImage image = small_disc();
        uint8_t* sector = image.at(20);
        const int changes = 1 + static_cast<int>(random() % 64);
        for (int i = 0; i < changes; ++i) {
            sector[random() % kSectorSize] = static_cast<uint8_t>(random());
        }
        // A few changed bytes leave most records in order and reach deep into the reader; a sector
        // of nothing but random bytes, in one round of four, tries the rest.
        if (round % 4 == 0) {
            for (size_t i = 0; i < kSectorSize; ++i) {
                sector[i] = static_cast<uint8_t>(random());
            }
        }
        std::vector<iso::Entry> entries;
        const ReadStatus listed = iso::list_directory(image.reader(), 20, kSectorSize, entries);
        EXPECT_TRUE(listed == ReadStatus::ok || listed == ReadStatus::read_fault);
        iso::Volume volume;
        // Only sector 20 was changed, so the volume descriptor must still read well.
        ASSERT_EQ(iso::read_volume(image.reader(), volume), ReadStatus::ok);
        std::optional<iso::Entry> found;
        // The path goes through the damaged root into SUB, so a changed lba or size is followed as
        // well. An extent off the disc must come back as read_fault, not as past_end.
        const ReadStatus looked = iso::find_path(image.reader(), volume, "SUB\\FILE.DAT", found);
        EXPECT_TRUE(looked == ReadStatus::ok || looked == ReadStatus::read_fault);
    }
}

TEST(Iso9660Malformed, RandomDescriptorsNeverBreakTheReader) {
    std::mt19937 random(2024);
    for (int round = 0; round < 2000; ++round) {
        HandImage image = small_disc();
        uint8_t* sector = image.at(16);
        const int changes = 1 + static_cast<int>(random() % 16);
        for (int i = 0; i < changes; ++i) {
            // The first 256 bytes hold the fields the tests above break: the identifier, the
            // label, the block size and the root record at 156. Changes further on would seldom
            // matter.
            sector[random() % 256] = static_cast<uint8_t>(random());
        }
        iso::Volume volume;
        const ReadStatus status = iso::read_volume(image.reader(), volume);
        EXPECT_TRUE(status == ReadStatus::ok || status == ReadStatus::read_fault);
        // Without a volume there is no root to search. With one, the root may have a random place
        // and size, and the lookup has to cope with that.
        if (status == ReadStatus::ok) {
            std::optional<iso::Entry> found;
            const ReadStatus looked =
                iso::find_path(image.reader(), volume, "SUB\\FILE.DAT", found);
            EXPECT_TRUE(looked == ReadStatus::ok || looked == ReadStatus::read_fault);
        }
    }
}

}  // namespace
