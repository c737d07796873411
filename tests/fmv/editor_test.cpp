// Whole runs of the CONFIG.SYS editor: the restart question, the files on
// C: afterwards, the driver after a reboot, and every failure leaving the
// old CONFIG.SYS in place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cachedriver/fmv.h"
#include "tests/fmv/editor_fixture.h"

namespace fmv_test {

namespace {

// Compared byte for byte, the two blanks after the full stop included.
constexpr char kRebootText[] = "FMV mode change will not take effect until reboot.  Reboot now?";
const std::vector<std::string> kYesNoCancel = {"Yes", "No", "Cancel"};
const std::vector<std::string> kOkOnly = {"OK"};
// The driver's FMV value when on: the mode word in the upper 16 bits and the number from /X in the
// lower, here the 35 the editor writes. With FMV off the whole value is 0, even after a line with
// /X=35.
constexpr uint32_t kOnParameter = uint32_t{cachedriver::fmv::kOnModeWord} << 16 | 35;

// The longest name made here, such as CON999.TZS, takes 11 of the 16 bytes with its NUL.
std::string numbered(const char* format, int n) {
    char name[16];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

class EditorRunTest : public EditorTest {
  protected:
    // Answers the restart question, which must come.
    void expect_question_and(const std::string& label) {
        const auto box = next_box();
        // Leaves only this helper, before an absent box is read; the test itself goes on.
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "Reboot Now?");
        EXPECT_EQ(box->text, kRebootText);
        EXPECT_EQ(box->buttons, kYesNoCancel);
        answer(label);
    }
    // An error box, which must come, closed with its OK button.
    void expect_error(const std::string& text) {
        const auto box = next_box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "Error");
        EXPECT_EQ(box->text, text);
        EXPECT_EQ(box->buttons, kOkOnly);
        answer("OK");
    }
    // Call it after finish: the program notes the directories only when the editor has returned.
    void expect_directories_restored() {
        EXPECT_EQ(view_.directory_after, "E:\\WORK");
        EXPECT_EQ(view_.c_directory_after, "C:\\DOS");
    }
};

TEST_F(EditorRunTest, YesRebootsTheMachineWithTheNewDriverLine) {
    struct Case {
        std::string line;
        bool fmv_on;
        std::string written;
        uint32_t parameter_before;
        uint32_t parameter_after;
    };
    // One case for each direction. The first line has no options, so the driver starts at 0 and
    // after the reboot holds the on word with 35. The second starts on with 40, from /x=40, and
    // ends at 0.
    const std::vector<Case> cases = {
        {kDriverLine, true, "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n", 0,
         kOnParameter},
        {"device=c:\\ovira95\\vira10.386 /d:mscd001 /t=18 /x=40\r\n", false,
         "device=c:\\ovira95\\vira10.386 /d:mscd001 /T=0 /X=35\r\n",
         uint32_t{cachedriver::fmv::kOnModeWord} << 16 | 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        boot({.config_sys = c.line});
        EXPECT_EQ(cache().fmv(), c.parameter_before);
        start_editor(c.fmv_on);
        expect_question_and("Yes");
        finish();
        EXPECT_EQ(view_.acceleration_state, 2);
        expect_directories_restored();
        EXPECT_EQ(config_sys(), c.written);
        EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});  // no temp file, no backup
        // Only this boot makes the driver read the new line; until then it keeps the value it was
        // loaded with.
        reboot();
        EXPECT_EQ(cache().fmv(), c.parameter_after);
    }
}

TEST_F(EditorRunTest, NoKeepsTheNewFileWithoutARestart) {
    // SetUp has already booted with the plain driver line, so FMV is off and asking for on brings
    // the question.
    start_editor(true);
    expect_question_and("No");
    finish();
    EXPECT_FALSE(session().reboot_requested());
    EXPECT_EQ(config_sys(), "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n");
    EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_EQ(cache().fmv(), 0u);  // the running driver is not touched
    expect_directories_restored();
}

TEST_F(EditorRunTest, CancelLeavesConfigSysByteForByte) {
    // Any rewriting would show: the LF ends would become CR LF, the last line would gain an end
    // and /T=0 would change.
    const std::string original =
        "FILES=30\n[common]\r\nDEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=0\nBUFFERS=9";
    boot({.config_sys = original});
    start_editor(true);
    expect_question_and("Cancel");
    finish();
    EXPECT_FALSE(session().reboot_requested());
    EXPECT_EQ(config_sys(), original);
    EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});
    expect_directories_restored();
}

TEST_F(EditorRunTest, TheRunningModeAskedForIsWrittenWithoutAQuestion) {
    // The driver, booted without /T, is already off, so there is nothing to ask, yet both options
    // are still written into the line.
    run_without_question(false);
    EXPECT_EQ(config_sys(), "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=0 /X=35\r\n");
    EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_FALSE(session().reboot_requested());
    expect_directories_restored();
}

TEST_F(EditorRunTest, EveryLineIsReadAsBytesAndEndsInCrLf) {
    const std::string long_line = "REM " + std::string(1196, 'x');  // 1,200 characters
    const std::string original =
        "FILES=30\n"                                              // LF alone
        "REM DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r\n"       // a remark
        "[common]\r\r\n"                                          // CR CR LF is one end
        "; C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r"                  // a lone CR
        "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD002\n\r"           // another drive; LF then CR
        "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /Tfast\r\n" +  // ours
        long_line +
        "\r\n" +
        "DEVICE=C:\\VIRA95.386 /D:MSCD001 /X=4\r\n"  // ours again: /T met already
        "STACKS=9,256\x1a\r\n"                       // Ctrl-Z is a byte like any other
        "LASTDRIVE=Z";                               // no line end
    // The line with /Tfast gets /T=18 in its place and gains /X=35. In the VIRA95 line /X=4 is
    // replaced, but no /T is added since one was met before. The CR after the LF gives the empty
    // line, and the long line keeps REM, a blank and 995 of its 1,196 x.
    const std::string expected =
        "FILES=30\r\n"
        "REM DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r\n"
        "[common]\r\n"
        "; C:\\OVIRA95\\VIRA10.386 /D:MSCD001\r\n"
        "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD002\r\n"
        "\r\n"
        "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n" +
        long_line.substr(0, 999) + "\r\n" +
        "DEVICE=C:\\VIRA95.386 /D:MSCD001 /X=35\r\n"
        "STACKS=9,256\x1a\r\n"
        "LASTDRIVE=Z\r\n";
    boot({.config_sys = original});
    start_editor(true);
    expect_question_and("No");
    finish();
    EXPECT_EQ(config_sys(), expected);
}

TEST_F(EditorRunTest, TakenTemporaryAndBackupNamesAreSkippedAndLeftAlone) {
    // Numbering starts at 0, so both first choices are taken and the editor must move on to the
    // next number.
    boot({.c_files = {{"TZS0.TMP", "someone's"}, {"CON0.TZS", "an old backup"}}});
    start_editor(true);
    // While the question shows, the new content waits in the next free name.
    ASSERT_TRUE(next_box());
    // No backup of the editor's own exists yet: CONFIG.SYS is not moved until the question is
    // answered.
    EXPECT_EQ(c_root(),
              (std::vector<std::string>{"CON0.TZS", "CONFIG.SYS", "TZS0.TMP", "TZS1.TMP"}));
    EXPECT_EQ(testing_support::read_file(c_drive() / "TZS1.TMP"),
              "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n");
    // next_box closes nothing, so the box already looked at is found here again.
    expect_question_and("No");
    finish();
    EXPECT_EQ(c_root(), (std::vector<std::string>{"CON0.TZS", "CONFIG.SYS", "TZS0.TMP"}));
    EXPECT_EQ(testing_support::read_file(c_drive() / "TZS0.TMP"), "someone's");
    EXPECT_EQ(testing_support::read_file(c_drive() / "CON0.TZS"), "an old backup");
    EXPECT_EQ(config_sys(), "DEVICE=C:\\OVIRA95\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n");
}

TEST_F(EditorRunTest, AMissingConfigSysIsToldAndNothingIsMade) {
    // Only the flag takes the file away; config_sys still holds its default text.
    boot({.has_config_sys = false});
    start_editor(true);
    expect_error("Cannot open CONFIG.SYS: mode not changed.");
    finish();
    EXPECT_EQ(c_root(), std::vector<std::string>{});
    EXPECT_FALSE(session().reboot_requested());
    expect_directories_restored();
}

TEST_F(EditorRunTest, NoFreeTemporaryNameChangesNothing) {
    EditorSetup setup;
    // With the 999 names TZS0.TMP to TZS998.TMP taken the editor gives up. Together with
    // CONFIG.SYS they make the 1,000 files counted below.
    for (int i = 0; i < 999; ++i) {
        setup.c_files[numbered("TZS%d.TMP", i)] = "x";
    }
    boot(setup);
    start_editor(true);
    expect_error("Unable to create temp file: mode not changed");
    finish();
    EXPECT_EQ(config_sys(), kDriverLine);
    EXPECT_EQ(c_root().size(), 1000u);
    EXPECT_FALSE(session().reboot_requested());
    expect_directories_restored();
}

TEST_F(EditorRunTest, AFullDiskKeepsTheOldConfigSys) {
    // Room for the temporary file's directory entry, not for its content.
    boot({.c_free_bytes = 10});
    start_editor(true);
    // The new line takes 53 bytes with its end and only 10 are free. The content is written before
    // the question, so the error comes without one.
    expect_error("Unable to create temp file: mode not changed");
    finish();
    EXPECT_EQ(config_sys(), kDriverLine);
    EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_FALSE(session().reboot_requested());
    expect_directories_restored();
}

TEST_F(EditorRunTest, NoFreeBackupNameChangesNothingAndDoesNotRestart) {
    EditorSetup setup;
    // One name more than for the temporary file: CON0.TZS to CON999.TZS, so 1,001 files with
    // CONFIG.SYS.
    for (int n = 0; n < 1000; ++n) {
        setup.c_files[numbered("CON%d.TZS", n)] = "x";
    }
    boot(setup);
    start_editor(true);
    // A lack of backup names comes to light only after the answer, so the question is still asked;
    // the error then overrides the Yes and no restart follows.
    expect_question_and("Yes");
    expect_error("Temp file error: no change will take place");
    finish();
    EXPECT_EQ(config_sys(), kDriverLine);
    EXPECT_EQ(c_root().size(), 1001u);  // no temporary file left
    EXPECT_FALSE(session().reboot_requested());
    expect_directories_restored();
}

TEST_F(EditorRunTest, AFailedSwapPutsNothingInPlaceAndDoesNotRestart) {
    // A folder of the backup's name cannot be opened as a file, so the name
    // looks free, but CONFIG.SYS cannot take it.
    boot({});
    // Made by hand after the boot, because c_files describes files and not folders.
    std::filesystem::create_directories(c_drive() / "CON0.TZS");
    start_editor(true);
    expect_question_and("Yes");
    expect_error("Error updating CONFIG.SYS: no change will take place");
    finish();
    EXPECT_EQ(config_sys(), kDriverLine);
    // c_root lists regular files only, so the folder does not appear; what this shows is that the
    // temporary file is gone.
    EXPECT_EQ(c_root(), std::vector<std::string>{"CONFIG.SYS"});
    EXPECT_FALSE(session().reboot_requested());
    expect_directories_restored();
}

}  // namespace

}  // namespace fmv_test
