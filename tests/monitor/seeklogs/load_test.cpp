// Loading the chosen Seeklog: a product-CD Seeklog copied to the hard disk
// (under its own name or as slog.tmp), the disc looked for in the
// accelerated drives with the user asked for it meanwhile, Ovipre started
// on the local file, and the FMV hold around it all.

#include <cstring>
#include <functional>

#include "driverlink/driverlink.h"
#include "monitor/seeklogs.h"
#include "platform/dos/drive_faults.h"
#include "platform/win16/menu_automation.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/monitor/seeklogs/seeklog_fixture.h"
#include "tests/support/case_names.h"

namespace seeklogs_test {
namespace {

// Titles take 32 columns in the list, so "Atlas" is given 27 blanks. The count is unsigned, so a
// title must not be longer than 32 characters.
std::string padded(const std::string& title) {
    return title + std::string(32 - title.size(), ' ');
}

class LoadTest : public SeeklogTest {
  protected:
    // D: holds `disc`, E: the product CD with the Seeklog of disc 1.
    void boot_with_product_cd(uint32_t disc = 1,
                              const std::vector<uint32_t>& sectors = {16, 17, 18, 40}) {
        MonitorSetup setup;
        setup.discs = {{'D', disc}, {'E', 0}};
        boot_with(setup);
        // The file on the CD and the record in the directory must carry the same name, as that is
        // how the listed title leads to its Seeklog. The hard disk gets the record alone, so the
        // list shows the title without a star until a copy is made.
        insert_product_cd('E', {{manual_name(1), "Atlas"}}, sectors);
        write_dir({{manual_name(1), "Atlas"}});
    }
    // The assertion ends this helper and not the test that called it, so a list that failed to
    // open also shows up in the steps after it.
    void open_load() {
        choose("&TurboMode/&Load Seeklog...");
        ASSERT_EQ(caption(), "Select Seeklog");
    }
    // Reads the source file in the host folder insert_product_cd made the image from, so the two
    // paths must be kept alike. Comparing it with the copy on C: checks every byte.
    [[nodiscard]] std::string product_seeklog() {
        return file(dir_.path() / ("product-tree-" + std::to_string(machines_)) /
                    "OVIRA95/SEEKLOGS" / manual_name(1));
    }
    // The command tail Ovipre must be given. Drives count from A: as 0, so loaded(3, "slog.tmp")
    // gives "manual 3 ", the load limit and " slog.tmp" for a disc in D:.
    [[nodiscard]] std::string loaded(int drive, const std::string& name) {
        return "manual " + std::to_string(drive) + " " + std::to_string(kLoadLimit) + " " + name;
    }
    // The lookup is by the command number written as text. A failed lookup is recorded, but the
    // test goes on with the state's initial value.
    bool item_enabled(int id) {
        win16::menus::ItemState state;
        EXPECT_TRUE(win16::menus::menu_item_state(*session_, "ovimon", std::to_string(id), state));
        return state.enabled;
    }
};

TEST_F(LoadTest, WithTheBoxCheckedTheCopyKeepsItsNameAndIsListedOnceAfter) {
    boot_with_product_cd();
    start();
    open_load();
    const session::ControlInfo list = control(804);
    ASSERT_EQ(list.selection, 0);
    EXPECT_EQ(list.items[0], padded("Atlas"));
    ASSERT_EQ(control(801).check, 1);
    press("OK");
    // An empty caption means that no dialog is open: the list closed itself once the loader was
    // started.
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loaded(3, manual_name(1))});
    EXPECT_EQ(file(c() / manual_name(1)), product_seeklog());
    EXPECT_FALSE(std::filesystem::exists(c() / "SLOG.TMP"));
    tick();
    open_load();
    // The directory record and the copy have the same name, so they make one item. The star marks
    // a Seeklog that is on the hard disk.
    EXPECT_EQ(items(), std::vector<std::string>{"*Atlas"});
    EXPECT_EQ(control(801).check, 0) << "it is on the hard disk already";
}

TEST_F(LoadTest, WithTheBoxClearedTheCopyOverwritesSlogTmp) {
    boot_with_product_cd();
    // Old contents that would show up in the comparison below if the copy were appended to them or
    // left part of them in place.
    testing_support::write_file(c() / "SLOG.TMP", std::string(300, 'x'));
    start();
    open_load();
    // The box starts out checked for a Seeklog found on the product CD, so one press clears it.
    // Buttons can be given by control number as well as by caption.
    press("801");
    ASSERT_EQ(control(801).check, 0);
    press("OK");
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loaded(3, "slog.tmp")});
    EXPECT_EQ(file(c() / "SLOG.TMP"), product_seeklog());
    EXPECT_FALSE(std::filesystem::exists(c() / manual_name(1)));
}

// Both Seeklogs are on the hard disk already, so no copy is involved and what is tested is the
// search through the drives. The title chosen belongs to the second drive, so a loader that simply
// took the first one would be given 3 and not 4.
TEST_F(LoadTest, TheDiscInTheSecondOfTwoAcceleratedDrivesIsLoadedFromThere) {
    MonitorSetup setup;
    setup.discs = {{'D', 2}, {'E', 1}};
    boot_with(setup);
    write_seeklog(c() / manual_name(1), "Atlas");
    write_seeklog(c() / manual_name(2), "Birds");
    start();
    open_load();
    const session::ControlInfo list = control(804);
    // A list without a selection counts as -1 and stops the test here, before the selection is
    // used as an index.
    ASSERT_GE(list.selection.value_or(-1), 0);
    EXPECT_EQ(list.items[static_cast<size_t>(*list.selection)], "*Birds") << "the disc in D:";
    select(804, "*Atlas");
    press("OK");
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loaded(4, manual_name(1))});
}

// One pass through the answers to the prompt: a wrong disc, an empty drive, Cancel, and at last
// the right disc. Nothing may be started before the last step.
TEST_F(LoadTest, TheUserIsAskedForTheDiscUntilItIsInTheDrive) {
    MonitorSetup setup;
    setup.discs = {{'D', 2}};
    boot_with(setup);
    write_seeklog(c() / manual_name(1), "Atlas");
    start();
    open_load();
    select(804, "*Atlas");
    press("OK");
    EXPECT_EQ(caption(), "Insert CD-ROM");
    press("OK");  // the wrong disc is still in
    EXPECT_EQ(caption(), "Are You Sure That Is The Right Disc?");
    eject('D');
    press("OK");  // no disc was in: the first prompt again
    EXPECT_EQ(caption(), "Insert CD-ROM");
    // Cancel gives up the load but not the list, so the user may choose again.
    press("Cancel");
    EXPECT_EQ(caption(), "Select Seeklog");
    EXPECT_TRUE(started.ovipre.empty());
    // The disc is changed while the list is open. "*Atlas" is still selected, so the next OK finds
    // its disc and loads without a prompt.
    insert('D', pattern_image(1));
    press("OK");
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loaded(3, manual_name(1))});
}

// The disc to be loaded is in D:, so its title is selected from the start. Its Seeklog is on
// neither the hard disk nor E:, which makes the product CD the thing asked for.
TEST_F(LoadTest, WithoutTheProductCdTheUserIsAskedForIt) {
    MonitorSetup setup;
    setup.discs = {{'D', 1}, {'E', 0}};
    boot_with(setup);
    write_dir({{manual_name(1), "Atlas"}});
    start();
    open_load();
    press("OK");
    EXPECT_EQ(caption(), "Insert Ovira CD");
    press("Cancel");
    EXPECT_EQ(caption(), "Select Seeklog");
    press("OK");
    EXPECT_EQ(caption(), "Insert Ovira CD");
    press("OK");
    EXPECT_EQ(caption(), "Insert Ovira CD") << "asked again while it is not there";
    // Once the CD is in, a single OK carries on with the copy and starts the loader, without going
    // back to the list.
    insert_product_cd('E', {{manual_name(1), "Atlas"}});
    press("OK");
    EXPECT_EQ(started.ovipre, std::vector<std::string>{loaded(3, manual_name(1))});
}

TEST_F(LoadTest, ASeeklogTheProductCdLacksIsReported) {
    boot_with_product_cd();
    // Replaces the directory written at boot. The second record names a file that was not put on
    // the product CD.
    write_dir({{manual_name(1), "Atlas"}, {"ABCDEF.QVX", "Missing"}});
    start();
    open_load();
    select(804, "Missing");  // the item's blanks need not be typed
    press("OK");
    // The product CD is in its drive, so asking for it would not help: the user gets an error and
    // then the list again.
    ASSERT_NO_FATAL_FAILURE(dismiss_error("The specified Seeklog is missing"));
    EXPECT_EQ(caption(), "Select Seeklog");
    EXPECT_TRUE(started.ovipre.empty());
}

// One way for the hard disk to fail during the copy. The name becomes the last part of the test's
// name, and set arms the fault on the drive.
struct CopyFault {
    const char* name;
    std::function<void(dos::DriveFaults&)> set;
};

class CopyFaultTest : public LoadTest, public ::testing::WithParamInterface<CopyFault> {};

// No half Seeklog may stay under the user's name, nor be loaded.
TEST_P(CopyFaultTest, AFailedCopyLeavesNoFileAndLoadsNothing) {
    std::vector<uint32_t> sectors;
    // Some 12 KB: several writes, whatever the stream buffers.
    for (uint32_t s = 16; s < 4016; ++s) {
        sectors.push_back(s);
    }
    boot_with_product_cd(1, sectors);
    start();
    open_load();
    {
        // The fault is armed once the list is open, so the fixture's own files and the reading of
        // the list are not hit by it, just the copy. Index 2 is C:, counted from A: as 0.
        session::BatonGuard guard(session_->baton());
        GetParam().set(machine_->drives()[2].faults);
    }
    press("OK");
    ASSERT_NO_FATAL_FAILURE(dismiss_error("We could not create a temporary file on your hard disk.  Seeklog load aborted."));
    EXPECT_EQ(caption(), "Select Seeklog");
    // The box was left checked, so the copy was to have this name. A part of it left here would be
    // listed later as a whole Seeklog.
    EXPECT_FALSE(std::filesystem::exists(c() / manual_name(1)));
    EXPECT_TRUE(started.ovipre.empty());
}

// The three faults stop the copy at different points. The Seeklog is about twice the 6000 given to
// fill_after, so the disk fills with part of the file written; the open fault strikes before there
// is anything to write.
INSTANTIATE_TEST_SUITE_P(
    Faults, CopyFaultTest,
    ::testing::Values(
        CopyFault{"full", [](dos::DriveFaults& f) { f.fill_after(6000); }},
        CopyFault{"write", [](dos::DriveFaults& f) { f.fail(dos::FaultOp::write, 2); }},
        CopyFault{"create", [](dos::DriveFaults& f) { f.fail(dos::FaultOp::open, 1); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A title as the catalogue holds it, and what the prompt must make of it.
struct PromptCase {
    const char* title;
    const char* shown;  // what stands between "the" and "CD-ROM"
};

class PromptTest : public LoadTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, ThePromptNamesTheTitleWithoutItsFmvMarkAndTheAcceleratedDrives) {
    MonitorSetup setup;
    setup.discs = {{'D', 1}, {'E', 2}};
    boot_with(setup);
    std::string text;
    probe([&] {
        // The prompt lists drives from the driverlink inventory, so that is cleared and read again
        // for this machine before the prompt is built.
        driverlink::reset_inventory();
        driverlink::detect();
        driverlink::read_inventory();
        ovimon::CatalogueEntry entry{};
        // The title field has a fixed length and is filled up with blanks, with no null at its
        // end. The prompt must drop these blanks itself.
        std::memset(entry.title, ' ', sizeof entry.title);
        std::memcpy(entry.title, GetParam().title, std::strlen(GetParam().title));
        char prompt[ovimon::kPromptBytes];
        ovimon::BuildLoadPrompt(entry, prompt);
        text = prompt;
    });
    EXPECT_EQ(text, std::string("Make sure that the ") + GetParam().shown +
                        " CD-ROM is in an accelerated CD-ROM drive.  Then press OK to start "
                        "loading the seeklog.  Accelerated CD-ROM drives are: D: E:");
}

// The title is cut where "(FMV)" starts, in either case, and what follows is lost: "Atlas (FMV)
// Two" gives "Atlas ". The blank before the mark stays, so two blanks stand before "CD-ROM". An
// incomplete mark such as "(FM)" is kept, and so are leading blanks.
INSTANTIATE_TEST_SUITE_P(Titles, PromptTest,
                         ::testing::Values(PromptCase{"World Atlas (FMV)", "World Atlas "},
                                           PromptCase{"World Atlas (fmv)", "World Atlas "},
                                           PromptCase{"World Atlas", "World Atlas"},
                                           PromptCase{"Atlas (FMV) Two", "Atlas "},
                                           PromptCase{"Atlas (FM)", "Atlas (FM)"},
                                           PromptCase{"(FMV)", ""},
                                           PromptCase{"  Indented", "  Indented"}),
                         ovira::test::named_by(&PromptCase::title));

TEST_F(LoadTest, ANonAcceleratedDriveHoldingTheDiscDoesNotCount) {
    MonitorSetup setup;
    setup.config_sys = "FILES=40\r\n";
    setup.discs = {{'D', 2}, {'E', 1}};
    boot_with(setup);
    monitor_test::StandInDriver driver;
    // One bit for each drive, counted from A: as bit 0: bit 3 is D:, and E: stays out.
    driver.accelerate(1u << 3);
    driver.answer_statistics(0, 0);
    install(driver);
    write_seeklog(c() / manual_name(1), "Atlas");
    start();
    open_load();
    select(804, "*Atlas");
    press("OK");
    EXPECT_EQ(caption(), "Insert CD-ROM") << "E: holds the disc, but only D: is accelerated";
    std::string text;
    probe([&] {
        driverlink::reset_inventory();
        driverlink::detect();
        driverlink::read_inventory();
        ovimon::CatalogueEntry entry{};
        // The rest of the entry is zero here, so this title ends at a null and not in blanks.
        std::memcpy(entry.title, "Atlas", 5);
        char prompt[ovimon::kPromptBytes];
        ovimon::BuildLoadPrompt(entry, prompt);
        text = prompt;
    });
    // The end of the text is compared, so an E: after "D:" would fail.
    EXPECT_TRUE(text.ends_with("drives are: D:")) << text;
    press("Cancel");
    EXPECT_TRUE(started.ovipre.empty());
    // Closed while the stand-in driver still answers the FMV hold.
    press("Cancel");
    EXPECT_EQ(caption(), "");
}

TEST_F(LoadTest, TheFmvModeIsHeldOffUntilTheLoaderIsGone) {
    MonitorSetup setup;
    setup.config_sys = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001 /T=18\r\n";
    boot_with(setup);
    write_seeklog(c() / manual_name(1), "Atlas");
    started.keep_window = true;
    start();
    const int32_t on = fmv_parameter();
    // The high word is 260 and the low word 35, together 17039395. Zero means that the mode is
    // held off.
    ASSERT_EQ(on, (260 << 16) | 35);
    open_load();
    press("OK");
    ASSERT_TRUE(automation_->find_window("Ovipre"));
    EXPECT_EQ(fmv_parameter(), 0);
    // Ticks alone must not end the hold while the loader's window is there. Two of them show that
    // it lasts beyond the first.
    for (int i = 0; i < 2; ++i) {
        tick();
        EXPECT_EQ(fmv_parameter(), 0);
        EXPECT_FALSE(item_enabled(11));
        EXPECT_FALSE(item_enabled(12));
    }
    close_stand_in("Ovipre");
    EXPECT_EQ(fmv_parameter(), 0) << "until the next tick";
    // Ovimon notices on its tick that the loader has gone, and then puts back the same parameter
    // and enables both menu items.
    tick();
    EXPECT_EQ(fmv_parameter(), on);
    EXPECT_TRUE(item_enabled(11));
    EXPECT_TRUE(item_enabled(12));
}

// The hold while a loader runs is shown above with a loader that stays;
// the real one may be done before the first tick, which the driver's waits
// in the FMV hold bring on at once.
TEST_F(LoadTest, TheRealLoaderFillsTheCacheAndTheFmvModeComesBack) {
    MonitorSetup setup;
    setup.config_sys = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001 /T=18\r\n";
    boot_with(setup, true);
    std::vector<uint32_t> sectors;
    for (uint32_t s = 600; s < 640; ++s) {
        sectors.push_back(s);
    }
    write_seeklog(c() / manual_name(1), "Atlas", sectors);
    start();
    // Taken before the load, to be compared with the value after it.
    const int32_t on = fmv_parameter();
    open_load();
    press("OK");
    // This ends with a tick of its own, which Ovimon needs to give the FMV mode back.
    wait_programs_gone();
    EXPECT_EQ(fmv_parameter(), on);
    // What the loader read is in the cache: reading it again only hits.
    uint32_t hits_before = 0;
    uint32_t misses_before = 0;
    probe([&] {
        driverlink::reset_inventory();
        driverlink::detect();
        driverlink::refresh_statistics(1);
        hits_before = driverlink::statistics.hit_count;
        misses_before = driverlink::statistics.miss_count;
    });
    for (const uint32_t s : sectors) {
        read('D', s);
    }
    probe([&] {
        driverlink::reset_inventory();
        driverlink::detect();
        driverlink::refresh_statistics(1);
        // All 40 sectors, 600 to 639, must be hits. One sector the loader left out would raise the
        // misses and leave the hits short.
        EXPECT_EQ(driverlink::statistics.miss_count, misses_before);
        EXPECT_EQ(driverlink::statistics.hit_count, hits_before + sectors.size());
    });
}

// With no program registered as Ovipre the start fails. Unlike a failed copy, this closes the list
// after the error.
TEST_F(LoadTest, ALoaderThatCannotBeStartedIsReportedAndTheListCloses) {
    boot_with(MonitorSetup{}, Programs::none);
    write_seeklog(c() / manual_name(1), "Atlas");
    start();
    open_load();
    press("OK");
    ASSERT_NO_FATAL_FAILURE(dismiss_error("Could not find or run OVIPRE"));
    EXPECT_EQ(caption(), "");
}

TEST_F(LoadTest, WithoutDosMemoryForTheSectorTheListIsNotShown) {
    boot_with(MonitorSetup{});
    start();
    std::vector<uint16_t> taken;
    {
        session::BatonGuard guard(session_->baton());
        std::lock_guard lock(machine_->lock());
        // Everything but less than a sector's 128 paragraphs.
        for (uint16_t size = machine_->dos_memory().largest_free(); size >= 127;
             size = machine_->dos_memory().largest_free()) {
            const auto segment = machine_->dos_memory().allocate(size);
            ASSERT_TRUE(segment);
            taken.push_back(*segment);
        }
    }
    choose("&TurboMode/&Load Seeklog...");
    EXPECT_EQ(caption(), "GlobalDosAlloc Failed!");
    press("OK");
    EXPECT_EQ(caption(), "");
    // The blocks belong to the test and not to a program, so it gives them back itself, under the
    // same two locks they were taken with.
    session::BatonGuard guard(session_->baton());
    std::lock_guard lock(machine_->lock());
    for (const uint16_t segment : taken) {
        machine_->dos_memory().free(segment);
    }
}

}  // namespace
}  // namespace seeklogs_test
