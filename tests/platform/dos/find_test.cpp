// Find-first and find-next on a fixed drive: attribute masks, wildcards,
// "." and "..", the volume label, and what is returned of each entry.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/dos/dos_time.h"
#include "tests/platform/dos/dos_fixture.h"

namespace {

using dos::kArchive, dos::kDirectory, dos::kHidden, dos::kReadOnly, dos::kSystem, dos::kVolumeLabel;
using dos_test::DosTest;
using dos_test::kDriveC;
using testing_support::write_file;
using Names = std::vector<std::string>;

// The tree has a plain file, a read-only file and a directory with a file and a directory inside,
// so one pattern can separate the attribute cases. Every name is valid in DOS, and none of the
// files is hidden or a system file.
class FindTest : public DosTest {
protected:
    FindTest() {
        write_file(c("FILE.TXT"), "12345");
        write_file(c("RO.TXT"), "ro");
        // The read-only attribute comes from the host's permissions, so taking away write
        // permission is what sets it.
        std::filesystem::permissions(c("RO.TXT"), std::filesystem::perms::owner_read);
        write_file(c("SUB/INNER.DAT"), "inner");
        write_file(c("SUB/DEEPER/X"), "x");
    }
};

TEST_F(FindTest, AttributeMasksSelectEntriesAsDosDoes) {
    drives[kDriveC].label = "OVIRA C";
    // The mask adds kinds of entries and does not filter plain files: RO.TXT is found even with
    // mask 0. The directory bit adds SUB. The label bit without the directory bit gives the label
    // alone, and with it the label comes first, followed by the files and directories.
    const std::pair<uint8_t, Names> cases[] = {
        {0, {"FILE.TXT", "RO.TXT"}},
        {kReadOnly | kArchive, {"FILE.TXT", "RO.TXT"}},
        {kHidden | kSystem, {"FILE.TXT", "RO.TXT"}},
        {kDirectory, {"FILE.TXT", "RO.TXT", "SUB"}},
        {kDirectory | kHidden | kSystem, {"FILE.TXT", "RO.TXT", "SUB"}},
        {kVolumeLabel, {"OVIRA C"}},  // the label alone
        {kVolumeLabel | kArchive, {"OVIRA C"}},
        {kVolumeLabel | kDirectory, {"OVIRA C", "FILE.TXT", "RO.TXT", "SUB"}},
        {0x3F, {"OVIRA C", "FILE.TXT", "RO.TXT", "SUB"}},
    };
    for (const auto& [mask, expected] : cases) {
        // The mask is widened to int because a uint8_t would be printed as a character.
        EXPECT_EQ(names("C:\\*.*", mask), expected) << "mask " << int{mask};
    }
}

TEST_F(FindTest, SubdirectoriesListDotAndDotDotWithTheDirectoryBit) {
    EXPECT_EQ(names("SUB\\*.*", kDirectory), (Names{".", "..", "DEEPER", "INNER.DAT"}));
    // The dot entries count as directories, so without the directory bit they disappear along with
    // DEEPER.
    EXPECT_EQ(names("SUB\\*.*", 0), (Names{"INNER.DAT"}));
    EXPECT_EQ(names("SUB\\D*.*", kDirectory), (Names{"DEEPER"}));
    EXPECT_EQ(names("SUB\\DEEPER\\*", kDirectory), (Names{".", "..", "X"}));
    ASSERT_EQ(dos.change_directory(process, "SUB"), 0);
    EXPECT_EQ(names("*.*", kDirectory), (Names{".", "..", "DEEPER", "INNER.DAT"}));
    // Seen from SUB, ".." leads back to the root, and the pattern is matched there.
    EXPECT_EQ(names("..\\*.TXT", kDirectory), (Names{"FILE.TXT", "RO.TXT"}));
}

TEST_F(FindTest, WildcardsPickNames) {
    // Made out of name order on purpose, while the expected lists are in name order.
    for (const char* name : {"A.TXT", "AB.TXT", "ABC.TXT", "ABC.DOC", "ABC", "B.TXT"}) {
        write_file(c(std::string("W/") + name), "w");
    }
    // A name and its extension are matched separately. "AB*" has no extension, so it finds ABC but
    // not ABC.TXT, and a trailing dot changes nothing. A question mark also matches a missing
    // character at the end, so "A?.TXT" finds A.TXT as well as AB.TXT, but not the longer ABC.TXT.
    const std::pair<const char*, Names> cases[] = {
        {"W\\*.*", {"A.TXT", "AB.TXT", "ABC", "ABC.DOC", "ABC.TXT", "B.TXT"}},
        {"W\\*.TXT", {"A.TXT", "AB.TXT", "ABC.TXT", "B.TXT"}},
        {"W\\A?.TXT", {"A.TXT", "AB.TXT"}},
        {"W\\?.TXT", {"A.TXT", "B.TXT"}},
        {"W\\AB*", {"ABC"}},
        {"W\\AB*.", {"ABC"}},
        {"W\\ABC.*", {"ABC", "ABC.DOC", "ABC.TXT"}},
        {"w\\abc.t?t", {"ABC.TXT"}},
        {"W\\ABC.TXT", {"ABC.TXT"}},
        {"W\\Z*.*", {}},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(names(pattern, 0), expected) << pattern;
    }
}

TEST_F(FindTest, EntriesCarryAttributesSizeAndTime) {
    dos::FindData data;
    ASSERT_EQ(dos.find_first(process, "FILE.TXT", 0, data), 0);
    EXPECT_EQ(data.name, "FILE.TXT");
    EXPECT_EQ(data.size, 5u);
    EXPECT_EQ(data.attributes, kArchive);
    struct stat info {};
    // The expected time is taken from the host file and packed with the same function, so this
    // holds in any time zone. What the packing itself gives is checked with fixed values in the
    // UTC test below.
    ASSERT_EQ(::stat(c("FILE.TXT").c_str(), &info), 0);
    const dos::PackedTime packed = dos::pack_time(info.st_mtime);
    EXPECT_EQ(data.date, packed.date);
    EXPECT_EQ(data.time, packed.time);
    // The state of the search is carried in data. An exact name has one match, so the next step
    // finds nothing, and the same object can then start a new search.
    EXPECT_EQ(dos.find_next(data), dos::kErrorNoMoreFiles);

    ASSERT_EQ(dos.find_first(process, "SUB", kDirectory, data), 0);
    EXPECT_EQ(data.attributes, kDirectory);
    EXPECT_EQ(data.size, 0u);
    ASSERT_EQ(dos.find_first(process, "RO.TXT", 0, data), 0);
    EXPECT_EQ(data.attributes, kReadOnly | kArchive);
}

TEST_F(FindTest, VolumeLabelOfAFixedDrive) {
    EXPECT_EQ(names("C:\\*.*", kVolumeLabel), Names{});  // none set
    drives[kDriveC].label = "work disk 01";
    // The label is put in upper case, cut to eleven characters and split like a file name: eight
    // characters, a dot, then three. The final "1" of the twelve is dropped.
    EXPECT_EQ(names("C:\\*.*", kVolumeLabel), Names{"WORK DIS.K 0"});
    EXPECT_EQ(names("C:\\W*.*", kVolumeLabel), Names{"WORK DIS.K 0"});
    EXPECT_EQ(names("C:\\X*.*", kVolumeLabel), Names{});
    // The label lives in the root.
    EXPECT_EQ(names("C:\\SUB\\*.*", kVolumeLabel), Names{});
    dos::FindData data;
    ASSERT_EQ(dos.find_first(process, "*.*", kVolumeLabel, data), 0);
    EXPECT_EQ(data.attributes, kVolumeLabel);
    EXPECT_EQ(data.size, 0u);
}

TEST_F(FindTest, FailedSearchesSayWhy) {
    dos::FindData data;
    // A directory that is missing, or that is really a file, gives path not found. An existing
    // directory without a match gives no more files, so callers can tell the two apart. An
    // extension of more than three characters is refused as a bad path, not searched for.
    EXPECT_EQ(dos.find_first(process, "NONE\\*.*", 0, data), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.find_first(process, "FILE.TXT\\*.*", 0, data), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.find_first(process, "*.XYZ", 0, data), dos::kErrorNoMoreFiles);
    EXPECT_EQ(dos.find_first(process, "SUB\\", kDirectory, data), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.find_first(process, "Q:\\*.*", 0, data), dos::kErrorInvalidDrive);
    EXPECT_EQ(dos.find_first(process, "*.TOOLONG", 0, data), dos::kErrorPathNotFound);
    // No search was started with this object, and find_next must cope with that state.
    dos::FindData fresh;
    EXPECT_EQ(dos.find_next(fresh), dos::kErrorNoMoreFiles);
}

}  // namespace

namespace {

// Runs with the host's local time set to UTC, and puts it back.
class UtcTime : public ::testing::Test {
protected:
    // The old value is copied before setenv, because the pointer from getenv may not survive the
    // change. tzset makes the C library take up the new zone.
    UtcTime() {
        if (const char* tz = std::getenv("TZ")) {
            saved_ = tz;
        }
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    ~UtcTime() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    // Empty when TZ was not set at all, which is different from being set to an empty string; the
    // destructor unsets it in that case.
    std::optional<std::string> saved_;
};

TEST_F(UtcTime, HostTimesPackIntoDosDateAndTime) {
    struct Case {
        std::time_t when;
        uint16_t date;
        uint16_t time;
    };
    // A date packs the years since 1980, the month and the day; a time packs hours, minutes and
    // seconds halved. So 2024 gives 44 and 10 seconds give 5. Times outside the range are held at
    // its ends: 1980-01-01 at midnight, and 2107-12-31 at 23:59:58, as 1980 + 127 is 2107.
    const Case cases[] = {
        {1717747750, 44 << 9 | 6 << 5 | 7, 8 << 11 | 9 << 5 | 5},        // 2024-06-07 08:09:10
        {315532800, 1 << 5 | 1, 0},                                      // 1980-01-01
        {157766400, 1 << 5 | 1, 0},                                      // 1975: DOS's first day
        {7258118400, 127 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},  // 2200: its last
    };
    for (const Case& c : cases) {
        const dos::PackedTime packed = dos::pack_time(c.when);
        EXPECT_EQ(packed.date, c.date) << c.when;
        EXPECT_EQ(packed.time, c.time) << c.when;
    }
}

}  // namespace
