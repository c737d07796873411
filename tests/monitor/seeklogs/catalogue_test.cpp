// The Load dialog's list: the product CD's Seeklogs from seeklog.dir and
// the hard disk's "*.QVX" files, each once, the disc in the drive
// preselected and scrolled to the top, and the box that keeps a copy.

#include <algorithm>
#include <cstdio>

#include "tests/monitor/seeklogs/seeklog_fixture.h"
#include "tests/support/case_names.h"

namespace seeklogs_test {
namespace {

// A product-CD entry shows its title as it is stored, 32 characters.
std::string padded(const std::string& title) {
    // The title may have at most 32 characters, as the subtraction is unsigned and would wrap.
    // "Cars" gets 28 blanks.
    return title + std::string(32 - title.size(), ' ');
}

// Lets lists be compared without regard to order while duplicates still count.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class CatalogueTest : public SeeklogTest {
  protected:
    // Starts Ovimon as well, so the Seeklog files have to be written before this call. A failed
    // assertion here leaves only this helper, not the test that called it.
    void open_load() {
        start();
        choose("&TurboMode/&Load Seeklog...");
        ASSERT_EQ(caption(), "Select Seeklog");
    }
};

TEST_F(CatalogueTest, BothSourcesAreListedAndAHardDiskCopyWinsOnce) {
    boot_with(MonitorSetup{});
    // 12AB.QVX is also written to the hard disk below, where its title differs, so the list shows
    // which source won. The two "Cars" records have different file names and both stay: entries
    // are matched by file name, not by title.
    write_dir({{"12AB.QVX", "Atlas on CD"}, {"77.QVX", "Cars"}, {"78.QVX", "Cars"}});
    write_seeklog(c() / "12AB.QVX", "Atlas");
    write_seeklog(c() / "3C.QVX", "Zoo");
    write_seeklog(c() / "12G4.QVX", "Not hexadecimal");
    write_seeklog(c() / "AB_1.QVX", "Not hexadecimal either");
    write_seeklog(c() / "5.KWZ", "Automatic, never listed");
    testing_support::write_file(c() / "6.QVX", "short");  // no whole title
    open_load();
    // Hard disk entries carry a star and no padding; product-CD entries are padded and have no
    // star.
    EXPECT_EQ(sorted(items()), sorted({"*Atlas", "*Zoo", padded("Cars"), padded("Cars")}));
    const session::ControlInfo list = control(804);
    EXPECT_EQ(list.selection, -1);  // disc 1 in D: has none of these
    EXPECT_EQ(list.top_index, 0);
    EXPECT_EQ(control(801).check, 1);
}

TEST_F(CatalogueTest, NoMoreThan999EntriesAreHeldNotEvenAReplacement) {
    boot_with(MonitorSetup{});
    std::vector<std::pair<std::string, std::string>> records;
    // Two records more than the list holds: files 1.QVX to 3E9.QVX with titles T0000 to T1000. The
    // first 999 end at T0998.
    for (int i = 0; i < 1001; ++i) {
        char name[16];
        char title[16];
        std::snprintf(name, sizeof name, "%X.QVX", i + 1);
        std::snprintf(title, sizeof title, "T%04d", i);
        records.emplace_back(name, title);
    }
    write_dir(records);
    // Has the file name of the first record, so in a list with room it would take the place of
    // T0000. Here the original title has to stay.
    write_seeklog(c() / "1.QVX", "Replaced");
    open_load();
    const std::vector<std::string> shown = items();
    EXPECT_EQ(shown.size(), 999u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), padded("T0998")), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), padded("T0999")), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), padded("T0000")), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "*Replaced"), shown.end());
}

struct PreselectCase {
    const char* where;  // "cd" or "disk": where the disc's Seeklog is
    int check;          // of the save box
};

class PreselectTest : public CatalogueTest, public ::testing::WithParamInterface<PreselectCase> {};

TEST_P(PreselectTest, TheDiscInTheDriveIsSelectedAndScrolledToTheTop) {
    boot_with(MonitorSetup{});
    std::vector<std::pair<std::string, std::string>> records;
    // Enough titles after it that the list can scroll it to the top.
    for (int i = 0; i < 60; ++i) {
        char name[16];
        char title[16];
        // Gives the names 100.QVX to 13B.QVX.
        std::snprintf(name, sizeof name, "%X.QVX", 0x100 + i);
        std::snprintf(title, sizeof title, "Title %02d", i);
        records.emplace_back(name, title);
    }
    const bool on_cd = std::string(GetParam().where) == "cd";
    if (on_cd) {
        // In text order this title falls between "Title 20" and "Title 21", with 39 titles after
        // it, although its record is the last in the directory.
        records.emplace_back(manual_name(1), "Title 20b");
    } else {
        write_seeklog(c() / manual_name(1), "Title 20b");
    }
    write_dir(records);
    open_load();
    const session::ControlInfo list = control(804);
    // value_or covers a control that reports no selection at all as well as one that reports -1;
    // the index below needs a real entry.
    ASSERT_GE(list.selection.value_or(-1), 0);
    const std::string chosen = list.items[static_cast<size_t>(*list.selection)];
    EXPECT_EQ(chosen, on_cd ? padded("Title 20b") : "*Title 20b");
    // Being selected is not enough: the first visible row must be the selected one.
    EXPECT_EQ(list.top_index, *list.selection);
    EXPECT_EQ(control(801).check, GetParam().check);
}

// The save box is checked when the disc's Seeklog is on the CD, and unchecked when the hard disk
// already has it.
INSTANTIATE_TEST_SUITE_P(Sources, PreselectTest,
                         ::testing::Values(PreselectCase{"cd", 1}, PreselectCase{"disk", 0}),
                         ovira::test::named_by(&PreselectCase::where));

TEST_F(CatalogueTest, OkWithNothingSelectedClosesWithoutLoading) {
    boot_with(MonitorSetup{});
    write_seeklog(c() / "3C.QVX", "Zoo");
    open_load();
    // Makes sure that OK is pressed with no entry chosen although the list is not empty.
    ASSERT_EQ(control(804).selection, -1);
    press("OK");
    EXPECT_EQ(caption(), "");
    EXPECT_TRUE(started.ovipre.empty());
}

TEST_F(CatalogueTest, AnEmptyListLeavesTheSaveBoxUnchecked) {
    boot_with(MonitorSetup{});
    open_load();
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(control(801).check, 0);
    press("Cancel");
    EXPECT_EQ(caption(), "");
}

TEST_F(CatalogueTest, NamesThatAreNoPlainFileNameAreLeftOutAndSaidSoOnce) {
    boot_with(MonitorSetup{});
    // Nine names that must be refused, each for another reason, and one that is good. One bad name
    // alone could not show that the message comes once and not per name.
    write_dir({{"..\\A.QVX", "Up"},
               {"C:A.QVX", "Drive"},
               {"SUB\\A.QVX", "Folder"},
               {"CON.QVX", "Device"},
               {"lpt1", "Printer"},
               {"A.B.QVX", "Two dots"},
               {"ABCDEFGHI.QV", "Long"},
               {"A*.QVX", "Wildcard"},
               {"", "Empty"},
               {"1A2B.QVX", "Good"}});
    start();
    // open_load() is not used here, because it expects the dialog at once and the error box comes
    // first.
    choose("&TurboMode/&Load Seeklog...");
    const auto box = message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Error");
    EXPECT_NE(box->text.find("seeklog.dir"), std::string::npos) << box->text;
    ASSERT_TRUE(press_box_button("OK"));
    // No second box follows the first, whatever the number of refused names.
    EXPECT_FALSE(message_box());
    ASSERT_EQ(caption(), "Select Seeklog");
    EXPECT_EQ(items(), std::vector<std::string>{padded("Good")});
}

TEST_F(CatalogueTest, ADirShorterThanItsCountGivesItsWholeRecordsOnly) {
    boot_with(MonitorSetup{});
    write_dir({{"1.QVX", "One"}, {"2.QVX", "Two"}, {"3.QVX", "Three"}});
    const std::string whole = testing_support::read_file(c() / "seeklog.dir");
    // Keeps the 2 bytes before the records, two records of 46 bytes and 20 bytes of the third, 114
    // bytes in all. The start of the file is unchanged and still belongs to three records.
    testing_support::write_file(c() / "seeklog.dir", whole.substr(0, 2 + 46 * 2 + 20));
    open_load();
    EXPECT_EQ(sorted(items()), sorted({padded("One"), padded("Two")}));
    // The cut record is dropped without a message, unlike the refused names above.
    EXPECT_FALSE(message_box());
}

TEST_F(CatalogueTest, HelpAndObtainingOpenTheirTopicsAndTheDialogStays) {
    boot_with(MonitorSetup{});
    open_load();
    // Both buttons are pressed in the same dialog, so the second round also proves that it still
    // works after the first.
    for (const auto& [button, topic] :
         {std::pair{"Help", 105}, std::pair{"Obtaining New Seeklogs", 214}}) {
        press(button);
        const auto help = automation_->find_window("MS_WINHELP");
        ASSERT_TRUE(help) << button;
        EXPECT_EQ(help->title, "Ovira Help - Topic " + std::to_string(topic));
        // Help comes in front; the user moves it aside and goes back.
        const gdi::Point grip{(help->rect.left + help->rect.right) / 2, help->rect.top + 10};
        // The grip is 10 pixels below the window's top edge, in its middle; moving it down by 400
        // uncovers the top of the dialog for the click below.
        ASSERT_TRUE(automation_->drag(grip, {grip.x, grip.y + 400}).ok());
        const auto dialog = automation_->find_window("#32770");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title, "Select Seeklog");
        // Clicks near the dialog's top edge, which brings it to the front without pressing one of
        // its buttons.
        ASSERT_TRUE(automation_->click({dialog->rect.left + 60, dialog->rect.top + 8}).ok());
        settle();
        ASSERT_EQ(caption(), "Select Seeklog");
    }
}

}  // namespace
}  // namespace seeklogs_test
