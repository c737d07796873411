// Damaged slots of the acceleration file are never served: each slot's
// bytes are checked against the record kept beside the file, on every hit,
// and a slot that fails is dropped and its sector read from the CD again.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/crc32c.h"
#include "platform/cachedriver/slot_sums.h"
#include "tests/platform/cachedriver/cache_pc.h"

namespace cachedriver_test {
namespace {

constexpr uint32_t kFilled = 300;  // sectors read, so about as many slots filled

enum class Damage { zeroed, bit_flipped, other_slot, random_bytes };

std::vector<uint8_t> slot_bytes(std::fstream& file, uint32_t slot) {
    std::vector<uint8_t> bytes(2048);
    file.seekg(static_cast<std::streamoff>(16384 + uint64_t{slot} * 2048));
    file.read(reinterpret_cast<char*>(bytes.data()), 2048);
    return bytes;
}

// Changes slot `slot` of the file on the host, behind the driver's back.
void damage(const std::filesystem::path& path, uint32_t slot, Damage how, uint32_t at) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<uint8_t> bytes = slot_bytes(file, slot);
    switch (how) {
        case Damage::zeroed:
            std::fill(bytes.begin(), bytes.end(), 0);
            break;
        case Damage::bit_flipped:
            bytes[at % 2048] ^= static_cast<uint8_t>(1u << (at % 8));
            break;
        case Damage::other_slot:
            bytes = slot_bytes(file, (slot + 1 + at) % (kFilled - 1));
            break;
        case Damage::random_bytes: {
            std::mt19937 random(at);
            for (uint8_t& b : bytes) {
                b = static_cast<uint8_t>(random());
            }
            break;
        }
    }
    file.seekp(static_cast<std::streamoff>(16384 + uint64_t{slot} * 2048));
    file.write(reinterpret_cast<const char*>(bytes.data()), 2048);
}

// Every sector of the filled part, checked byte for byte against the disc;
// the sectors the CD had to deliver.
uint64_t read_all_checked(CachePc& pc) {
    uint64_t from_cd = 0;
    for (uint32_t lba = 0; lba < kFilled; lba += 10) {
        from_cd += pc.read_checked('D', lba, 10, 1);
    }
    return from_cd;
}

// Reads the filled part into the file whole: sector 16, which the driver
// reads into RAM on a disc change, goes to the file once RAM is flushed.
void fill(CachePc& pc) {
    EXPECT_EQ(read_all_checked(pc), kFilled - 1);
    EXPECT_EQ(pc.command('D', 1), 0x0100);
    EXPECT_EQ(read_all_checked(pc), 1u);
    pc.disk_reset();
}

struct Case {
    const char* name;
    std::vector<uint32_t> slots;
    Damage how;
    uint32_t at;
};

const Case kCases[] = {
    {"first slot zeroed", {0}, Damage::zeroed, 0},
    {"slots around the first marker zeroed", {126, 127, 128}, Damage::zeroed, 0},
    {"one bit of the first byte", {5}, Damage::bit_flipped, 0},
    {"one bit of the last byte", {40}, Damage::bit_flipped, 2047},
    {"one bit in the middle of a run", {100, 101, 102}, Damage::bit_flipped, 1001},
    {"another slot's bytes", {7}, Damage::other_slot, 0},
    {"the next slot's bytes, in a row", {200, 201, 202, 203}, Damage::other_slot, 0},
    {"random bytes", {250, 10}, Damage::random_bytes, 99},
};

TEST(SlotChecks, ADamagedSlotIsDroppedAndReadFromTheCdWhileTheDriverRuns) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CachePc pc;
        fill(pc);
        for (const uint32_t slot : c.slots) {
            damage(pc.c_drive() / "cvira10.QVX", slot, c.how, c.at);
        }
        EXPECT_EQ(pc.command('D', 1), 0x0100);  // the RAM cache emptied: hits come from the file
        EXPECT_EQ(read_all_checked(pc), c.slots.size());
        EXPECT_EQ(pc.command('D', 1), 0x0100);
        EXPECT_EQ(read_all_checked(pc), 0u);  // stored again, in sound slots
    }
}

TEST(SlotChecks, ADamagedSlotIsDroppedAfterAReboot) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CachePc pc;
        fill(pc);
        for (const uint32_t slot : c.slots) {
            damage(pc.c_drive() / "cvira10.QVX", slot, c.how, c.at);
        }
        pc.reboot();
        ASSERT_TRUE(pc.driver_loaded());
        EXPECT_EQ(read_all_checked(pc), c.slots.size());
        pc.reboot();
        EXPECT_EQ(read_all_checked(pc), 0u);
    }
}

// File hits are checked as they are copied into the RAM cache's free
// frames: a damaged slot's frame goes back unused, and a request larger
// than the free frames goes on through the clock. Whatever the RAM cache
// then serves is the disc's; with room for everything it serves all, and a
// request of as many sectors as it has frames leaves all of them there.
TEST(SlotChecks, DamagedSlotsLeaveNothingOfThemInTheRamCache) {
    for (const bool small : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (small ? ", 8 frames" : ", default RAM cache"));
            PcSpec spec;
            if (small) {
                spec.config_sys = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 /R=16\r\n";
            }
            CachePc pc(spec);
            // Filled whole; with 8 frames, sector 16 is gone from the RAM
            // cache before it is read, so slot s holds sector s.
            read_all_checked(pc);
            EXPECT_EQ(pc.command('D', 1), 0x0100);
            read_all_checked(pc);
            pc.disk_reset();
            for (const uint32_t slot : c.slots) {
                damage(pc.c_drive() / "cvira10.QVX", slot, c.how, c.at);
            }
            const auto matches = [&] { return pc.cache().counters().findblock_matches; };
            if (small) {
                for (const uint32_t slot : c.slots) {
                    const uint32_t first = slot / 8 * 8;
                    EXPECT_EQ(pc.command('D', 1), 0x0100);
                    pc.read_checked('D', first, 8, 1);
                    const uint32_t before = matches();
                    for (uint32_t lba = first; lba < first + 8; ++lba) {
                        ASSERT_EQ(pc.read_checked('D', lba, 1, 1), 0u) << lba;
                    }
                    EXPECT_EQ(matches() - before, 8u) << "from " << first;
                }
                continue;
            }
            EXPECT_EQ(pc.command('D', 1), 0x0100);
            uint64_t from_cd = 0;
            for (uint32_t lba = 0; lba < kFilled; lba += 16) {
                from_cd += pc.read_checked('D', lba,
                                           static_cast<uint16_t>(std::min(16u, kFilled - lba)), 1);
            }
            EXPECT_EQ(from_cd, c.slots.size());
            const uint32_t before = matches();
            for (uint32_t lba = kFilled; lba-- > 0;) {
                ASSERT_EQ(pc.read_checked('D', lba, 1, 1), 0u) << lba;
            }
            EXPECT_EQ(matches() - before, kFilled);
        }
    }
}

TEST(SlotChecks, SlotsWithoutTheirRecordsAreNotTrusted) {
    const auto sums_of = [](CachePc& pc) {
        return cachedriver::SlotSums::path_of(pc.c_drive() / "cvira10.QVX");
    };
    {
        // The side file deleted (or a file from before it existed).
        CachePc pc;
        fill(pc);
        std::filesystem::remove(sums_of(pc));
        pc.reboot();
        EXPECT_EQ(read_all_checked(pc), kFilled - 1);  // sector 16 is in RAM
        EXPECT_EQ(pc.command('D', 1), 0x0100);
        EXPECT_EQ(read_all_checked(pc), 1u);
        pc.reboot();
        EXPECT_EQ(read_all_checked(pc), 0u);
    }
    {
        // An old side file, from before the slots took their sectors.
        CachePc pc;
        pc.disk_reset();
        const auto old = pc.folder() / "old.sums";
        std::filesystem::copy_file(sums_of(pc), old);
        fill(pc);
        pc.reboot();
        EXPECT_EQ(read_all_checked(pc), 0u);
        std::filesystem::copy_file(old, sums_of(pc),
                                   std::filesystem::copy_options::overwrite_existing);
        pc.reboot();
        EXPECT_EQ(read_all_checked(pc), kFilled - 1);
    }
}

TEST(SlotChecks, Crc32cOfTheStandardCheckString) {
    const std::string text = "123456789";
    EXPECT_EQ(cachedriver::crc32c(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())),
              0xE3069283u);
    EXPECT_EQ(cachedriver::crc32c({}), 0u);
    const std::vector<uint8_t> zeros(32, 0);
    EXPECT_EQ(cachedriver::crc32c(zeros), 0x8A9136AAu);
}

// Bit by bit, as the polynomial defines it.
uint32_t reference_crc32c(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0x82F63B78 : crc >> 1;
        }
    }
    return ~crc;
}

// Each way of computing the check that this processor offers, the fastest
// first (what crc32c() takes), each one with no faster way allowed.
using cachedriver::Crc32cWay;
std::vector<Crc32cWay> offered_ways() {
    std::vector<Crc32cWay> ways;
    for (const Crc32cWay way :
         {Crc32cWay::wide_folding, Crc32cWay::folding, Crc32cWay::instruction, Crc32cWay::table}) {
        if (cachedriver::crc32c_offered(way)) {
            ways.push_back(way);
        }
    }
    return ways;
}

TEST(SlotChecks, Crc32cAgreesWithTheBitwiseDefinitionAtEverySize) {
    std::mt19937 random(12);
    std::vector<uint8_t> bytes(3 * 2048 + 32);  // room for the longest size at the last start
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    EXPECT_TRUE(cachedriver::crc32c_offered(Crc32cWay::table));
    for (const Crc32cWay way : offered_ways()) {
        for (size_t size : {1u, 7u, 8u, 9u, 2039u, 2040u, 2041u, 2048u, 4080u, 4096u, 6161u}) {
            for (size_t start : {0u, 1u, 5u}) {
                const auto part = std::span<const uint8_t>(bytes).subspan(start, size);
                EXPECT_EQ(cachedriver::crc32c_up_to(way, part), reference_crc32c(part))
                    << size << " at " << start << " way " << static_cast<int>(way);
            }
        }
    }
    const auto slot = std::span<const uint8_t>(bytes).first(2048);
    EXPECT_EQ(cachedriver::crc32c(slot), reference_crc32c(slot));
}

// Long runs are folded 256, 64 and 16 bytes at a time, and the instruction
// takes them in three lanes: every size across those steps, from aligned
// and unaligned starts, each way.
TEST(SlotChecks, Crc32cAgreesWithTheBitwiseDefinitionAcrossTheFoldingSteps) {
    std::mt19937 random(34);
    std::vector<uint8_t> bytes(400);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    for (const Crc32cWay way : offered_ways()) {
        for (size_t size = 0; size <= 300; ++size) {
            for (size_t start : {0u, 3u, 8u}) {
                const auto part = std::span<const uint8_t>(bytes).subspan(start, size);
                ASSERT_EQ(cachedriver::crc32c_up_to(way, part), reference_crc32c(part))
                    << size << " at " << start << " way " << static_cast<int>(way);
            }
        }
    }
}

// The check that copies: the bytes arrive whole, nothing past them is
// written, and the CRC is the definition's, at every size across the steps
// and at a slot's, from aligned and unaligned starts on both sides.
TEST(SlotChecks, Crc32cWhileCopyingCopiesTheBytesAndAgreesWithTheDefinition) {
    std::mt19937 random(56);
    std::vector<uint8_t> bytes(2048 + 600);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(random());
    }
    std::vector<size_t> sizes = {0, 1, 255, 2040, 2047, 2048, 2049};
    for (size_t size = 250; size <= 530; ++size) {
        sizes.push_back(size);
    }
    std::vector<uint8_t> out(2048 + 600);
    const auto copied_whole = [&](const std::span<const uint8_t> part, size_t to) {
        return std::equal(part.begin(), part.end(), out.begin() + static_cast<long>(to)) &&
               std::all_of(out.begin(), out.begin() + static_cast<long>(to),
                           [](uint8_t b) { return b == 0xA5; }) &&
               std::all_of(out.begin() + static_cast<long>(to + part.size()), out.end(),
                           [](uint8_t b) { return b == 0xA5; });
    };
    for (const size_t size : sizes) {
        for (const size_t start : {0u, 3u}) {
            for (const size_t to : {0u, 64u, 5u}) {
                const auto part = std::span<const uint8_t>(bytes).subspan(start, size);
                std::fill(out.begin(), out.end(), 0xA5);
                ASSERT_EQ(cachedriver::crc32c_copy(part, out.data() + to), reference_crc32c(part))
                    << size << " from " << start << " to " << to;
                ASSERT_TRUE(copied_whole(part, to)) << size << " from " << start << " to " << to;
                for (const Crc32cWay way : offered_ways()) {
                    std::fill(out.begin(), out.end(), 0xA5);
                    ASSERT_EQ(cachedriver::crc32c_copy_up_to(way, part, out.data() + to),
                              reference_crc32c(part))
                        << size << " from " << start << " to " << to << " way "
                        << static_cast<int>(way);
                    ASSERT_TRUE(copied_whole(part, to)) << size << " from " << start << " to " << to
                                                        << " way " << static_cast<int>(way);
                }
            }
        }
    }
}

}  // namespace
}  // namespace cachedriver_test
