// Starting a certification: finding the product CD, the prompt for it, set-
// ups that fail, and the CERTIFY command line's two endings.

#include "tests/certify/certify_fixture.h"

namespace certify_test {
namespace {

class SetupTest : public CertifyTest {
  protected:
    // A missing main window and a hidden one both give false here, so a test that must tell them
    // apart calls main_window() itself.
    bool main_visible() {
        const auto window = main_window();
        return window && window->visible;
    }
    std::optional<monitor_test::BoxSeen> box() { return message_box(); }
};

TEST_F(SetupTest, FirstProductCdFromCIsCertified) {
    boot_and_start([&](MonitorSetup& s) {
        s.discs = {{'E', 1}};
        // The label alone would pass F: off as a product CD, but its one file is README.TXT. A run
        // that settled on F: would end in the data file error that the NoDataFile case below
        // expects.
        s.images['F'] = disc("OVIRA95", testing_support::DiscFiles{{"README.TXT", "no data\n"}});
    });
    const auto turns = watch_run();
    // The run has to have shown at least one turn, since front() on an empty vector is undefined.
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.front().caption, "Certifying CD-ROM drive D:");
    EXPECT_EQ(dialog_caption(), "Certification Passed!") << "F:, without a data file, is not used";
}

// The label is compared with its case, so "ovira95" brings up the prompt. Cancel then has to undo
// the hiding of the main window and leave no certify window, no result dialog and no record.
TEST_F(SetupTest, LowerCaseLabelIsNoProductCdAndCancelStartsNoRun) {
    boot_and_start([&](MonitorSetup& s) { s.images['D'] = disc("ovira95"); });
    choose_certify();
    const auto asked = box();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->caption, "Insert Ovira CD-ROM");
    EXPECT_EQ(asked->text, "Please put the Ovira CD-ROM in a drive.");
    EXPECT_FALSE(main_visible());
    ASSERT_TRUE(press_box_button("Cancel"));
    EXPECT_TRUE(main_visible());
    EXPECT_FALSE(automation_->find_window("CertifyClass"));
    EXPECT_EQ(dialog_caption(), "");
    EXPECT_FALSE(cd_status());
}

// OK does not end the search: with no product CD yet the same prompt returns, and a CD put in
// while it is up is found on the next OK.
TEST_F(SetupTest, OkAtThePromptLooksAgain) {
    boot_and_start([](MonitorSetup& s) { s.images['D'] = ""; });
    choose_certify();
    ASSERT_TRUE(box());
    ASSERT_TRUE(press_box_button("OK"));
    ASSERT_TRUE(box()) << "still no product CD";
    {
        std::string error;
        // The inner braces end the guard before the next button press, so the baton is held just
        // while the disc goes in. Drive 3 is D:, counting A: as 0.
        session::BatonGuard guard(session_->baton());
        ASSERT_TRUE(machine_->insert(3, disc("OVIRA95"), error)) << error;
    }
    ASSERT_TRUE(press_box_button("OK"));
    EXPECT_EQ(dialog_caption(), "Certification Passed!");
}

// One way for the set-up to fail: no_data_file true gives a labelled CD without its data file,
// false gives a disk on which the scratch names are used up. box_text is the fatal message each
// must produce.
struct FailedSetUp {
    const char* name;
    bool no_data_file;
    const char* box_text;
};

class FailedSetUpTest : public SetupTest, public ::testing::WithParamInterface<FailedSetUp> {
  protected:
    void prepare(const std::string& tail = "") {
        const FailedSetUp& c = GetParam();
        boot_and_start(
            [&](MonitorSetup& s) {
                if (c.no_data_file) {
                    s.images['D'] =
                        disc("OVIRA95", testing_support::DiscFiles{{"README.TXT", "no data\n"}});
                }
            },
            tail,
            [&] {
                // This fills CERT0.KWZ to CERT998.KWZ, 999 files, and none at all in the other
                // case. It is done in a callback because under the CERTIFY tail the error box is
                // already up when boot_and_start returns, so the names must be taken by then.
                for (int i = 0; i < 999 && !c.no_data_file; ++i) {
                    testing_support::write_file(c_drive() / ("CERT" + std::to_string(i) + ".KWZ"),
                                                "x");
                }
            });
    }
    void expect_released() {
        EXPECT_FALSE(automation_->find_window("CertifyClass"));
        EXPECT_FALSE(cd_status()) << "a failed set-up writes no record";
        // The 999 files are the ones prepare() planted. A higher count would mean the program left
        // a scratch file of its own, a lower one that it deleted a file it had not made.
        EXPECT_EQ(scratch_files_left().size(), GetParam().no_data_file ? 0u : 999u);
    }
};

TEST_P(FailedSetUpTest, IsReportedAsFailedAndLeavesNothingBehind) {
    prepare();
    // The second round shows that the first failure left the program able to start a run again and
    // to fail in the same way.
    for (int run = 0; run < 2; ++run) {
        choose_certify();
        const auto fatal = box();
        ASSERT_TRUE(fatal);
        EXPECT_EQ(fatal->caption, "Fatal Error");
        EXPECT_EQ(fatal->text, GetParam().box_text);
        ASSERT_TRUE(press_box_button("OK"));
        EXPECT_EQ(dialog_caption(), "Certification Failed!");
        EXPECT_FALSE(main_visible());
        // The fatal box answers to "OK" and the result dialog to "Ok". The main window stays
        // hidden through both and returns after the second.
        press("Ok");
        EXPECT_TRUE(main_visible()) << "the window comes back";
        expect_released();
    }
}

TEST_P(FailedSetUpTest, InCertifyModeIsReportedAsFailed) {
    prepare("CERTIFY");
    ASSERT_TRUE(box());
    ASSERT_TRUE(press_box_button("OK"));
    EXPECT_EQ(dialog_caption(), "Certification Failed!");
    press("Ok");
    EXPECT_TRUE(ended());
    expect_released();
}

// The last argument turns each case's name into the end of its test name, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    SetUps, FailedSetUpTest,
    ::testing::Values(FailedSetUp{"NoDataFile", true,
                                  "Could not open CERTIFY.DAT data file from Ovira CD-ROM"},
                      FailedSetUp{"AllScratchNamesTaken", false, "Could not make temp file."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SetupTest, CertifyModePassesWithoutEverShowingTheWindow) {
    boot_and_start({}, "certify");
    EXPECT_EQ(dialog_caption(), "Certification Passed!");
    // The window is fetched here instead of through main_visible(), because the point is that it
    // exists and is hidden.
    const auto window = main_window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->visible);
    press("Ok");
    EXPECT_TRUE(ended());
    ASSERT_TRUE(cd_status());
    // Entries 0, 1 and 3 of the record combine by exclusive or to the pass marker; after a failed
    // run, as in the next test, they combine to 0.
    EXPECT_EQ((*cd_status())[0] ^ (*cd_status())[1] ^ (*cd_status())[3], kPassMarker);
}

TEST_F(SetupTest, CertifyModeOnAFaultyDriveShowsTheDiagnosisThenFailed) {
    boot_and_start(
        [](MonitorSetup& s) {
            // Reads of block 5 of the data file are answered with block 7.
            s.faults['D'] = std::string("deliver ") + kDataPath + "+7 for " + kDataPath + "+5";
        },
        "CERTIFY");
    // A run may miss block 5; the next one, seeded anew, reads others.
    for (int run = 1; run < 8 && dialog_caption() == "Certification Passed!"; ++run) {
        // Ok ends the program that passed before another is started. With the first run that makes
        // eight tries at most.
        press("Ok");
        start("CERTIFY");
    }
    EXPECT_EQ(dialog_caption(), "Certification Failed!");
    // Two dialogs with the same caption follow each other: the diagnosis, closed with "OK", and
    // then the result, closed with "Ok".
    press("OK");
    EXPECT_EQ(dialog_caption(), "Certification Failed!");
    EXPECT_FALSE(main_window()->visible);
    press("Ok");
    EXPECT_TRUE(ended());
    ASSERT_TRUE(cd_status());
    EXPECT_EQ((*cd_status())[0] ^ (*cd_status())[1] ^ (*cd_status())[3], 0u);
}

TEST_F(SetupTest, CertifyModeCancelledAtThePromptEndsWithoutAResult) {
    boot_and_start([](MonitorSetup& s) { s.images['D'] = ""; }, "CERTIFY");
    ASSERT_TRUE(box());
    ASSERT_TRUE(press_box_button("Cancel"));
    EXPECT_TRUE(ended());
    EXPECT_EQ(dialog_caption(), "");
    EXPECT_FALSE(cd_status());
}

}  // namespace
}  // namespace certify_test
