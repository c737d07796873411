// The driver commands on both paths: open state, FMV parameter, disc
// signatures under tags, change indicators, the acceleration-file command.

#include <string>
#include <vector>

#include "driverlink/driverlink.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/win16/kernel.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/driverlink/link_fixture.h"

namespace driverlink_test {
namespace {

using namespace driverlink;

// A Windows driver whose open state shows in its statistics reply.
struct OpenStateDriver : FakeWindowsDriver {
    bool open = false;

    OpenStateDriver() {
        functions[1] = [this](VXDREGS& regs) {
            open = false;
            regs.eax = 0xBEEF0000 | ++closes;
        };
        functions[2] = [this](VXDREGS&) { open = true; };
        functions[6] = [this](VXDREGS& regs) {
            regs.eax = open ? 1 : 0;
            regs.ebx = 0;
        };
    }
    uint32_t closes = 0;
};

using CommandsTest = LinkTest;

TEST_F(CommandsTest, OpenStateOnWithPathZeroActsOnTheWindowsDriverFirst) {
    OpenStateDriver driver;
    std::vector<bool> dos_open_at_call;
    driver.functions[2] = [&](VXDREGS&) {
        dos_open_at_call.push_back(cache().is_open());
        driver.open = true;
    };
    install(driver);
    int16_t result = -1;
    DWORD elapsed = 0;
    run([&] {
        detect();
        const DWORD start = GetTickCount();
        result = open_state_on(0);
        elapsed = GetTickCount() - start;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dos_open_at_call, std::vector<bool>{false});
    EXPECT_TRUE(cache().is_open());
    EXPECT_TRUE(driver.open);
    // The Windows driver is given a second once it shows the open state.
    EXPECT_GE(elapsed, 1000u);
    EXPECT_LT(elapsed, 1100u);
    const auto called = driver.functions_called();
    ASSERT_GE(called.size(), 2u);
    EXPECT_EQ(called[0], 2u);
    EXPECT_EQ(called[1], 6u);
}

TEST_F(CommandsTest, OpenStateOffWithPathZeroClosesBoth) {
    OpenStateDriver driver;
    install(driver);
    WORD result = 1;
    run([&] {
        detect();
        open_state_on(0);
        result = open_state_off(0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(cache().is_open());
    EXPECT_FALSE(driver.open);
    EXPECT_EQ(driver.closes, 2u);
}

TEST_F(CommandsTest, OpenStateOffAnswersByPath) {
    struct Case {
        const char* what;
        bool cache_line;
        bool windows_driver;
        int16_t a;
        WORD result;
    };
    const Case cases[] = {
        {"Windows driver: its second answer", true, true, 1, 0x0002},
        {"DOS device", true, false, 2, 0},
        {"D: by the DOS device", true, false, 3, 0},
        {"both paths", false, false, 0, 0},
        {"no Windows driver", true, false, 1, kNoPath},
        {"F: is not accelerated", true, false, 5, kNoPath},
        {"no DOS device", false, true, 2, kNoPath},
        {"no path code", true, true, -3, kNoPath},
    };
    for (const Case& c : cases) {
        LinkSetup setup;
        setup.discs = {{'D', 1}, {'F', 0}};
        setup.config_sys = c.cache_line ? kVira10Line : "FILES=40\r\n";
        boot(setup);
        OpenStateDriver driver;
        if (c.windows_driver) {
            install(driver);
        }
        WORD result = 1;
        run([&] {
            detect();
            result = open_state_off(c.a);
        });
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST_F(CommandsTest, DosPathOpenStateReachesTheDevice) {
    bool opened = false;
    run([&] {
        detect();
        open_state_on(3);
        opened = cache().is_open();
        open_state_off(3);
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(cache().is_open());
}

TEST_F(CommandsTest, FmvParameterOnTheDosPathIsOneByteNeverMinusOne) {
    for (BYTE value : {BYTE{0}, BYTE{18}, BYTE{0x7F}, BYTE{0xFF}}) {
        int32_t fmv = 0;
        run([&] {
            detect();
            FarWriteByte(dos_device_header, 37, value);
            fmv = read_fmv_parameter(2);
        });
        EXPECT_EQ(fmv, value);
    }
}

TEST_F(CommandsTest, FmvParameterOnTheDosPathIsTheDriversOwn) {
    struct Case {
        const char* options;
        int32_t fmv;
    };
    // The device shows the stream length, at most 255, while FMV is on.
    for (const Case& c : {Case{"/T=18", 35}, Case{"/T=18 /X=300", 255}, Case{"/T=0", 0}}) {
        LinkSetup setup;
        setup.config_sys =
            std::string("DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 ") + c.options + "\r\n";
        boot(setup);
        int32_t fmv = 0;
        run([&] {
            detect();
            fmv = read_fmv_parameter(3);
        });
        EXPECT_EQ(fmv, c.fmv) << c.options;
    }
}

TEST_F(CommandsTest, FmvParameterFromTheWindowsDriver) {
    struct Case {
        DWORD eax, ecx, edx;
        int32_t fmv;
    };
    const Case cases[] = {
        {0x00000000, 0x00000002, 0x00000001, 65538},
        {0x00000000, 0xFFFF0012, 0xABCD0000, 18},  // low words only
        {0x0000FAFA, 0x00000012, 0x00000000, -1},  // no answer
        {0x1234FAFA, 0x00000012, 0x00000000, -1},
        {0x00000000, 0x0000FFFF, 0x0000FFFF, -1},  // all bits: the value itself
    };
    FakeWindowsDriver driver;
    Case answer = {};
    driver.functions[4] = [&answer](VXDREGS& regs) {
        regs.eax = answer.eax;
        regs.ecx = answer.ecx;
        regs.edx = answer.edx;
    };
    install(driver);
    for (const Case& c : cases) {
        answer = c;
        int32_t fmv = 0;
        run([&] {
            detect();
            fmv = read_fmv_parameter(1);
        });
        EXPECT_EQ(fmv, c.fmv) << std::hex << c.eax << " " << c.ecx << " " << c.edx;
    }
}

TEST_F(CommandsTest, FmvParameterWithoutAPathIsMinusOne) {
    LinkSetup setup;
    setup.discs = {{'D', 1}, {'F', 0}};
    boot(setup);
    int32_t windows = 0;
    int32_t not_accelerated = 0;
    int32_t none = 0;
    run([&] {
        detect();
        windows = read_fmv_parameter(1);
        not_accelerated = read_fmv_parameter(5);
        none = read_fmv_parameter(0);
    });
    EXPECT_EQ(windows, -1);
    EXPECT_EQ(not_accelerated, -1);
    EXPECT_EQ(none, -1);
}

TEST_F(CommandsTest, SettingFmvOpensAndClosesAClosedDriver) {
    OpenStateDriver driver;
    VXDREGS set = {};
    driver.functions[3] = [&set](VXDREGS& regs) { set = regs; };
    install(driver);
    run([&] {
        detect();
        set_fmv_parameter(1, 0xFFFF, 0x8000);
    });
    EXPECT_EQ(set.edx, 0x0000FFFFu);
    EXPECT_EQ(set.esi, 0x00008000u);
    EXPECT_FALSE(driver.open);
    // Refresh first; then open, the new value, and close (two calls around
    // the wait for idleness). The rest are refreshes.
    std::vector<uint32_t> commands;
    for (uint32_t f : driver.functions_called()) {
        if (f != 6 && f != 8) {
            commands.push_back(f);
        }
    }
    EXPECT_EQ(commands, (std::vector<uint32_t>{2, 3, 1, 1}));
    EXPECT_EQ(driver.functions_called().front(), 6u);
}

TEST_F(CommandsTest, SettingFmvLeavesAnOpenDriverOpen) {
    OpenStateDriver driver;
    driver.open = true;
    install(driver);
    run([&] {
        detect();
        set_fmv_parameter(1, 18, 0);
    });
    EXPECT_TRUE(driver.open);
    EXPECT_EQ(driver.functions_called(), (std::vector<uint32_t>{6, 8, 3}));
}

TEST_F(CommandsTest, SettingFmvActsOnTheWindowsPathOnly) {
    OpenStateDriver driver;
    install(driver);
    run([&] {
        detect();
        set_fmv_parameter(2, 18, 0);
        set_fmv_parameter(3, 18, 0);  // D:, served by the DOS device
    });
    // Only the drive-state queries of D: reached the Windows driver.
    EXPECT_EQ(driver.functions_called(), (std::vector<uint32_t>{8}));
    EXPECT_FALSE(cache().is_open());
}

TEST_F(CommandsTest, DiscSignatureUnderTagOnTheDosPath) {
    struct Seen {
        int16_t t;
        int32_t signature;
    };
    std::vector<Seen> seen;
    BYTE current = 0;
    run([&] {
        detect();
        read_sector16(3, nullptr);
        current = FarReadByte(dos_device_header, 55);
        for (int16_t t : {int16_t(current), int16_t(current + 256), int16_t(current - 256),
                          int16_t(-1), int16_t(256), int16_t(current + 1)}) {
            seen.push_back({t, tag_signature(3, t)});
        }
    });
    ASSERT_NE(current, 0);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].signature, static_cast<int32_t>(cachedriver_test::signature_of(1)));
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].signature, -1) << "tag " << seen[i].t;
    }
}

TEST_F(CommandsTest, DiscSignatureUnderTagFromTheWindowsDriver) {
    FakeWindowsDriver driver;
    DWORD eax = 0;
    driver.functions[9] = [&eax](VXDREGS& regs) {
        regs.ebx = regs.ebx ^ 0x5A5A5A5A;
        regs.eax = eax;
    };
    install(driver);
    struct Case {
        DWORD eax;
        int16_t t;
        int32_t signature;
    };
    const Case cases[] = {
        {0x00000000, 7, static_cast<int32_t>(7 ^ 0x5A5A5A5A)},
        {0x00000000, -2, static_cast<int32_t>(0xFFFFFFFE ^ 0x5A5A5A5A)},  // sign-extended
        {0x0000FFFF, 7, 0},                                               // no answer
        {0x0001FFFF, 7, static_cast<int32_t>(7 ^ 0x5A5A5A5A)},
    };
    for (const Case& c : cases) {
        eax = c.eax;
        int32_t signature = 0;
        run([&] {
            detect();
            signature = tag_signature(1, c.t);
        });
        EXPECT_EQ(signature, c.signature) << std::hex << c.eax << " tag " << std::dec << c.t;
    }
}

TEST_F(CommandsTest, ChangeIndicatorsOnTheDosPath) {
    BYTE current = 0;
    std::vector<uint8_t> indicators;
    run([&] {
        detect();
        read_sector16(3, nullptr);
        current = FarReadByte(dos_device_header, 55);
        for (int16_t n : {0, 1, 2, 255, 256, -1}) {
            indicators.push_back(change_indicator(2, n));
        }
    });
    ASSERT_NE(current, 0);
    EXPECT_EQ(indicators, (std::vector<uint8_t>{current, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(CommandsTest, ChangeIndicatorsFromTheWindowsDriver) {
    FakeWindowsDriver driver;
    driver.functions[9] = [](VXDREGS& regs) {
        regs.ecx = 0xABCD0100 | (regs.ebx & 0xFF);
        regs.eax = regs.ebx == 3 ? 0xFFFF : 0;
    };
    install(driver);
    std::vector<uint8_t> indicators;
    run([&] {
        detect();
        for (int16_t n : {0, 5, 3, -1}) {
            indicators.push_back(change_indicator(1, n));
        }
    });
    EXPECT_EQ(indicators, (std::vector<uint8_t>{0, 5, 0, 0xFF}));
    ASSERT_EQ(driver.calls.size(), 4u);
    EXPECT_EQ(driver.calls[3].ebx, 0xFFFFFFFFu);
}

TEST_F(CommandsTest, TagQueriesWithoutAPathGiveZero) {
    LinkSetup setup;
    setup.discs = {{'D', 1}, {'F', 1}};
    boot(setup);
    int32_t signature = -1;
    uint8_t indicator = 1;
    run([&] {
        detect();
        signature = tag_signature(5, 1);
        indicator = change_indicator(5, 0);
    });
    EXPECT_EQ(signature, 0);
    EXPECT_EQ(indicator, 0);
}

TEST_F(CommandsTest, AccelerationFileCommandNamesTheDriveByNumber) {
    std::string error;
    ASSERT_TRUE(cachedriver::create_acceleration_file(e_drive() / "evira10.QVX", 300, error))
        << error;
    FakeWindowsDriver driver;
    install(driver);
    int16_t result = -1;
    run([&] {
        detect();
        result = acceleration_file_command(4);
    });
    EXPECT_EQ(result, 0);
    ASSERT_NE(cache().file(), nullptr);
    EXPECT_EQ(cache().file()->path().filename(), "evira10.QVX");
    EXPECT_EQ(driver.functions_called(), (std::vector<uint32_t>{7}));

    // Certification sends n = 0: A: holds no file, the secondary cache goes off.
    run([&] {
        detect();
        acceleration_file_command(0);
    });
    EXPECT_EQ(cache().file(), nullptr);
}

}  // namespace
}  // namespace driverlink_test
