// The automatic Seeklogs: on each tick Ovimon looks for discs that came or
// went; a disc that leaves gets an automatic Seeklog from Ovirec, a disc
// that comes and is known to the cache is loaded by Ovipre with the best
// Seeklog of it, and nothing is started while a started program runs.

#include <cctype>
#include <cstdio>

#include "seeklog/disc_signature.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/monitor/seeklogs/seeklog_fixture.h"

namespace seeklogs_test {
namespace {

std::string hex(const char* format, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

std::string upper(std::string text) {
    for (char& c : text) {
        // The detour through unsigned char is needed because toupper is undefined for negative
        // char values.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

uint32_t signature(uint32_t disc) {
    return cachedriver_test::signature_of(disc);
}

// "%lx.KWZ" of the disc's signature, as Ovimon names it.
std::string automatic_name(uint32_t disc) {
    return hex("%x.KWZ", signature(disc));
}

class AutomaticTest : public SeeklogTest {
  protected:
    // `flags` holds whole lines of the [Ovimon] section, each with its own line end.
    void boot_automatic(const std::string& flags, std::map<char, uint32_t> discs = {{'D', 1}}) {
        MonitorSetup setup;
        setup.profile = "[Ovimon]\r\n" + flags;
        setup.discs = std::move(discs);
        boot_with(setup);
    }
    // A Seeklog in Ovimon's directory; DOS keeps host names in upper case.
    void put(const std::string& name) { write_seeklog(c() / upper(name), "Some title"); }
    // `drive` counts from A: = 0, so D: is 3 and the line begins "auto 3 ".
    [[nodiscard]] static std::string loading(int drive, const std::string& name) {
        return "auto " + std::to_string(drive) + " " + std::to_string(kLoadLimit) + " " + name;
    }
    // The 500 equals the default file_slots of MonitorSetup, and `tag` is the one expected for the
    // disc.
    [[nodiscard]] static std::string making(uint32_t disc, int tag) {
        return "auto autolog C:\\CVIRA10.KWZ " + automatic_name(disc) + " 500 " +
               std::to_string(tag);
    }
};

TEST_F(AutomaticTest, AKnownDiscAtStartIsLoadedWhenAutoloadIsOn) {
    boot_automatic("Autoload=1\r\n");
    put(automatic_name(1));
    start();
    // No tick has passed yet, so this load belongs to the start itself.
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loading(3, automatic_name(1))});
    tick();
    tick();
    EXPECT_EQ(started.ovipre.size(), 1u) << "the disc stays, nothing more happens";
    EXPECT_TRUE(started.ovirec.empty());
}

TEST_F(AutomaticTest, WithAutoloadOffAKnownDiscIsOnlyNoted) {
    boot_automatic("Autoload=0\r\n");
    // The file is there, so an empty list at the end can only come from the switch.
    put(automatic_name(1));
    start();
    tick();
    EXPECT_TRUE(started.ovipre.empty());
}

struct ChoiceCase {
    const char* name;
    std::vector<std::string> files;  // by kind: "kwz", "qvx", "any"
    std::string chosen;              // the kind, "" for none
};

class ChoiceTest : public AutomaticTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, TheAutomaticSeeklogComesFirstThenTheManualThenAnyOfTheIdentifier) {
    boot_automatic("Autoload=1\r\n");
    const uint32_t id = seeklog::disc_identifier(signature(1));
    // The automatic name uses the full signature, the other two the identifier derived from it.
    // "Z" and seven zero-padded digits fill the eight characters of a DOS base name.
    const std::map<std::string, std::string> names = {{"kwz", automatic_name(1)},
                                                      {"qvx", hex("%X.QVX", id)},
                                                      {"any", "Z" + upper(hex("%07x.QVX", id))}};
    for (const std::string& kind : GetParam().files) {
        put(names.at(kind));
    }
    start();
    if (GetParam().chosen.empty()) {
        EXPECT_TRUE(started.ovipre.empty());
    } else {
        EXPECT_EQ(started.ovipre,
                  std::vector<std::string>{loading(3, names.at(GetParam().chosen))});
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ChoiceTest,
                         ::testing::Values(ChoiceCase{"all", {"kwz", "qvx", "any"}, "kwz"},
                                           ChoiceCase{"manual_and_any", {"qvx", "any"}, "qvx"},
                                           ChoiceCase{"any_only", {"any"}, "any"},
                                           ChoiceCase{"none", {}, ""}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(AutomaticTest, TakingTheDiscOutMakesItsAutomaticSeeklogWhenAutosaveIsOn) {
    boot_automatic("Autosave=1\r\n");
    start();
    tick();
    EXPECT_TRUE(started.ovirec.empty());
    eject('D');
    tick();
    EXPECT_EQ(started.ovirec, std::vector<std::string>{making(1, 1)});
    tick();
    // The disc's leaving counts once: a further tick with the drive still empty starts no second
    // Ovirec.
    EXPECT_EQ(started.ovirec.size(), 1u);
}

TEST_F(AutomaticTest, WithAutosaveOffTakingTheDiscOutMakesNothing) {
    boot_automatic("Autosave=0\r\n");
    start();
    tick();
    eject('D');
    tick();
    tick();
    EXPECT_TRUE(started.ovirec.empty());
}

TEST_F(AutomaticTest, ASwapInOnePollSavesTheOldDiscThenLoadsTheNew) {
    // Disc 2 is in E: from the start, so the cache can know it before a copy goes into D:.
    boot_automatic("Autosave=1\r\nAutoload=1\r\n", {{'D', 1}, {'E', 2}});
    start();
    tick();
    tick();
    ASSERT_TRUE(started.order.empty());
    // Written only now, so that neither the start nor the first ticks could load it from E: and
    // the load below belongs to the swap.
    put(automatic_name(2));
    insert('D', pattern_image(2));
    tick();
    EXPECT_EQ(started.order, (std::vector<std::string>{"ovirec", "ovipre"}));
    EXPECT_EQ(started.ovirec, std::vector<std::string>{making(1, 1)});
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loading(3, automatic_name(2))});
}

TEST_F(AutomaticTest, NothingIsStartedWhileAStartedOvirecRuns) {
    boot_automatic("Autosave=1\r\nAutoload=1\r\n");
    started.keep_window = true;
    start();
    tick();
    eject('D');
    tick();
    ASSERT_EQ(started.ovirec.size(), 1u);
    ASSERT_TRUE(automation_->find_window("Ovirec"));
    put(automatic_name(1));
    insert('D', pattern_image(1));
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_TRUE(started.ovipre.empty()) << "the disc came back while Ovirec ran";
    close_stand_in("Ovirec");
    tick();
    // The disc's return was held back, not lost: the first tick after the window closes loads it.
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loading(3, automatic_name(1))});
}

// The stand-in driver reports the drive changing but keeps no signature
// under any tag: the cache has never held this disc.
TEST_F(AutomaticTest, ADiscTheCacheDoesNotKnowStartsNothing) {
    MonitorSetup setup;
    setup.config_sys = "FILES=40\r\n";
    setup.profile = "[Ovimon]\r\nAutosave=1\r\nAutoload=1\r\n";
    boot_with(setup);
    monitor_test::StandInDriver driver;
    // Bit 3 of the mask stands for D:, the drive number that the handler below answers for.
    driver.accelerate(1u << 3);
    driver.answer_statistics(0, 0);
    int indicator = 7;
    // The indicator is captured by reference, so changing it from 7 to 8 later makes the drive
    // report a change. ebx has to be read before it is cleared.
    driver.functions[9] = [&indicator](VXDREGS& regs) {
        regs.ecx = regs.ebx == 3 ? static_cast<DWORD>(indicator) : 0xFF;
        regs.eax = 0;
        regs.ebx = 0;
    };
    install(driver);
    put(automatic_name(1));
    start();
    indicator = 8;
    tick();
    tick();
    // The count guards against a pass for the wrong reason: without it, the empty lists would also
    // fit an Ovimon that never asked the driver.
    EXPECT_GT(driver.calls[9], 26) << "it did look";
    EXPECT_TRUE(started.ovipre.empty());
    EXPECT_TRUE(started.ovirec.empty());
    // Ovimon ends while the driver and the indicator its handler refers to are still in scope.
    choose("&Exit");
}

}  // namespace
}  // namespace seeklogs_test
