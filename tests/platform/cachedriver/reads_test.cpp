// Reads through the driver on the machine: hits, the order of the caches,
// the acceleration file on disk, reboots, disc tags and change indicators.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "platform/cachedriver/acceleration_file.h"
#include "tests/platform/cachedriver/cache_pc.h"
#include "tests/platform/cachedriver/discs.h"

namespace cachedriver_test {
namespace {

// The acceleration file walked as Ovirec walks it: slot count from the
// size, dword 0 and every 128th passed over, entries in slot order.
struct Walked {
    int32_t slots = 0;
    // entries[s] belongs to slot s, because the passed-over dwords are left out. After a short
    // file there are fewer entries than slots.
    std::vector<uint32_t> entries;
    std::map<uint32_t, std::vector<uint8_t>> sector_data;  // by entry, the slot's bytes
};

Walked walk(const std::filesystem::path& file) {
    Walked walked;
    walked.slots =
        cachedriver::slot_count_of_size(static_cast<int32_t>(std::filesystem::file_size(file)));
    std::ifstream in(file, std::ios::binary);
    // The table follows 16384 bytes, the slots and one more block of 2048. With 500 slots it
    // starts at 16384 + 501 * 2048 = 1042432.
    in.seekg(static_cast<std::streamoff>(16384 + (int64_t{walked.slots} + 1) * 2048));
    uint32_t examined = 0;
    // The loop counts entries, not dwords. For 500 slots it passes over dwords 0, 128, 256 and 384
    // and ends after dword 503.
    for (uint32_t i = 0; examined < static_cast<uint32_t>(walked.slots); ++i) {
        uint8_t b[4];
        if (!in.read(reinterpret_cast<char*>(b), 4)) {
            break;
        }
        // Put together byte by byte as little-endian, so the result does not depend on the host's
        // byte order.
        const uint32_t d =
            uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        if (i % 128 != 0) {
            walked.entries.push_back(d);
            ++examined;
        }
    }
    std::ifstream slots(file, std::ios::binary);
    for (uint32_t slot = 0; slot < walked.entries.size(); ++slot) {
        // All ones marks a slot that holds no sector, so its bytes are not collected.
        if (walked.entries[slot] == 0xFFFFFFFF) {
            continue;
        }
        std::vector<uint8_t> bytes(2048);
        slots.seekg(static_cast<std::streamoff>(16384 + uint64_t{slot} * 2048));
        slots.read(reinterpret_cast<char*>(bytes.data()), 2048);
        walked.sector_data[walked.entries[slot]] = bytes;
    }
    return walked;
}

TEST(Reads, SecondReadIsAHit) {
    CachePc pc;
    EXPECT_EQ(pc.read_checked('D', 40, 6, 1), 6u);
    EXPECT_EQ(pc.read_checked('D', 40, 6, 1), 0u);
    // Requests are counted here, not sectors: six sectors from the CD add 1 at offset 8, and the
    // repeat adds 1 to the hits at offset 12.
    EXPECT_EQ(pc.block32(8), 1u);
    EXPECT_EQ(pc.block32(12), 1u);
}

TEST(Reads, RamFirstThenTheFileThenTheCd) {
    CachePc pc;
    pc.read_checked('D', 40, 6, 1);
    EXPECT_EQ(pc.command('D', 1), 0x0100);  // RAM flushed
    EXPECT_EQ(pc.read_checked('D', 40, 6, 1), 0u);
    EXPECT_EQ(pc.cache().last_tier(), cachedriver::Tier::file);
    // The hit in the file also copied the sectors back into RAM, so the same request now stops at
    // the first tier.
    EXPECT_EQ(pc.read_checked('D', 40, 6, 1), 0u);
    EXPECT_EQ(pc.cache().last_tier(), cachedriver::Tier::ram);
    EXPECT_EQ(pc.block32(12), 2u);
    EXPECT_EQ(pc.read_checked('D', 44, 4, 1), 2u);  // 44, 45 cached; 46, 47 from the CD
    EXPECT_EQ(pc.block32(160), 1u);                 // a partial hit
}

TEST(Reads, TheFileOnDiskHoldsEveryReadSectorWhereTheToolsLook) {
    CachePc pc;
    // 150 sectors in requests of 10, so that the entries pass the marker at dword 128.
    for (uint32_t lba = 100; lba < 250; lba += 10) {
        // Slots are taken in the order of the reads, so sector 100 + k lands in slot k. Sector 16,
        // which the driver reads for itself on a disc change, is only in RAM and takes no slot
        // here.
        pc.read_checked('D', lba, 10, 1);
    }
    pc.read_checked('D', 7, 1, 1);
    pc.disk_reset();  // the file is written behind the reads
    const Walked walked = walk(pc.c_drive() / "cvira10.QVX");
    EXPECT_EQ(walked.slots, 500);
    ASSERT_EQ(walked.entries.size(), 500u);
    for (uint32_t k = 0; k < 150; ++k) {
        // The top byte is the disc tag and the low 24 bits are the sector: slot 0 holds
        // 0x01000064, which is sector 100 of disc 1.
        EXPECT_EQ(walked.entries[k], 0x01000000u | (100 + k)) << k;
    }
    EXPECT_EQ(walked.entries[150], 0x01000007u);
    EXPECT_EQ(walked.entries[151], 0xFFFFFFFFu);
    for (const auto& [entry, bytes] : walked.sector_data) {
        // Checks the slot's bytes too, since a correct table could still point at the wrong data.
        EXPECT_TRUE(holds_sectors(bytes, 1, entry & 0xFFFFFF)) << std::hex << entry;
    }
}

TEST(Reads, CachedSectorsSurviveAReboot) {
    CachePc pc;
    pc.read_checked('D', 60, 12, 1);
    pc.reboot();
    ASSERT_TRUE(pc.driver_loaded());
    EXPECT_EQ(pc.read_checked('D', 60, 12, 1), 0u);
    // The counters start again at zero with the boot, so this one hit is the read after it and the
    // earlier miss is gone.
    EXPECT_EQ(pc.block32(12), 1u);
    EXPECT_EQ(pc.block32(8), 0u);
}

TEST(Reads, ANewFileMadeWhileTheDriverRunsTakesOverAtTheReboot) {
    CachePc pc;
    pc.read_checked('D', 60, 10, 1);
    // Empties RAM, so that the next read has to come from the acceleration file the driver holds
    // open.
    pc.command('D', 1);
    std::string error;
    ASSERT_TRUE(cachedriver::create_acceleration_file(pc.c_drive() / "cvira10.QVX", 200, error));
    // The driver goes on with the file it opened: still the right sectors.
    EXPECT_EQ(pc.read_checked('D', 60, 10, 1), 0u);
    pc.reboot();
    EXPECT_TRUE(pc.has_message("200 slots")) << pc.messages();
    // The new file is empty and RAM did not outlast the boot, so all 10 sectors come from the CD
    // again.
    EXPECT_EQ(pc.read_checked('D', 60, 10, 1), 10u);
}

TEST(Reads, AChangedConfigSysTakesEffectAtTheReboot) {
    CachePc pc;
    pc.read_checked('D', 60, 2, 1);
    pc.rewrite_config_sys("DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 /V=XT /T=18 /X=35\r\n");
    pc.reboot();
    EXPECT_EQ(pc.header8(32), 'X');
    // The FMV byte in the header is the /X value, here 35.
    EXPECT_EQ(pc.header8(37), 35);
    EXPECT_EQ(pc.block32(16) & 0x1FFFFF, 2u);
}

TEST(Reads, DiscTagsFollowTheDiscsAcrossReboots) {
    CachePc pc;
    EXPECT_EQ(pc.header8(55), 1);
    pc.read_checked('D', 30, 3, 1);
    pc.insert('D', 2);
    EXPECT_EQ(pc.header8(55), 1);  // nothing has called the driver yet
    // Lets the driver be called, which is when it notices the new disc and changes the tag in the
    // header.
    pc.settle();
    EXPECT_EQ(pc.header8(55), 2);
    // The same sector numbers as on disc 1, now stored under tag 2. Neither set may replace or
    // answer for the other.
    pc.read_checked('D', 30, 3, 2);
    pc.reboot();
    EXPECT_EQ(pc.header8(55), 2);
    // The signatures tie a tag to its disc. They have to outlast the boot, or a disc put back
    // later could not find its sectors again.
    EXPECT_EQ(pc.cache().tag_signature(1), signature_of(1));
    EXPECT_EQ(pc.cache().tag_signature(2), signature_of(2));
    EXPECT_EQ(pc.read_checked('D', 30, 3, 2), 0u);
    pc.insert('D', 1);
    pc.settle();
    EXPECT_EQ(pc.read_checked('D', 30, 3, 1), 0u);
    EXPECT_EQ(pc.header8(55), 1);
    pc.insert('D', 3);
    pc.settle();
    EXPECT_EQ(pc.read_checked('D', 30, 3, 3), 3u);
    EXPECT_EQ(pc.header8(55), 3);
}

TEST(Reads, ChangeIndicatorsChangeOnInsertAndEject) {
    PcSpec spec;
    spec.discs = {{'D', 1}, {'E', 0}};
    CachePc pc(spec);
    auto& cache = pc.cache();
    // Drives are counted from A as 0, so 3 is D: and 4 is E:. An empty drive gives 0.
    EXPECT_EQ(cache.change_indicator(3), 1);
    EXPECT_EQ(cache.change_indicator(4), 0);
    pc.insert('E', 2);
    EXPECT_EQ(cache.change_indicator(4), 2);
    pc.eject('D');
    EXPECT_EQ(cache.change_indicator(3), 0);
    EXPECT_EQ(pc.header8(55), 0);  // the drive that changed last holds no disc
    pc.insert('D', 3);
    EXPECT_EQ(cache.change_indicator(3), 3);
    // Drive 2 is C:, which the driver does not accelerate, so it answers 0xFF instead of a disc's
    // value.
    EXPECT_EQ(cache.change_indicator(2), 0xFF);
}

TEST(Reads, AnEmptyDriveAnswersNotReady) {
    PcSpec spec;
    spec.discs = {{'D', 0}};
    CachePc pc(spec);
    uint16_t error = 0;
    EXPECT_FALSE(pc.read('D', 16, 1, &error));
    EXPECT_EQ(error, 19 + 2);  // device error "not ready"
    // The failed request still counts among those the caches could not serve.
    EXPECT_EQ(pc.block32(8), 1u);
    pc.insert('D', 1);
    // The driver reads sector 16 to know the disc; the tool's read of it
    // is then a hit.
    EXPECT_EQ(pc.read_checked('D', 16, 1, 1), 1u);
    EXPECT_EQ(pc.block32(12), 1u);
}

TEST(Reads, DosFileReadsComeThroughTheCache) {
    testing_support::TempDir scratch;
    const auto image = scratch.path() / "files.iso";
    std::string text;
    // More than 20000 bytes of text need at least 10 sectors of 2048, which the check on the first
    // read relies on. Numbered lines make a sector in the wrong place show up.
    for (int line = 0; text.size() < 20000; ++line) {
        text += "line " + std::to_string(line) + " of a file on the disc\r\n";
    }
    ASSERT_TRUE(testing_support::make_iso({{"README.TXT", text}}, image, "FILES"));
    PcSpec spec;
    spec.discs = {{'D', 0}};
    CachePc pc(spec);
    std::string error;
    ASSERT_TRUE(pc.machine().insert(3, image, error)) << error;

    const auto read_file = [&] {
        auto& dos = pc.machine().dos();
        uint16_t handle = 0;
        EXPECT_EQ(dos.open(pc.machine().shell(), "D:\\README.TXT", 0, handle), 0);
        // The buffer is 100 bytes longer than the file, so a read that runs past its end shows up
        // in the count.
        std::string got(text.size() + 100, '\0');
        uint32_t count = 0;
        EXPECT_EQ(
            dos.read(handle, std::span(reinterpret_cast<uint8_t*>(got.data()), got.size()), count),
            0);
        dos.close(handle);
        got.resize(count);
        return got;
    };
    const uint64_t before = pc.cd_sectors('D');
    EXPECT_EQ(read_file(), text);
    const uint64_t first = pc.cd_sectors('D') - before;
    EXPECT_GE(first, 10u);
    const uint32_t requests = pc.block32(8) + pc.block32(12);
    EXPECT_GT(requests, 0u);
    EXPECT_EQ(read_file(), text);
    EXPECT_EQ(pc.cd_sectors('D') - before, first);  // all from the caches
    EXPECT_GT(pc.block32(12), 0u);
}

}  // namespace
}  // namespace cachedriver_test
