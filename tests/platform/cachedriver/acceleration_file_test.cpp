// The acceleration file's layout: size and slot count, the slot directory
// as the tools walk it, the header's disc-tag table, and refused files.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/cachedriver/acceleration_file.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/support/iso_fixture.h"

namespace cachedriver {
namespace {

using testing_support::TempDir;

// The directory as Ovirec reads it from the file: every dword after the
// slots, by index.
std::vector<uint32_t> directory_of(const std::filesystem::path& file, uint32_t slots) {
    std::ifstream in(file, std::ios::binary);
    // Slot k starts at kHeaderBytes + k * kSlotBytes, and one more block of slot size lies between
    // the last slot and the directory, hence slots + 1. The sum is done in 64 bits so that it
    // cannot wrap.
    in.seekg(static_cast<std::streamoff>(kHeaderBytes + (uint64_t{slots} + 1) * kSlotBytes));
    std::vector<uint32_t> dwords;
    uint8_t b[4];
    // A tail shorter than four bytes fails the read and is dropped, so only whole dwords are
    // returned.
    while (in.read(reinterpret_cast<char*>(b), 4)) {
        // The file is little-endian. Each byte is widened to uint32_t before its shift, so the top
        // byte never reaches the sign bit of an int.
        dwords.push_back(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                         uint32_t{b[3]} << 24);
    }
    return dwords;
}

// The slot entries of a directory, walked as the tools walk it.
std::vector<uint32_t> entries_of(const std::vector<uint32_t>& directory, uint32_t slots) {
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < directory.size() && entries.size() < slots; ++i) {
        // Dwords 0, 128, 256 and so on are markers, so slot k has its entry at dword k + k / 127 +
        // 1: slot 126 at 127, slot 127 at 129. The bound on entries.size() leaves out a spare
        // dword at the end.
        if (i % 128 != 0) {
            entries.push_back(directory[i]);
        }
    }
    return entries;
}

TEST(SlotCount, TheToolsFormulaOnFileSizes) {
    const struct {
        int32_t size;
        int32_t slots;
    } cases[] = {{0, 0}, {-5, 0}, {1, -8}, {18436, 0}, {18436 + 2052, 1}};
    // Sizes of zero or less give 0, but 1 gives -8: (1 - 18436) / 2052 is about -8.98, cut toward
    // zero. The first slot adds 2052 bytes, its data and one directory dword.
    for (const auto& c : cases) {
        EXPECT_EQ(slot_count_of_size(c.size), c.slots) << c.size;
    }
}

TEST(SlotCount, EveryFileSizeGivesItsSlotsBack) {
    for (uint32_t slots :
         {0u,   1u,   2u,   31u,  32u,   126u,  127u,   128u,    129u,     253u,
          254u, 255u, 256u, 381u, 1000u, 4096u, 65535u, 100000u, 1000000u, max_slots()}) {
        const uint64_t size = acceleration_file_size(slots);
        // This has to hold before the cast to int32_t below, or the size would change its value
        // there.
        ASSERT_LE(size, uint64_t{INT32_MAX}) << slots;
        EXPECT_EQ(slot_count_of_size(static_cast<int32_t>(size)), static_cast<int32_t>(slots))
            << slots;
        // No dword more than the entries need with their markers, and one
        // to spare at most.
        const uint32_t needed = slots == 0 ? 1 : slots + (slots - 1) / 127 + 1;
        // Each 127 entries need a marker in front: 127 slots take 128 dwords, 128 slots take 130.
        // No slots still take one marker, and are treated apart because slots - 1 would wrap.
        EXPECT_GE(directory_dwords(slots), needed) << slots;
        EXPECT_LE(directory_dwords(slots), needed + 1) << slots;
    }
    // max_slots() is the exact limit: the loop above showed that its file still fits a signed
    // 32-bit size, and one slot more does not.
    EXPECT_GT(acceleration_file_size(max_slots() + 1), uint64_t{INT32_MAX});
}

TEST(SlotCount, HoldsForEverySlotCountUpToAFewThousand) {
    for (uint32_t slots = 0; slots < 5000; ++slots) {
        ASSERT_EQ(slot_count_of_size(static_cast<int32_t>(acceleration_file_size(slots))),
                  static_cast<int32_t>(slots));
    }
}

TEST(AccelerationFileLayout, ANewFileHasMarkersEvery128DwordsAndEmptySlots) {
    TempDir dir;
    const auto file = dir.path() / "cvira10.QVX";
    std::string error;
    // The counts lie around multiples of 127, where a further marker becomes necessary. Each round
    // creates the file anew under the same name, so the size check also shows that nothing of the
    // former file is left.
    for (uint32_t slots : {0u, 1u, 126u, 127u, 128u, 254u, 255u, 300u}) {
        ASSERT_TRUE(create_acceleration_file(file, slots, error)) << error;
        EXPECT_EQ(std::filesystem::file_size(file), acceleration_file_size(slots));
        const auto directory = directory_of(file, slots);
        ASSERT_EQ(directory.size(), directory_dwords(slots));
        for (uint32_t i = 0; i < directory.size(); i += 128) {
            EXPECT_NE(directory[i], 0u) << "marker " << i << " of " << slots;
        }
        const auto entries = entries_of(directory, slots);
        ASSERT_EQ(entries.size(), slots);
        for (uint32_t entry : entries) {
            EXPECT_EQ(entry, kEmptyEntry);
        }
    }
}

TEST(AccelerationFileLayout, SlotsAndEntriesWrittenAreWhereTheToolsLook) {
    TempDir dir;
    const auto file = dir.path() / "cvira10.QVX";
    std::string error;
    constexpr uint32_t kSlots = 300;
    ASSERT_TRUE(create_acceleration_file(file, kSlots, error)) << error;
    auto accel = AccelerationFile::open(file, error);
    ASSERT_TRUE(accel) << error;
    // A run across the marker at dword 128 (slots 126 and 127 sit on either side).
    std::vector<uint32_t> run;
    std::vector<uint8_t> data;
    for (uint32_t k = 0; k < 4; ++k) {
        // The tag goes into the top byte and the sector number below it: tag 5 and sector 1000
        // give 0x050003E8. The data is pattern disc 1's, as the slots and the entries are written
        // and checked separately here.
        run.push_back(make_entry(5, 1000 + k));
        const auto sector = cachedriver_test::sector_of(1, 1000 + k);
        data.insert(data.end(), sector.begin(), sector.end());
    }
    ASSERT_TRUE(accel->write_slots(125, data));
    ASSERT_TRUE(accel->write_entries(125, run));

    const auto directory = directory_of(file, kSlots);
    // Entries 125 to 128 belong at dwords 126, 127, 129 and 130. A run written straight through
    // would have put an entry over the marker at 128.
    EXPECT_NE(directory[128], 0u);
    const auto entries = entries_of(directory, kSlots);
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(entries[125 + k], 0x05000000u | (1000 + k));
    }
    // The slots just before and just after the run must stay empty.
    EXPECT_EQ(entries[124], kEmptyEntry);
    EXPECT_EQ(entries[129], kEmptyEntry);

    std::vector<uint8_t> back(4 * kSlotBytes);
    ASSERT_TRUE(accel->read_slots(125, back));
    EXPECT_TRUE(cachedriver_test::holds_sectors(back, 1, 1000));
    std::ifstream raw(file, std::ios::binary);
    // Read past AccelerationFile, straight from the disk: slot 126 is the second of the run and so
    // holds sector 1001. A write and a read that were wrong in the same way would pass the check
    // above but not this one.
    raw.seekg(kHeaderBytes + 126 * kSlotBytes);
    std::vector<uint8_t> slot(kSlotBytes);
    raw.read(reinterpret_cast<char*>(slot.data()), kSlotBytes);
    EXPECT_TRUE(cachedriver_test::holds_sectors(slot, 1, 1001));

    std::vector<uint32_t> read;
    ASSERT_TRUE(accel->read_entries(read, error)) << error;
    // read_entries leaves the markers out, just as the walk in entries_of does.
    EXPECT_EQ(read, entries);
    ASSERT_TRUE(accel->clear_entries());
    ASSERT_TRUE(accel->read_entries(read, error));
    // The vector still held the former entries, so equality also shows that read_entries replaces
    // its contents and does not append.
    EXPECT_EQ(read, std::vector<uint32_t>(kSlots, kEmptyEntry));
}

TEST(AccelerationFileLayout, TheDiscTagTableSurvivesReopening) {
    TempDir dir;
    const auto file = dir.path() / "cvira10.QVX";
    std::string error;
    ASSERT_TRUE(create_acceleration_file(file, 10, error)) << error;
    {
        // The inner scope ends the first AccelerationFile and its DiscTags, so what is found below
        // can only come from the file.
        auto accel = AccelerationFile::open(file, error);
        ASSERT_TRUE(accel);
        DiscTags tags;
        ASSERT_TRUE(tags.assign(0x11111111, {}));
        ASSERT_TRUE(tags.assign(0x22222222, {}));
        ASSERT_TRUE(accel->write_tags(tags));
    }
    auto accel = AccelerationFile::open(file, error);
    ASSERT_TRUE(accel);
    DiscTags tags;
    accel->read_tags(tags);
    // Tags count from 1 in the order they were assigned, and a tag not given out has no signature.
    EXPECT_EQ(tags.find(0x11111111), 1);
    EXPECT_EQ(tags.find(0x22222222), 2);
    EXPECT_EQ(tags.signature(3), std::nullopt);
}

TEST(AccelerationFileLayout, FilesThatAreNotOursAreRefusedUntouched) {
    TempDir dir;
    std::string error;
    const auto good = dir.path() / "good.qvx";
    ASSERT_TRUE(create_acceleration_file(good, 20, error));
    const std::string original = testing_support::read_file(good);

    const auto foreign = dir.path() / "foreign.qvx";
    testing_support::write_file(foreign, std::string(40000, 'x'));
    const auto cut = dir.path() / "cut.qvx";
    // One dword short, with the header unchanged, so it is the size that gives the file away.
    testing_support::write_file(cut, original.substr(0, original.size() - 4));
    const auto grown = dir.path() / "grown.qvx";
    testing_support::write_file(grown, original + "more");
    std::string broken = original;
    // With 20 slots the directory starts after 21 blocks of slot size. Clearing the low half of
    // its first dword spoils the marker but leaves header and size as they were.
    broken[kHeaderBytes + 21 * kSlotBytes] = 0;  // the first marker
    broken[kHeaderBytes + 21 * kSlotBytes + 1] = 0;
    const auto damaged = dir.path() / "damaged.qvx";
    testing_support::write_file(damaged, broken);

    const struct {
        std::filesystem::path file;
        const char* complaint;
    } cases[] = {{dir.path() / "none.qvx", "No such file"},
                 {foreign, "not an acceleration file"},
                 {cut, "size does not match"},
                 {grown, "size does not match"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(AccelerationFile::open(c.file, error)) << c.file;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    }
    // open does not look at the markers, so this file opens; the damage is reported once
    // read_entries walks the directory.
    auto accel = AccelerationFile::open(damaged, error);
    ASSERT_TRUE(accel) << error;
    std::vector<uint32_t> entries;
    EXPECT_FALSE(accel->read_entries(entries, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_EQ(testing_support::read_file(foreign), std::string(40000, 'x'));
    EXPECT_EQ(testing_support::read_file(damaged), broken);
}

TEST(AccelerationFileLayout, CreatingTooManySlotsIsRefused) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(create_acceleration_file(dir.path() / "big.qvx", max_slots() + 1, error));
    EXPECT_NE(error.find("at most"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "big.qvx"));
}

TEST(AccelerationFileLayout, ANewFileReplacesTheOldWholeOrNotAtAll) {
    TempDir dir;
    const auto file = dir.path() / "cvira10.QVX";
    std::string error;
    ASSERT_TRUE(create_acceleration_file(file, 10, error));
    auto old = AccelerationFile::open(file, error);
    ASSERT_TRUE(old);
    const auto sector = cachedriver_test::sector_of(1, 5);
    ASSERT_TRUE(old->write_slots(3, sector));

    ASSERT_TRUE(create_acceleration_file(file, 20, error)) << error;
    // Whoever had the old file open still reads what it wrote.
    std::vector<uint8_t> back(kSlotBytes);
    // The new file takes over the name and the old one is not rewritten in place, so the open
    // handle keeps the old file's contents.
    ASSERT_TRUE(old->read_slots(3, back));
    EXPECT_EQ(back, sector);
    auto fresh = AccelerationFile::open(file, error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->slots(), 20u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "cvira10.QVX.new"));

    EXPECT_FALSE(create_acceleration_file(dir.path() / "no/such/folder/x.qvx", 10, error));
    EXPECT_NE(error.find("x.qvx"), std::string::npos) << error;
    // The failed creation in a folder that does not exist left the file made before it alone.
    EXPECT_EQ(AccelerationFile::open(file, error)->slots(), 20u);
}

TEST(AccelerationFileLayout, NamedAfterItsDrive) {
    // Drives count from 0 for A:, so 2 gives the letter c and 4 gives e; the flavour chooses the
    // extension.
    EXPECT_EQ(acceleration_file_name(2, Flavour::vira10), "cvira10.QVX");
    EXPECT_EQ(acceleration_file_name(4, Flavour::vira95), "evira10.KWZ");
}

}  // namespace
}  // namespace cachedriver
