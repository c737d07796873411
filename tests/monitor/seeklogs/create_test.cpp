// Creating a Seeklog: the acceleration file found on a fixed drive, page 1
// for one CD-ROM drive or for several, the disc read and its tag found,
// page 2 with the title offered or "Enter Name Here!", and the command
// line Ovirec gets.

#include "tests/platform/cachedriver/discs.h"
#include "tests/monitor/seeklogs/seeklog_fixture.h"
#include "tests/support/case_names.h"

namespace seeklogs_test {
namespace {

// Goes through the pages of Create Seeklog as a user does and checks the command line that Ovirec
// gets, or that none is sent. A test boots a machine, starts Ovimon and only then opens the first
// page, since the menu belongs to the running program. made() builds the expected line from title,
// disc and tag, and takes the title in the form it has on the command line. The tests cover the
// plain way through, going back, unreadable and unknown discs, a missing acceleration file or
// maker, and the help topics.
class CreateTest : public SeeklogTest {
  protected:
    void open_create() { choose("&TurboMode/&Create Seeklog..."); }
    [[nodiscard]] static std::string made(const std::string& title, uint32_t disc, int tag,
                                          const std::string& file = "C:\\CVIRA10.KWZ") {
        return "manual " + title + " " + file + " " + manual_name(disc) + " 500 " +
               std::to_string(tag);
    }
};

TEST_F(CreateTest, OneDriveAskedForByThePlainPageAndTheNameTyped) {
    boot_with(MonitorSetup{});
    start();
    open_create();
    ASSERT_EQ(caption(), "Place Disc In Drive");
    press("Next >");
    ASSERT_EQ(caption(), "Please Name The Seeklog");
    EXPECT_EQ(control(809).text, "Enter Name Here!");
    type("My Disc");  // the whole text was selected, so it is replaced
    EXPECT_EQ(control(809).text, "My Disc");
    press("Finish");
    EXPECT_EQ(caption(), "");
    // The blank in the typed name arrives as a backslash, which keeps the title one word among
    // arguments separated by blanks.
    EXPECT_EQ(started.ovirec, std::vector<std::string>{made("My\\Disc", 1, 1)});
}

TEST_F(CreateTest, TwoDrivesAreOfferedInTheListWithTheFirstChosen) {
    MonitorSetup setup;
    setup.discs = {{'D', 1}, {'E', 2}};
    boot_with(setup);
    start();
    open_create();
    ASSERT_EQ(caption(), "Place Disk In A Drive");
    const session::ControlInfo drives = control(808);
    EXPECT_EQ(drives.items, (std::vector<std::string>{"D:", "E:"}));
    EXPECT_EQ(drives.selection, 0);
    select(808, "E:");
    press("Next >");
    type("Birds");
    press("Finish");
    // Disc 2 and tag 2 show that the drive picked in the list was read, not the first one offered.
    EXPECT_EQ(started.ovirec, std::vector<std::string>{made("Birds", 2, 2)});
}

TEST_F(CreateTest, ATitleAlreadyListedForTheDiscIsOfferedWithoutItsBlanks) {
    boot_with(MonitorSetup{});
    write_dir({{manual_name(1), "World Atlas"}, {manual_name(2), "Other"}});
    start();
    open_create();
    press("Next >");
    // The directory stores the title padded to 32 characters. The blanks at its end are gone here,
    // while the one between the words stays until the command line is built.
    EXPECT_EQ(control(809).text, "World Atlas");
    press("Finish");
    EXPECT_EQ(started.ovirec, std::vector<std::string>{made("World\\Atlas", 1, 1)});
}

TEST_F(CreateTest, BackShowsTheFirstPageAgainAndTheDiscIsReadAgain) {
    boot_with(MonitorSetup{});
    start();
    // Lets the driver see disc 1 before the swap, so the second disc gets a tag of its own, 2.
    read('D', 16);
    open_create();
    press("Next >");
    press("< Back");
    ASSERT_EQ(caption(), "Place Disc In Drive");
    insert('D', pattern_image(2));
    read('D', 16);  // the driver sees the new disc
    press("Next >");
    ASSERT_EQ(caption(), "Please Name The Seeklog");
    type("Second");
    press("Finish");
    EXPECT_EQ(started.ovirec, std::vector<std::string>{made("Second", 2, 2)});
}

TEST_F(CreateTest, ANameOfBlanksBecomesOneBackslash) {
    boot_with(MonitorSetup{});
    start();
    open_create();
    press("Next >");
    // Three blanks, yet a single backslash is expected: the title argument is not empty, and those
    // after it keep their places.
    type("   ");
    press("Finish");
    EXPECT_EQ(started.ovirec, std::vector<std::string>{made("\\", 1, 1)});
}

TEST_F(CreateTest, AnEmptyNameIsRefusedByOvirec) {
    boot_with(MonitorSetup{}, true);
    start();
    open_create();
    press("Next >");
    // The whole text is selected when the page opens, so one key empties the field.
    ASSERT_TRUE(automation_->key("DELETE").ok());
    settle();
    EXPECT_EQ(control(809).text, "");
    press("Finish");
    // Gives the started Ovirec time to run and show its box.
    run_for(100);
    const auto box = message_box();
    ASSERT_TRUE(box);
    // Page 2 lets the empty name through; the refusal comes from Ovirec itself, and no Seeklog
    // file is left behind.
    EXPECT_EQ(box->text, "Ovirec: this program is not meant to be run directly!");
    ASSERT_TRUE(press_box_button("OK"));
    EXPECT_FALSE(std::filesystem::exists(c() / manual_name(1)));
}

TEST_F(CreateTest, TheDosDevicesAccelerationFileIsNamedQvx) {
    MonitorSetup setup;
    setup.config_sys = monitor_test::kVira10Line;
    setup.file_name = "cvira10.QVX";
    boot_with(setup);
    start();
    open_create();
    press("Next >");
    type("Dos");
    press("Finish");
    ASSERT_EQ(started.ovirec.size(), 1u);
    // Only the beginning is compared, which leaves the slot count and the tag open.
    EXPECT_TRUE(started.ovirec[0].starts_with("manual Dos C:\\CVIRA10.QVX " + manual_name(1)))
        << started.ovirec[0];
}

TEST_F(CreateTest, WithoutAnAccelerationFileNothingIsAsked) {
    MonitorSetup setup;
    // An empty optional means that no acceleration file is made on C:, whereas a value of 0 would
    // still be a size.
    setup.file_slots.reset();
    boot_with(setup);
    start();
    open_create();
    // The wrapper is needed because a fatal failure inside a helper returns only from that helper;
    // it ends the test here as well.
    ASSERT_NO_FATAL_FAILURE(dismiss_error("Failed to locate acceleration file!"));
    EXPECT_EQ(caption(), "");
}

TEST_F(CreateTest, AnUnreadableDriveIsAskedForUntilItReadsOrTheUserCancels) {
    MonitorSetup setup;
    // Disc 0 means an empty drive: D: exists but cannot be read.
    setup.discs = {{'D', 0}};
    boot_with(setup);
    start();
    open_create();
    press("Next >");
    ASSERT_EQ(caption(), "Could Not Read CD-ROM!");
    press("Retry");
    ASSERT_EQ(caption(), "Could Not Read CD-ROM!");
    insert('D', pattern_image(1));
    // The read makes the driver notice the inserted disc before Retry looks for its tag.
    read('D', 16);
    press("Retry");
    ASSERT_EQ(caption(), "Please Name The Seeklog");
    press("Finish");
    EXPECT_EQ(started.ovirec.size(), 1u);

    tick();
    // The second round leaves the error page by Cancel. The count below must still be 1, from the
    // Seeklog made in the first round.
    eject('D');
    open_create();
    press("Next >");
    ASSERT_EQ(caption(), "Could Not Read CD-ROM!");
    press("Cancel");
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(started.ovirec.size(), 1u);
}

// The driver keeps no signature of this disc: no tag, so no Seeklog.
TEST_F(CreateTest, ADiscTheCacheHoldsNothingOfEndsSilentlyAfterPageOne) {
    MonitorSetup setup;
    setup.config_sys = "FILES=40\r\n";
    boot_with(setup);
    monitor_test::StandInDriver driver;
    driver.accelerate(1u << 3);
    driver.answer_statistics(0, 0);
    // Answers zeros for whatever tag is asked about, so the search finds no match.
    driver.functions[9] = [](VXDREGS& regs) {
        regs.eax = 0;
        regs.ebx = 0;
        regs.ecx = 0;
    };
    install(driver);
    start();
    open_create();
    press("Next >");
    // Neither a page nor an error box is open: the disc could be read, but without a tag there is
    // nothing to hand to Ovirec.
    EXPECT_EQ(caption(), "");
    EXPECT_FALSE(message_box());
    EXPECT_TRUE(started.ovirec.empty());
    // Shows that the search went through many tags before giving up, not just the first few.
    EXPECT_GE(driver.calls[9], 254);
}

TEST_F(CreateTest, AMakerThatCannotBeStartedIsReported) {
    boot_with(MonitorSetup{}, Programs::none);
    start();
    open_create();
    press("Next >");
    // The missing program is noticed only here, when Ovirec is to be started; the pages before it
    // work as usual.
    press("Finish");
    ASSERT_NO_FATAL_FAILURE(dismiss_error("Could not find or run OVIREC"));
    EXPECT_EQ(caption(), "");
}

struct HelpCase {
    std::map<char, uint32_t> discs;
    bool second_page;
    int topic;
};

class CreateHelpTest : public CreateTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(CreateHelpTest, HelpOpensThePagesTopic) {
    MonitorSetup setup;
    setup.discs = GetParam().discs;
    boot_with(setup);
    start();
    open_create();
    if (GetParam().second_page) {
        press("Next >");
    }
    // Taken before Help is pressed, because the help window then comes to the front; it names the
    // page if the check below fails.
    const std::string page = caption();
    press("Help");
    const auto help = automation_->find_window("MS_WINHELP");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Ovira Help - Topic " + std::to_string(GetParam().topic));
    EXPECT_TRUE(automation_->find_window("#32770")) << page << " stays open";
}

// The first page has one topic for a single drive, 247, and another for several, 248; the naming
// page has 249.
INSTANTIATE_TEST_SUITE_P(Pages, CreateHelpTest,
                         ::testing::Values(HelpCase{{{'D', 1}}, false, 247},
                                           HelpCase{{{'D', 1}, {'E', 2}}, false, 248},
                                           HelpCase{{{'D', 1}}, true, 249}),
                         ovira::test::named([](const HelpCase& c) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // These come out as DrivesD, DrivesDE and DrivesDSecondPage.
                             std::string drives = "Drives";
                             for (const auto& [drive, signature] : c.discs) {
                                 drives += drive;
                             }
                             return drives + (c.second_page ? "SecondPage" : "");
                         }));

}  // namespace
}  // namespace seeklogs_test
