// The Seeklogs of the default machine from the console, as a user goes
// through them: the product CD's list, Create from the menu, the cache
// flushed at DOS, Load from the menu, and the automatic Seeklogs when the
// demo disc is taken out and put back.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "pc/product_seeklogs.h"
#include "seeklog/disc_signature.h"
#include "seeklog/file_bytes.h"
#include "seeklog/names.h"
#include "seeklog/seeklog_file.h"
#include "tests/pc/default_machine_fixture.h"

namespace seeklogs_test {
namespace {

class DefaultMachineSeeklogs : public pc_test::DefaultMachineTest {
  protected:
    void SetUp() override {
        DefaultMachineTest::SetUp();
        open();
    }
    [[nodiscard]] std::filesystem::path ovira() const { return m() / "drives/c/OVIRA95"; }

    // One console line; a command that fails fails the test.
    std::string run(const std::string& line) {
        out_.str("");
        EXPECT_TRUE(console_->execute(line)) << line << ": " << out_.str();
        if (std::getenv("SEEKLOG_TRACE") != nullptr) {
            std::fprintf(stderr, "> %s\n%s", line.c_str(), out_.str().c_str());
        }
        return out_.str();
    }
    // Windows ends and the machine starts again from CONFIG.SYS: the RAM
    // cache is empty, the acceleration file keeps what it holds.
    void reboot() {
        console_->stop_windows();
        run("reboot");
    }
    void start_ovimon() {
        run("win");
        run("cd C:\\OVIRA95");
        run("run ovimon");
        run("clock advance 1500");
    }
    // The demo disc's identity, from its image's sector 16.
    uint32_t demo_signature() {
        std::vector<uint8_t> image;
        EXPECT_TRUE(seeklog::read_file_bytes((m() / "discs/demo.iso").string(), image));
        return seeklog::disc_signature(
            std::span<const uint8_t, 2048>(image.data() + 16 * 2048, 2048));
    }
};

// Misses and hits of the DOS statistics tool's report.
std::pair<long, long> misses_and_hits(const std::string& report) {
    const size_t header = report.find("Misses          Hits\n");
    EXPECT_NE(header, std::string::npos) << report;
    if (header == std::string::npos) {
        return {-1, -1};
    }
    std::istringstream line(report.substr(report.find('\n', header) + 1));
    long left = 0;
    long agings = 0;
    long misses = 0;
    long hits = 0;
    line >> left >> agings >> misses >> hits;
    return {misses, hits};
}

TEST_F(DefaultMachineSeeklogs, TheProductCdsDemoSeeklogLoadsWhatTheViewerReadsFirst) {
    start_ovimon();
    run("menu ovimon &TurboMode/&Load Seeklog...");
    EXPECT_NE(run("dialog").find("\"Select Seeklog\""), std::string::npos);
    // The demo disc is in D:, so its Seeklog is chosen, and the box that
    // keeps a copy is checked, as the copy is on the product CD only.
    const std::string list = run("text 804");
    EXPECT_NE(list.find("selection 0 \"Planets Demo"), std::string::npos) << list;
    EXPECT_NE(list.find(" of 2"), std::string::npos) << list;
    EXPECT_NE(run("text 801").find(" checked"), std::string::npos);
    run("press 801");
    run("press OK");
    run("wait-gone Ovipre 600000");
    EXPECT_TRUE(std::filesystem::exists(ovira() / "SLOG.TMP"));
    // After a boot only the acceleration file holds what was loaded.
    reboot();
    run("run ovimon RESET");
    run("read D: \\DATA\\PLANETS.DAT");
    const auto [misses, hits] = misses_and_hits(run("run ovimon"));
    EXPECT_EQ(misses, 0);
    EXPECT_GE(hits, 320);
}

TEST_F(DefaultMachineSeeklogs, CreateFlushLoadThenTheAutomaticSeeklogsOfTheDemoDisc) {
    const uint32_t signature = demo_signature();
    const std::string name = seeklog::manual_seeklog_name(seeklog::disc_identifier(signature));
    start_ovimon();
    run("read D: \\DATA\\STARS.DAT");
    run("read D: \\PICTURES\\MARS.BMP");
    run("menu ovimon &TurboMode/&Create Seeklog...");
    EXPECT_NE(run("text 808").find("selection 0 \"D:\" of 2"), std::string::npos);
    run("press Next >");
    // The product CD lists this disc, so its title is offered.
    EXPECT_NE(run("text 809").find("\"Planets Demo\""), std::string::npos);
    run("type Stars and Mars");
    run("press Finish");
    run("wait-gone Ovirec 600000");
    std::vector<uint8_t> log;
    ASSERT_TRUE(seeklog::read_file_bytes((ovira() / name).string(), log)) << name;
    EXPECT_EQ(seeklog::seeklog_title(log).value_or(""), "Stars and Mars" + std::string(18, ' '));
    const std::vector<uint32_t> sectors = seeklog::read_sector_list(log);
    EXPECT_GE(sectors.size(), 160u + 115u);

    // The cache emptied at DOS: every read misses.
    reboot();
    run("run ovimon FLUSH");
    run("run ovimon RESET");
    run("read D: " + std::to_string(sectors[0]) + " 1");
    EXPECT_EQ(misses_and_hits(run("run ovimon")).first, 1);
    run("run ovimon FLUSH");

    start_ovimon();
    run("menu ovimon &TurboMode/&Load Seeklog...");
    const std::string list = run("text 804");
    EXPECT_NE(list.find("\"*Stars and Mars\""), std::string::npos) << list;
    EXPECT_NE(run("text 801").find(" unchecked"), std::string::npos);
    run("press OK");
    run("wait-gone Ovipre 600000");
    reboot();
    run("run ovimon RESET");
    for (const uint32_t s : sectors) {
        run("read D: " + std::to_string(s) + " 1");
    }
    const auto [misses, hits] = misses_and_hits(run("run ovimon"));
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(hits, static_cast<long>(sectors.size()));

    // Automatic creation on: taking the disc out makes "autolog".
    start_ovimon();
    run("menu ovimon &TurboMode/A&utomatic Seeklog Creation");
    run("menu ovimon &TurboMode/&Automatic Seeklog Loading");
    run("clock advance 3000");
    run("eject D:");
    run("clock advance 3000");
    run("wait-gone Ovirec 600000");
    // DOS keeps its names in upper case on the host folder.
    std::string automatic = seeklog::automatic_seeklog_name(signature);
    for (char& ch : automatic) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    std::vector<uint8_t> autolog;
    ASSERT_TRUE(seeklog::read_file_bytes((ovira() / automatic).string(), autolog)) << automatic;
    EXPECT_EQ(seeklog::seeklog_title(autolog).value_or(""), "autolog" + std::string(25, ' '));
    EXPECT_GE(seeklog::read_sector_list(autolog).size(), sectors.size());

    // Automatic loading on: putting it back loads the automatic Seeklog.
    run("insert D: " + (m() / "discs/demo.iso").string());
    run("wait-window Ovipre 6000");
    run("wait-gone Ovipre 600000");
}

}  // namespace
}  // namespace seeklogs_test
