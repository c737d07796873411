// The link with the cache's own Windows driver (vira95.386), beside its
// DOS device: what each offers, and the same figures and commands by both.

#include <string>

#include "dostool/dostool.h"
#include "driverlink/driverlink.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/driverlink/link_fixture.h"

namespace driverlink_test {
namespace {

using namespace driverlink;

constexpr char kVira95Line[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";

class WindowsDriverTest : public LinkTest {
  protected:
    void SetUp() override { boot_vira95("both"); }

    void boot_vira95(const std::string& offers) {
        LinkSetup setup;
        setup.config_sys = kVira95Line;
        setup.settings["cache_offers"] = offers;
        setup.file_name = "cvira10.KWZ";
        boot(setup);
    }
};

TEST_F(WindowsDriverTest, DetectionFindsWhatTheDriverOffers) {
    struct Case {
        const char* offers;
        uint16_t flags;
        int16_t d_state;
    };
    const Case cases[] = {
        {"both", kWindowsDriverFound | kDosDeviceFound, 1},
        {"dos", kDosDeviceFound, 2},
        {"windows", kWindowsDriverFound, 1},
    };
    for (const Case& c : cases) {
        boot_vira95(c.offers);
        uint16_t flags = 0;
        int16_t state = -1;
        run([&] {
            flags = detect();
            state = acceleration_state(3);
        });
        EXPECT_EQ(flags, c.flags) << c.offers;
        EXPECT_EQ(state, c.d_state) << c.offers;
    }
}

TEST_F(WindowsDriverTest, BothPathsGiveTheFiguresTheStatisticsToolPrints) {
    StatisticsRecord windows = {};
    StatisticsRecord dos = {};
    run([&] {
        detect();
        for (int i = 0; i < 2; ++i) {
            read_sectors(3, 100, 4);
            read_sectors(3, 300, 1);
        }
        refresh_statistics(1);
        windows = statistics;
        refresh_statistics(2);
        dos = statistics;
    });
    const auto tool = testing_support::run_dos(machine(), dostool_main, "ovimon", {});
    ASSERT_EQ(tool.exit_code, 0) << tool.output;
    uint32_t misses = 0;
    uint32_t hits = 0;
    ASSERT_TRUE(tool_figures(tool.output, misses, hits)) << tool.output;
    EXPECT_EQ(windows.miss_count, misses);
    EXPECT_EQ(windows.hit_count, hits);
    EXPECT_EQ(dos.miss_count, misses);
    EXPECT_EQ(dos.hit_count, hits);
    EXPECT_EQ(misses, 2u);
    EXPECT_EQ(hits, 2u);
    // Each path counts the slots of its own driver's file: this one keeps
    // a KWZ file, which the DOS path does not look for.
    EXPECT_EQ(windows.slot_count, 500);
    EXPECT_EQ(dos.slot_count, 0);
    EXPECT_EQ(windows.status_word, 0u);
}

TEST_F(WindowsDriverTest, OpenStateGoesOnAndOffThroughTheDrive) {
    bool open_after_on = false;
    uint32_t status_after_on = 0;
    WORD off = 1;
    run([&] {
        detect();
        open_state_on(3);
        open_after_on = cache().is_open();
        refresh_statistics(3);
        status_after_on = statistics.status_word;
        off = open_state_off(3);
    });
    EXPECT_TRUE(open_after_on);
    EXPECT_NE(status_after_on, 0u);
    // The second close finds the open state already off.
    EXPECT_EQ(off, 0);
    EXPECT_FALSE(cache().is_open());
}

TEST_F(WindowsDriverTest, FmvParameterSetThroughTheWindowsDriverReadsBackOnBothPaths) {
    int32_t windows = 0;
    int32_t dos = 0;
    run([&] {
        detect();
        set_fmv_parameter(3, 35, 260);
        windows = read_fmv_parameter(1);
        dos = read_fmv_parameter(2);
    });
    EXPECT_EQ(windows, (260 << 16) | 35);
    EXPECT_EQ(dos, 35);
    // Setting it leaves the open state as it found it.
    EXPECT_FALSE(cache().is_open());
}

TEST_F(WindowsDriverTest, TagQueriesThroughTheWindowsDriver) {
    BYTE tag = 0;
    int32_t signature = 0;
    int32_t past_tags = -1;
    int32_t negative = -1;
    uint8_t d_indicator = 0;
    uint8_t c_indicator = 0;
    uint8_t no_answer = 1;
    run([&] {
        detect();
        read_sector16(3, nullptr);
        tag = FarReadByte(dos_device_header, 55);
        signature = tag_signature(3, tag);
        past_tags = tag_signature(1, 255);
        negative = tag_signature(1, -1);
        d_indicator = change_indicator(1, 3);
        c_indicator = change_indicator(1, 2);
        no_answer = change_indicator(1, 255);
    });
    ASSERT_NE(tag, 0);
    EXPECT_EQ(signature, static_cast<int32_t>(cachedriver_test::signature_of(1)));
    EXPECT_EQ(past_tags, 0);
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(d_indicator, tag);
    EXPECT_EQ(c_indicator, 0xFF);
    EXPECT_EQ(no_answer, 0);
}

TEST_F(WindowsDriverTest, AccelerationFileCommandSwitchesTheSecondaryCacheOff) {
    ASSERT_NE(cache().file(), nullptr);
    int16_t result = -1;
    run([&] {
        detect();
        result = acceleration_file_command(0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cache().file(), nullptr);
}

}  // namespace
}  // namespace driverlink_test
