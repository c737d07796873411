// The whole road on the cache's own drivers: an application reads two
// discs through the CD-ROM extensions, Ovimon's way of finding the slot
// count and the disc tag, then Ovirec in manual mode: the Seeklog holds
// exactly the sectors the driver keeps for that disc, in directory order.

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "driverlink/driverlink.h"
#include "platform/win16/windows.h"
#include "seeklog/disc_signature.h"
#include "tests/maker/maker_fixture.h"

namespace maker_test {
namespace {

constexpr int16_t kFirstDisc = 3;   // D:
constexpr int16_t kSecondDisc = 6;  // G:

struct Read {
    int16_t drive;
    DWORD lba;
    WORD count;
};

class MakerRealDriverTest : public MakerTest {
  protected:
    void boot_with(const std::string& config_sys, const std::string& file_name) {
        LinkSetup setup;
        setup.config_sys = config_sys;
        setup.file_name = file_name;
        setup.discs = {{'D', 1}, {'G', 2}};
        boot_maker(setup);
    }

    // Reads as an application would, then finds the slot count and the tag
    // of the disc in `drive` as Ovimon does and starts Ovirec with them.
    void read_and_make(const char* extension, const std::vector<Read>& reads,
                       int16_t drive = kFirstDisc) {
        in_task([&] {
            driverlink::detect();
            for (const Read& read : reads) {
                driverlink_test::read_sectors(read.drive, read.lba, read.count);
            }
            std::array<BYTE, driverlink::kSectorBytes> sector{};
            ASSERT_EQ(driverlink::read_sector16(drive, sector.data()), 0);
            const uint32_t signature = seeklog::disc_signature(sector);
            tag_ = 0;
            for (int16_t t = 1; t <= 254 && tag_ == 0; ++t) {
                if (static_cast<uint32_t>(driverlink::tag_signature(drive, t)) == signature) {
                    tag_ = t;
                }
            }
            ASSERT_NE(tag_, 0);
            slots_ = driverlink::slot_count(driverlink::find_acceleration_file(2, extension));
            ASSERT_GT(slots_, 0);
            const std::string command = std::string("ovirec manual Disc\\One C:\\cvira10.") +
                                        extension + " OUT.QVX " + std::to_string(slots_) + " " +
                                        std::to_string(tag_);
            EXPECT_GE(WinExec(command.c_str(), SW_SHOW), 32u);
        });
        ASSERT_TRUE(run_until_done());
        EXPECT_FALSE(open_box());
    }

    // The sectors of the tag in the acceleration file's own directory.
    std::vector<uint32_t> sectors_in_file(const std::string& dos_path) {
        std::ifstream in(host_path(dos_path), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        const size_t directory = 16384 + (static_cast<size_t>(slots_) + 1) * 2048;
        std::vector<uint32_t> sectors;
        int32_t examined = 0;
        for (size_t i = 0; examined < slots_ && directory + 4 * i + 4 <= bytes.size(); ++i) {
            if (i % 128 == 0) {
                continue;
            }
            const size_t at = directory + 4 * i;
            const uint32_t d = uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                               uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24;
            if (d == 0) {
                break;
            }
            if (d != kEmpty && d >> 24 == static_cast<uint32_t>(tag_)) {
                sectors.push_back(d & 0xFFFFFF);
            }
            ++examined;
        }
        return sectors;
    }

    void expect_seeklog_of_first_disc(const std::string& file) {
        const Seeklog log = read_seeklog();
        ASSERT_TRUE(log.exists);
        EXPECT_EQ(log.title, "Disc One" + std::string(24, ' '));
        EXPECT_EQ(log.sectors, sectors_in_file(file));
        // And they are the sectors read from that disc, each once.
        const std::set<uint32_t> expected = {100, 101, 102, 103, 300, 50, 51,
                                             52,  53,  54,  55,  56,  57};
        EXPECT_EQ(std::set<uint32_t>(log.sectors.begin(), log.sectors.end()), expected);
        EXPECT_EQ(log.sectors.size(), expected.size());
    }

    const std::vector<Read> reads_ = {
        {kFirstDisc, 100, 4}, {kSecondDisc, 100, 4}, {kFirstDisc, 300, 1},
        {kSecondDisc, 20, 2}, {kFirstDisc, 50, 8},   {kFirstDisc, 101, 2},
    };
    int16_t tag_ = 0;
    int32_t slots_ = 0;
};

TEST_F(MakerRealDriverTest, TheDosDevicesFileGivesTheSectorsOfTheDisc) {
    boot_with(driverlink_test::kVira10Line, "cvira10.QVX");
    read_and_make("QVX", reads_);
    expect_seeklog_of_first_disc("C:\\cvira10.QVX");
}

TEST_F(MakerRealDriverTest, TheWindowsDriverGivesTheSectorsOfTheDisc) {
    boot_with(kVira95Line, "cvira10.KWZ");
    read_and_make("KWZ", reads_);
    expect_seeklog_of_first_disc("C:\\cvira10.KWZ");
}

TEST_F(MakerRealDriverTest, TheOtherDiscsTagGivesTheOtherDiscsSectors) {
    boot_with(kVira95Line, "cvira10.KWZ");
    std::vector<Read> reads = reads_;
    reads.push_back({kSecondDisc, 400, 3});
    read_and_make("KWZ", reads, kSecondDisc);
    const Seeklog log = read_seeklog();
    EXPECT_EQ(log.sectors, sectors_in_file("C:\\cvira10.KWZ"));
    const std::set<uint32_t> expected = {100, 101, 102, 103, 20, 21, 400, 401, 402};
    EXPECT_EQ(std::set<uint32_t>(log.sectors.begin(), log.sectors.end()), expected);
    EXPECT_EQ(log.sectors.size(), expected.size());
}

}  // namespace
}  // namespace maker_test
