// The FMV dialog, opened from "&Advanced/&Full Motion Video..." and used
// with the mouse and the keyboard: how it opens for what the driver says,
// the clicks that switch the driver and write the profile at once, Escape
// putting the driver back, the CONFIG.SYS editor on a drive of the DOS
// device, Help, and the two pictures cut by their places.

#include <algorithm>

#include "platform/cachedriver/cache_driver.h"
#include "platform/gdi/bmp.h"
#include "platform/win16/menu_automation.h"
#include "tests/monitor/monitor_fixture.h"

namespace monitor_test {
namespace {

constexpr uint32_t kOnValue = 17039395;  // high word 260, low word 35
constexpr char kOnProfile[] = "FMV=17039395";
constexpr char kOffProfile[] = "FMV=0";
constexpr char kVira95Fmv[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001 /T=18 /X=35\r\n";
constexpr char kVira10Fmv[] = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n";

class FmvDialogTest : public MonitorTest {
  protected:
    void boot_on(const std::string& config_sys) {
        MonitorSetup setup;
        setup.config_sys = config_sys;
        if (config_sys.find("VIRA10") != std::string::npos) {
            setup.file_name = "cvira10.QVX";
        }
        boot(setup);
        std::filesystem::create_directories(c_drive() / "WINDOWS");
        testing_support::write_file(c_drive() / "WINDOWS/OVIRA95.HLP",
                                    "#TITLE Ovira Help\n#TOPIC 251 Full Motion Video\n"
                                    "What the mode does.\n#TOPIC 253 Contents\nAll of it.\n");
    }
    [[nodiscard]] std::filesystem::path c_drive() const {
        return dir_.path() / ("m" + std::to_string(machines_)) / "drives/c";
    }
    void open_dialog() {
        const session::Outcome chosen = win16::menus::choose_menu_item(
            *automation_, *session_, "ovimon", "&Advanced/&Full Motion Video...");
        ASSERT_TRUE(chosen.ok()) << chosen.error;
        settle();
        session::DialogInfo dialog;
        ASSERT_TRUE(automation_->active_dialog(dialog).ok());
        ASSERT_EQ(dialog.caption, "Full Motion Video");
    }
    [[nodiscard]] bool dialog_open() {
        session::DialogInfo dialog;
        return automation_->active_dialog(dialog).ok() && dialog.caption == "Full Motion Video";
    }
    void press(const std::string& button) {
        ASSERT_TRUE(automation_->press(button).ok()) << button;
        settle();
    }
    void key(const std::string& keys) {
        ASSERT_TRUE(automation_->key(keys).ok()) << keys;
        settle();
    }
    [[nodiscard]] bool checked(int16_t id) {
        session::ControlInfo control;
        EXPECT_TRUE(automation_->control(id, control).ok()) << id;
        return control.check.value_or(0) != 0;
    }
    [[nodiscard]] std::string profile() {
        const auto file = c_drive() / "WINDOWS/OVIRA95.INI";
        return std::filesystem::exists(file) ? testing_support::read_file(file) : "";
    }
    [[nodiscard]] std::string config_sys() {
        return testing_support::read_file(c_drive() / "CONFIG.SYS");
    }
    // The real driver's parameter as it runs now.
    [[nodiscard]] uint32_t driver_fmv() {
        session::BatonGuard guard(session_->baton());
        std::lock_guard lock(machine_->lock());
        const cachedriver::Cache* cache = cachedriver::find_cache(machine_->chain());
        EXPECT_NE(cache, nullptr);
        return cache != nullptr ? cache->fmv() : 0xBAD;
    }
};

// What the driver reports at opening, through either path, and the button
// that shows checked.
struct OpeningCase {
    const char* name;
    std::string config_sys;
    std::optional<std::pair<uint32_t, uint32_t>> stand_in;  // function 4: EAX, EDX:ECX
    bool shows_on;
};

TEST_F(FmvDialogTest, OpensOnOrOffForWhatTheDriverReports) {
    const std::vector<OpeningCase> cases = {
        {"Windows driver, on", kVira95Fmv, std::nullopt, true},
        {"Windows driver, off", kVira95Line, std::nullopt, false},
        {"DOS device, on", kVira10Fmv, std::nullopt, true},
        {"DOS device, off", kVira10Line, std::nullopt, false},
        {"failed read", kVira10Line, std::pair{0xFAFAu, 0u}, false},
        {"low word 0", kVira10Line, std::pair{0u, 260u << 16}, false},
        {"low word FFFF", kVira10Line, std::pair{0u, 260u << 16 | 0xFFFF}, false},
        {"any other low word", kVira10Line, std::pair{0u, 7u}, true},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.name);
        boot_on(c.config_sys);
        StandInDriver driver;
        if (c.stand_in) {
            driver.accelerate(1u << 3);  // D: served by the Windows driver
            driver.answer_statistics(0, 0);
            const auto [eax, value] = *c.stand_in;
            driver.functions[4] = [eax, value](VXDREGS& regs) {
                regs.eax = eax;
                regs.edx = value >> 16;
                regs.ecx = value & 0xFFFF;
            };
            install(driver);
        }
        start();
        open_dialog();
        if (c.stand_in) {
            EXPECT_GT(driver.calls[4], 0);
        }
        EXPECT_EQ(checked(1400), c.shows_on);
        EXPECT_EQ(checked(1401), !c.shows_on);
        press("OK");
        if (c.config_sys.find("VIRA10") != std::string::npos && !c.stand_in) {
            // The DOS device's drive: the editor runs, asking nothing since
            // the mode stays.
            EXPECT_FALSE(message_box());
        }
        EXPECT_FALSE(dialog_open());
        TearDown();
    }
}

TEST_F(FmvDialogTest, AClickSwitchesTheDriverAndWritesTheProfileAtOnce) {
    boot_on(kVira95Line);
    start();
    open_dialog();
    press("On");
    // The dialog is still open: both took effect with the click.
    ASSERT_TRUE(dialog_open());
    EXPECT_TRUE(checked(1400));
    EXPECT_FALSE(checked(1401));
    EXPECT_EQ(driver_fmv(), kOnValue);
    EXPECT_NE(profile().find("[Init]"), std::string::npos) << profile();
    EXPECT_NE(profile().find(kOnProfile), std::string::npos) << profile();
    press("Off");
    ASSERT_TRUE(dialog_open());
    EXPECT_EQ(driver_fmv(), 0u);
    EXPECT_NE(profile().find(kOffProfile), std::string::npos) << profile();
    EXPECT_EQ(profile().find(kOnProfile), std::string::npos) << profile();
    press("On");
    press("OK");
    EXPECT_FALSE(dialog_open());
    EXPECT_FALSE(message_box());
    EXPECT_EQ(driver_fmv(), kOnValue);
    EXPECT_EQ(config_sys(), kVira95Line);
}

TEST_F(FmvDialogTest, EscapeOnAWindowsDriverDrivePutsTheDriverBackAndKeepsTheProfile) {
    // Escape, and Close on the system menu, which sends the same.
    for (const char* keys : {"ESCAPE", "ALT+F4"}) {
        SCOPED_TRACE(keys);
        boot_on(kVira95Line);
        start();
        open_dialog();
        press("On");
        ASSERT_EQ(driver_fmv(), kOnValue);
        key(keys);
        EXPECT_FALSE(dialog_open());
        EXPECT_FALSE(message_box());
        EXPECT_EQ(driver_fmv(), 0u);
        EXPECT_NE(profile().find(kOnProfile), std::string::npos) << profile();
        EXPECT_EQ(config_sys(), kVira95Line);
        ASSERT_TRUE(main_window());
        TearDown();
    }
}

TEST_F(FmvDialogTest, OkAndEscapeOnADosDeviceDriveRewriteConfigSys) {
    const std::string others = "FILES=40\r\nBUFFERS=20\r\n";
    // OK with nothing switched: the line is written for the running mode,
    // and nothing is asked.
    boot_on(others + kVira10Line);
    start();
    open_dialog();
    press("OK");
    EXPECT_FALSE(dialog_open());
    EXPECT_FALSE(message_box());
    EXPECT_EQ(config_sys(), others + "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 /T=0 /X=35\r\n");
    EXPECT_EQ(profile(), "");

    // Escape after a click: the editor runs with the button chosen last,
    // and asks, since the mode would change.
    boot_on(others + kVira10Line);
    start();
    open_dialog();
    press("On");
    EXPECT_NE(profile().find(kOnProfile), std::string::npos) << profile();
    EXPECT_EQ(driver_fmv(), 0u);  // the DOS device switches only at a start
    key("ESCAPE");
    const auto box = message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Reboot Now?");
    ASSERT_TRUE(press_box_button("No"));
    EXPECT_FALSE(dialog_open());
    EXPECT_FALSE(message_box());
    EXPECT_EQ(config_sys(), others + "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001 /T=18 /X=35\r\n");
    EXPECT_FALSE(session_->reboot_requested());
    ASSERT_TRUE(main_window());
}

TEST_F(FmvDialogTest, CancelAtTheQuestionLeavesConfigSysAsItWas) {
    const std::string original = "FILES=40\n" + std::string(kVira10Line) + "LASTDRIVE=Z";
    boot_on(original);
    start();
    open_dialog();
    press("On");
    press("OK");
    ASSERT_TRUE(message_box());
    ASSERT_TRUE(press_box_button("Cancel"));
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(config_sys(), original);
    std::vector<std::string> root;
    for (const auto& entry : std::filesystem::directory_iterator(c_drive())) {
        if (entry.is_regular_file()) {
            root.push_back(entry.path().filename().string());
        }
    }
    std::sort(root.begin(), root.end());
    // The acceleration file and the checks of its slots; nothing left over.
    EXPECT_EQ(root, (std::vector<std::string>{"CONFIG.SYS", "cvira10.QVX", "cvira10.QVX.sums"}));
}

TEST_F(FmvDialogTest, HelpOpensContext251AndTheDialogStaysOpen) {
    boot_on(kVira95Line);
    start();
    open_dialog();
    press("Help");
    const auto help = automation_->find_window("MS_WINHELP");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Ovira Help - Full Motion Video");
    // Help is the active window now; the user drags it aside and goes back
    // to the dialog, which still works.
    const gdi::Point caption{(help->rect.left + help->rect.right) / 2, help->rect.top + 10};
    ASSERT_TRUE(automation_->drag(caption, {caption.x, caption.y + 300}).ok());
    const auto dialog = automation_->find_window("#32770");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(automation_->click({dialog->rect.left + 60, dialog->rect.top + 8}).ok());
    settle();
    ASSERT_TRUE(dialog_open());
    press("OK");
    EXPECT_FALSE(dialog_open());
    // Ovimon tells Help to quit when it ends.
    ASSERT_TRUE(win16::menus::choose_menu_item(*automation_, *session_, "ovimon", "&Exit").ok());
    settle();
    EXPECT_FALSE(automation_->find_window("MS_WINHELP"));
}

// Each picture is drawn at the top left of its static through the static's
// own context: what does not fit is cut off, and nothing spills outside.
TEST_F(FmvDialogTest, ThePicturesAreDrawnIntoTheirPlacesAndCutByThem) {
    boot_on(kVira95Line);
    start();
    open_dialog();
    const gdi::Surface frame = automation_->frame();
    for (const auto& [id, file] :
         {std::pair{int16_t{1402}, "fmv1.bmp"}, {int16_t{1403}, "fmv2.bmp"}}) {
        SCOPED_TRACE(file);
        std::string error;
        const auto bitmap = gdi::read_bmp(std::filesystem::path(ARTWORK_DIR) / file,
                                          gdi::MonoDib::to_colour, error);
        ASSERT_TRUE(bitmap) << error;
        session::ControlInfo place;
        ASSERT_TRUE(automation_->control(id, place).ok());
        const int width = place.rect.right - place.rect.left;
        const int height = place.rect.bottom - place.rect.top;
        // The places are smaller than the pictures: narrower for both, and
        // lower for fmv1 (30 by 30 and 34 by 38 dialog units).
        EXPECT_LT(width, bitmap->width());
        EXPECT_EQ(height < bitmap->height(), id == 1402);
        int differing = 0;
        for (int y = 0; y < std::min(height, bitmap->height()); ++y) {
            for (int x = 0; x < width; ++x) {
                differing += frame.color_at(place.rect.left + x, place.rect.top + y) !=
                                     bitmap->color_at(x, y)
                                 ? 1
                                 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
        // Past its right edge, the dialog's face, not the rest of the picture.
        for (int y = place.rect.top; y < place.rect.top + std::min(height, bitmap->height()); ++y) {
            for (int x = place.rect.right; x < place.rect.right + 3; ++x) {
                ASSERT_EQ(frame.color_at(x, y), kFace) << x << "," << y;
            }
        }
        // Below a picture lower than its place, the face too.
        for (int y = place.rect.top + bitmap->height(); y < place.rect.bottom; ++y) {
            for (int x = place.rect.left; x < place.rect.right; ++x) {
                ASSERT_EQ(frame.color_at(x, y), kFace) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace monitor_test
