// Files on a CD-ROM drive: read through the CD-ROM extensions sector by
// sector (a device in front of the CD device sees each one), read-only,
// not ready without a disc, the volume label from the volume descriptor.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/dos/dos_fixture.h"

namespace {

using dos::kDirectory, dos::kHidden, dos::kReadOnly, dos::kVolumeLabel;
using dos_test::DosTest;
using dos_test::kDriveD;
using Names = std::vector<std::string>;

// Joins the counting numbers with commas and cuts the text to size: numbered(5) builds "0,1,2,"
// and keeps "0,1,2". The numbers keep growing, so data read from a wrong offset shows up as a
// difference.
std::string numbered(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i) {
        text += std::to_string(i) + ",";
    }
    text.resize(size);
    return text;
}

// Starts each test with a disc in D:. BIG.BIN takes three sectors of 2048 bytes: two full ones and
// 904 bytes in the third.
class CdTest : public DosTest {
  protected:
    CdTest() {
        // A constructor cannot use ASSERT, so a failed insert is reported here and the test body
        // still runs. The hidden name carries ";1" because it is matched against the name as
        // recorded on the disc.
        EXPECT_TRUE(insert_disc({{"README.TXT", "hello from the disc"},
                                 {"BIG.BIN", numbered(5000)},
                                 {"SECRET.TXT", "hidden"},
                                 {"DATA/INNER.DAT", "inner"},
                                 {"DATA/MORE/DEEP.TXT", "deep"}},
                                "OVIRA_DISC", {"SECRET.TXT;1"}));
    }

    // Where a file's data starts on the disc, from its first sector read.
    uint32_t first_lba(const std::string& path) {
        uint16_t handle = 0;
        EXPECT_EQ(dos.open(process, path, dos::kOpenRead, handle), 0);
        // Cleared after the open, whose lookup reads sectors of its own, so that the one-byte read
        // leaves exactly one entry. The test must have called count_reads() before, or nothing is
        // counted and the result is 0.
        counter.lbas.clear();
        std::vector<uint8_t> byte(1);
        uint32_t got = 0;
        EXPECT_EQ(dos.read(handle, byte, got), 0);
        EXPECT_EQ(dos.close(handle), 0);
        EXPECT_EQ(counter.lbas.size(), 1u);
        return counter.lbas.empty() ? 0 : counter.lbas.front();
    }
};

TEST_F(CdTest, FilesReadInAnyCase) {
    EXPECT_EQ(get("D:\\README.TXT"), "hello from the disc");
    EXPECT_EQ(get("d:/readme.txt"), "hello from the disc");
    // get() reads 1000 bytes at a time, which does not line up with the sectors: its third read,
    // bytes 2000 to 2999, crosses the boundary at 2048.
    EXPECT_EQ(get("D:\\BIG.BIN"), numbered(5000));
    EXPECT_EQ(get("D:\\data\\more\\deep.txt"), "deep");
    EXPECT_EQ(get("D:\\NONE.TXT"), std::nullopt);
}

TEST_F(CdTest, EveryReadGoesThroughTheExtensionsSectorBySector) {
    // Must come before first_lba(), which depends on the counter.
    count_reads();
    const uint32_t lba = first_lba("D:\\BIG.BIN");
    uint16_t handle = 0;
    ASSERT_EQ(dos.open(process, "D:\\BIG.BIN", dos::kOpenRead, handle), 0);
    // The lookup itself read the disc through the device in front.
    EXPECT_FALSE(counter.lbas.empty());

    struct Case {
        uint32_t position;
        size_t count;
        std::vector<uint32_t> sectors;  // relative to the file's first
    };
    // Taken after the open, so that this total and through_device cover the same reads, those of
    // the cases below.
    const uint64_t unit_before = unit.sectors_read();
    size_t through_device = 0;
    // Bytes 2040 to 2059 touch sectors 0 and 1, as sector 0 ends at byte 2047. Position 4096 is
    // the start of sector 2, where 904 bytes are left.
    const Case cases[] = {
        {0, 5000, {0, 1, 2}}, {10, 20, {0}}, {2040, 20, {0, 1}},  // across a sector boundary
        {4096, 5000, {2}},                                        // cut at the end of the file
        {5000, 10, {}},                                           // at the end: nothing to read
    };
    for (const Case& c : cases) {
        uint32_t position = 0;
        ASSERT_EQ(
            dos.seek(handle, dos::SeekOrigin::begin, static_cast<int32_t>(c.position), position),
            0);
        // Each case is compared with the sectors of its own read alone.
        counter.lbas.clear();
        std::vector<uint8_t> buffer(c.count);
        uint32_t got = 0;
        ASSERT_EQ(dos.read(handle, buffer, got), 0);
        through_device += counter.lbas.size();
        std::vector<uint32_t> relative;
        for (const uint32_t sector : counter.lbas) {
            relative.push_back(sector - lba);
        }
        EXPECT_EQ(relative, c.sectors) << "at " << c.position;
        // substr shortens the expected text at the end of the file just as the read does: 904
        // characters from 4096, and an empty string from 5000, the text's exact length.
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got),
                  numbered(5000).substr(c.position, c.count));
    }
    EXPECT_EQ(dos.close(handle), 0);
    // The drive read no sector that did not pass the device in front.
    EXPECT_EQ(unit.sectors_read() - unit_before, through_device);
}

TEST_F(CdTest, ReadsGoThroughDosSectorBuffer) {
    // The sector buffer in real-mode memory holds the last sector read.
    EXPECT_EQ(get("D:\\README.TXT"), "hello from the disc");
    const uint32_t buffer = machine::linear(dos_test::kBufferSegment, 0);
    std::string start;
    // 19 is the length of README.TXT. The text begins at the start of the buffer because a file's
    // data starts on a sector boundary; another DOS call in between could replace the sector held
    // there.
    for (uint32_t i = 0; i < 19; ++i) {
        start.push_back(static_cast<char>(memory.read8(buffer + i)));
    }
    EXPECT_EQ(start, "hello from the disc");
}

TEST_F(CdTest, TheDiscIsReadOnly) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.open(process, "D:\\README.TXT", dos::kOpenWrite, handle),
              dos::kErrorAccessDenied);
    EXPECT_EQ(dos.open(process, "D:\\README.TXT", dos::kOpenReadWrite, handle),
              dos::kErrorAccessDenied);
    EXPECT_EQ(dos.create(process, "D:\\NEW.TXT", 0, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.remove(process, "D:\\README.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.rename(process, "D:\\README.TXT", "D:\\X.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.make_directory(process, "D:\\NEWDIR"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.remove_directory(process, "D:\\DATA"), dos::kErrorAccessDenied);
    // A handle opened for reading gets past the open, so the refusal below comes from the write
    // itself.
    ASSERT_EQ(dos.open(process, "D:\\README.TXT", dos::kOpenRead, handle), 0);
    uint32_t written = 0;
    const uint8_t byte = 'x';
    EXPECT_EQ(dos.write(handle, std::span(&byte, 1), written), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(get("D:\\README.TXT"), "hello from the disc");
    uint8_t attributes = 0;
    EXPECT_EQ(dos.get_attributes(process, "D:\\README.TXT", attributes), 0);
    // The comparison is exact: a file has the read-only bit alone, and a directory has the
    // directory bit without the read-only one.
    EXPECT_EQ(attributes, kReadOnly);
    EXPECT_EQ(dos.get_attributes(process, "D:\\DATA", attributes), 0);
    EXPECT_EQ(attributes, kDirectory);
}

TEST_F(CdTest, WithoutADiscTheDriveIsNotReady) {
    uint16_t handle = 0;
    // Opened while the disc is still in, so that a handle already held is tested as well as new
    // opens. Closing it must work without a disc.
    ASSERT_EQ(dos.open(process, "D:\\README.TXT", dos::kOpenRead, handle), 0);
    unit.eject();
    std::vector<uint8_t> buffer(4);
    uint32_t got = 0;
    EXPECT_EQ(dos.read(handle, buffer, got), dos::kErrorNotReady);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(dos.open(process, "D:\\README.TXT", dos::kOpenRead, handle), dos::kErrorNotReady);
    dos::FindData data;
    EXPECT_EQ(dos.find_first(process, "D:\\*.*", 0, data), dos::kErrorNotReady);
    EXPECT_EQ(dos.find_first(process, "D:\\*.*", kVolumeLabel, data), dos::kErrorNotReady);
    EXPECT_EQ(dos.change_directory(process, "D:\\DATA"), dos::kErrorNotReady);
    uint8_t attributes = 0;
    EXPECT_EQ(dos.get_attributes(process, "D:\\README.TXT", attributes), dos::kErrorNotReady);
    dos::FreeSpace space;
    // free_space counts drives from 1, so D: is 3 + 1 = 4 here, while set_current_drive and
    // current_directory take 3.
    EXPECT_EQ(dos.free_space(process, kDriveD + 1, space), dos::kErrorNotReady);
}

TEST_F(CdTest, ANewDiscIsSeen) {
    // The label comes back in the 8.3 form of a file name: the ten characters of OVIRA_DISC split
    // after the eighth. SECOND fits in eight and gets no dot.
    EXPECT_EQ(names("D:\\*.*", kVolumeLabel), Names{"OVIRA_DI.SC"});
    ASSERT_TRUE(insert_disc({{"OTHER.TXT", "other"}}, "SECOND"));
    // The old disc was looked up before the change, so a directory remembered from it must not
    // answer now.
    EXPECT_EQ(get("D:\\README.TXT"), std::nullopt);
    EXPECT_EQ(get("D:\\OTHER.TXT"), "other");
    EXPECT_EQ(names("D:\\*.*", kVolumeLabel), Names{"SECOND"});
}

TEST_F(CdTest, DiskResetReadsTheVolumeDescriptorAgain) {
    count_reads();
    EXPECT_EQ(get("D:\\README.TXT"), "hello from the disc");
    // Sector 16 is where an ISO 9660 disc keeps its first volume descriptor. The counter is not
    // cleared in this test, so the count is a running total: 1 after the first lookup, still 1
    // after the second, 2 after the reset.
    auto descriptor_reads = [&] {
        return std::count(counter.lbas.begin(), counter.lbas.end(), 16u);
    };
    EXPECT_EQ(descriptor_reads(), 1);
    EXPECT_EQ(get("D:\\README.TXT"), "hello from the disc");
    EXPECT_EQ(descriptor_reads(), 1);  // known while the disc stays
    dos.disk_reset();
    EXPECT_EQ(get("D:\\README.TXT"), "hello from the disc");
    EXPECT_EQ(descriptor_reads(), 2);
}

TEST_F(CdTest, FindOnTheDiscWithMasksAndLabel) {
    // Hidden files and directories are added to the plain files when their bit is set, while the
    // label bit alone gives just the label. 0x3F sets all six attribute bits, and the label then
    // comes first.
    const std::pair<uint8_t, Names> cases[] = {
        {0, {"BIG.BIN", "README.TXT"}},
        {kHidden, {"BIG.BIN", "README.TXT", "SECRET.TXT"}},
        {kDirectory, {"BIG.BIN", "DATA", "README.TXT"}},
        {kVolumeLabel, {"OVIRA_DI.SC"}},
        {0x3F, {"OVIRA_DI.SC", "BIG.BIN", "DATA", "README.TXT", "SECRET.TXT"}},
    };
    for (const auto& [mask, expected] : cases) {
        EXPECT_EQ(names("D:\\*.*", mask), expected) << "mask " << int{mask};
    }
    // A subdirectory lists "." and ".." but no label, even when the mask asks for it.
    EXPECT_EQ(names("D:\\DATA\\*.*", kDirectory | kVolumeLabel),
              (Names{".", "..", "INNER.DAT", "MORE"}));
    dos::FindData data;
    ASSERT_EQ(dos.find_first(process, "D:\\BIG.BIN", 0, data), 0);
    EXPECT_EQ(data.size, 5000u);
    // Found with mask 0: the read-only bit does not keep a file out of a search.
    EXPECT_EQ(data.attributes, kReadOnly);
    EXPECT_NE(data.date, 0);
    ASSERT_EQ(dos.find_first(process, "D:\\SECRET.TXT", kHidden, data), 0);
    EXPECT_EQ(data.attributes, kReadOnly | kHidden);
    ASSERT_EQ(dos.find_first(process, "D:\\DATA", kDirectory, data), 0);
    EXPECT_EQ(data.size, 0u);
}

TEST_F(CdTest, CurrentDirectoryOnTheDisc) {
    // The paths below name no drive, so D: must be the current one first.
    ASSERT_EQ(dos.set_current_drive(process, kDriveD), 0);
    ASSERT_EQ(dos.change_directory(process, "data"), 0);
    EXPECT_EQ(get("INNER.DAT"), "inner");
    EXPECT_EQ(get("MORE\\DEEP.TXT"), "deep");
    EXPECT_EQ(get("..\\README.TXT"), "hello from the disc");
    EXPECT_EQ(dos.change_directory(process, "INNER.DAT"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.change_directory(process, "NONE"), dos::kErrorPathNotFound);
    uint16_t handle = 0;
    // A missing folder on the way gives path not found, as a change into a file or into a missing
    // folder does.
    EXPECT_EQ(dos.open(process, "NONE\\X.TXT", dos::kOpenRead, handle), dos::kErrorPathNotFound);
    std::string directory;
    EXPECT_EQ(dos.current_directory(process, kDriveD, directory), 0);
    // The answer has the disc's upper case, though "data" was asked for, and no drive or leading
    // backslash. The two failed changes left it as it was.
    EXPECT_EQ(directory, "DATA");
}

TEST_F(CdTest, FreeSpaceOfADiscIsNone) {
    dos::FreeSpace space;
    ASSERT_EQ(dos.free_space(process, kDriveD + 1, space), 0);
    EXPECT_EQ(space.available_clusters, 0);
    EXPECT_EQ(space.bytes_per_sector, 2048);
    // With one sector to a cluster, the cluster total can be compared directly with the disc's
    // sector count below.
    EXPECT_EQ(space.sectors_per_cluster, 1);
    EXPECT_GT(space.total_clusters, 0);
    EXPECT_LE(space.total_clusters, unit.media()->sector_count());
}

TEST_F(CdTest, SeekFromTheEndOfADiscFile) {
    uint16_t handle = 0;
    ASSERT_EQ(dos.open(process, "D:\\README.TXT", dos::kOpenRead, handle), 0);
    uint32_t position = 0;
    ASSERT_EQ(dos.seek(handle, dos::SeekOrigin::end, -4, position), 0);
    // 19 bytes less 4 is position 15. The read asks for 10 bytes but gets the 4 that are left,
    // "disc".
    EXPECT_EQ(position, 15u);
    std::vector<uint8_t> buffer(10);
    uint32_t got = 0;
    ASSERT_EQ(dos.read(handle, buffer, got), 0);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + got), "disc");
    EXPECT_EQ(dos.close(handle), 0);
}

}  // namespace
