// The CD-ROM benchmark: started from Ovimon's menu and by hand, its three
// runs' figures on a drive of known speed, and its Cancel.

#include <cstdlib>
#include <string>

#include "driverlink/driverlink.h"
#include "tests/setup/setup_fixture.h"

namespace setup_test {
namespace {

constexpr int16_t kStatus = 100;
constexpr int16_t kRate = 110;    // + run
constexpr int16_t kAccess = 113;  // + run
constexpr int16_t kSpeedUp = 120;
// The three runs take some 12 s of machine time on a 4x drive.
constexpr uint32_t kWholeBenchmarkMs = 30'000;

// The number in a figure: "600 KB/s" 600, "over 512000 KB/s" 512000,
// "153.3 ms" 153.3.
double number_in(const std::string& text) {
    const auto digit = text.find_first_of("0123456789");
    return digit == std::string::npos ? -1 : std::strtod(text.c_str() + digit, nullptr);
}

class BenchTest : public SetupTest {
  protected:
    // Starts the benchmark as Ovimon does and confirms its question.
    void start_benchmark() {
        start("ovinst95.exe bench");
        const auto question = message_box_text();
        ASSERT_TRUE(question);
        EXPECT_NE(question->find("empties the cache"), std::string::npos) << *question;
        ASSERT_TRUE(press("OK"));
        ASSERT_TRUE(automation_->find_window("ov95_setup"));
    }
    uint32_t open_state() {
        uint32_t status = 0;
        probe([&] {
            driverlink::detect();
            driverlink::refresh_statistics(1);
            status = driverlink::statistics.status_word;
        });
        return status;
    }
};

struct SpeedCase {
    const char* speed;
    double rate_kb_per_s;
    double access_ms;  // a seek and one sector
};

class BenchFiguresTest : public BenchTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(BenchFiguresTest, TheDriveAndTheColdCacheShowTheDrivesSpeedAndTheWarmCacheBeatsIt) {
    SetupMachine setup;
    setup.speed = GetParam().speed;
    boot(setup);
    start_benchmark();
    run_for(kWholeBenchmarkMs);
    EXPECT_NE(text(kStatus).find("measured"), std::string::npos) << text(kStatus);
    for (const int16_t run : {0, 1}) {
        EXPECT_NEAR(number_in(text(kRate + run)), GetParam().rate_kb_per_s,
                    GetParam().rate_kb_per_s / 100)
            << text(kRate + run);
        EXPECT_NEAR(number_in(text(kAccess + run)), GetParam().access_ms, 0.2)
            << text(kAccess + run);
    }
    const double alone_rate = number_in(text(kRate));
    const double alone_access = number_in(text(kAccess));
    EXPECT_GE(number_in(text(kRate + 2)), 20 * alone_rate) << text(kRate + 2);
    EXPECT_LE(20 * number_in(text(kAccess + 2)), alone_access) << text(kAccess + 2);
    EXPECT_NE(text(kSpeedUp).find("Speed-up"), std::string::npos) << text(kSpeedUp);
    // The result stays until the user closes it; the cache caches again.
    run_for(10'000);
    EXPECT_TRUE(running("ovinst95"));
    EXPECT_EQ(text(IDCANCEL), "Close");
    EXPECT_EQ(open_state(), 0u);
    ASSERT_TRUE(press("Close"));
    EXPECT_FALSE(running("ovinst95"));
}

INSTANTIATE_TEST_SUITE_P(Speeds, BenchFiguresTest,
                         ::testing::Values(SpeedCase{"4x/150ms", 600, 153.3},
                                           SpeedCase{"8x/100ms", 1200, 101.7}),
                         [](const auto& param_info) {
                             const std::string speed = param_info.param.speed;
                             return "Drive" + speed.substr(0, speed.find('/'));
                         });

TEST_F(BenchTest, CancelStopsTheBenchmarkAndTheCacheNoLongerStandsAside) {
    start_benchmark();
    // Past the open state's settling second, into the drive's own reads.
    run_for(2'500);
    ASSERT_TRUE(running("ovinst95"));
    EXPECT_NE(open_state(), 0u);
    EXPECT_EQ(text(kRate), "-");
    const uint32_t before = machine_->clock().now_ms();
    ASSERT_TRUE(press("Cancel"));
    EXPECT_FALSE(running("ovinst95"));
    EXPECT_FALSE(automation_->find_window("ov95_setup"));
    EXPECT_EQ(open_state(), 0u);
    // No read is left over.
    run_for(10'000);
    EXPECT_LE(machine_->clock().now_ms(), before + 10'000 + 1'100);
}

TEST_F(BenchTest, AnsweringCancelToTheQuestionMeasuresNothing) {
    start("ovinst95.exe bench");
    ASSERT_TRUE(message_box_text());
    ASSERT_TRUE(press("Cancel"));
    EXPECT_FALSE(running("ovinst95"));
    EXPECT_EQ(open_state(), 0u);
}

TEST_F(BenchTest, OvimonsBenchmarkGreysItsTwoCommandsUntilTheWindowCloses) {
    start("ovimon");
    run_for(1'500);
    choose("&Advanced/&Benchmark...");
    ASSERT_TRUE(message_box_text());
    ASSERT_TRUE(press("OK"));
    run_for(3'000);
    EXPECT_FALSE(enabled(28));
    EXPECT_FALSE(enabled(30));
    EXPECT_TRUE(enabled(29));
    run_for(kWholeBenchmarkMs);
    EXPECT_NE(text(kStatus).find("measured"), std::string::npos) << text(kStatus);
    EXPECT_FALSE(enabled(28));
    EXPECT_FALSE(enabled(30));
    ASSERT_TRUE(press("Close"));
    EXPECT_FALSE(automation_->find_window("ov95_setup"));
    run_for(3'000);
    EXPECT_TRUE(enabled(28));
    EXPECT_TRUE(enabled(30));
}

struct RefusalCase {
    const char* name;
    std::string config_sys;
    std::map<std::string, std::string> settings;
    const char* told;
};

class BenchRefusalTest : public BenchTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BenchRefusalTest, WithoutWhatItNeedsTheBenchmarkSaysWhyAndEnds) {
    SetupMachine setup;
    setup.config_sys = GetParam().config_sys;
    setup.settings = GetParam().settings;
    boot(setup);
    start("ovinst95.exe bench");
    const auto told = message_box_text();
    ASSERT_TRUE(told);
    EXPECT_NE(told->find(GetParam().told), std::string::npos) << *told;
    ASSERT_TRUE(press("OK"));
    EXPECT_FALSE(running("ovinst95"));
}

INSTANTIATE_TEST_SUITE_P(Machines, BenchRefusalTest,
                         ::testing::Values(RefusalCase{"NoCacheDriver",
                                                       "FILES=20\r\n",
                                                       {},
                                                       "accelerates no CD-ROM drive"},
                                           // Emptying the cache takes the DOS device.
                                           RefusalCase{"WindowsDriverOnly",
                                                       kVira95Line,
                                                       {{"cache_offers", "windows"}},
                                                       "cannot empty the cache"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(BenchTest, ASectorThatCannotBeReadStopsTheBenchmarkAndSaysWhich) {
    SetupMachine setup;
    setup.disc_sectors = 1000;  // the random reads go up to sector 1,888
    boot(setup);
    start_benchmark();
    run_for(kWholeBenchmarkMs);
    EXPECT_NE(text(kStatus).find("could not be read"), std::string::npos) << text(kStatus);
    EXPECT_NE(text(kStatus).find("Sector 1024 "), std::string::npos) << text(kStatus);
    EXPECT_EQ(text(IDCANCEL), "Close");
    EXPECT_EQ(open_state(), 0u);
    ASSERT_TRUE(press("Close"));
    EXPECT_FALSE(running("ovinst95"));
}

TEST_F(BenchTest, AnUnknownCommandLineIsToldAndEndsTheProgram) {
    for (const char* line : {"ovinst95.exe", "ovinst95.exe setup", "ovinst95.exe file TXT",
                             "ovinst95.exe bench now"}) {
        start(line);
        const auto told = message_box_text();
        ASSERT_TRUE(told) << line;
        EXPECT_NE(told->find("unknown command"), std::string::npos) << *told;
        ASSERT_TRUE(press("OK"));
        EXPECT_FALSE(running("ovinst95")) << line;
    }
    // Any case will do, as on DOS.
    start("OVINST95.EXE BENCH");
    const auto question = message_box_text();
    ASSERT_TRUE(question);
    EXPECT_NE(question->find("empties the cache"), std::string::npos) << *question;
}

}  // namespace
}  // namespace setup_test
