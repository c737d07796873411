// The About box: opened from the Help menu, the logo shrunk by a whole
// divisor into the middle, the texts drawn as mark-up, closed by OK or by
// the close box.

#include <cstdlib>

#include "platform/win16/menu_automation.h"
#include "tests/monitor/monitor_fixture.h"

namespace monitor_test {
namespace {

class AboutTest : public MonitorTest {
  protected:
    void open_about() {
        start();
        const session::Outcome chosen = win16::menus::choose_menu_item(
            *automation_, *session_, "ovimon", "&Help/&About Ovimon...");
        ASSERT_TRUE(chosen.ok()) << chosen.error;
        settle();
        session::DialogInfo dialog;
        ASSERT_TRUE(automation_->active_dialog(dialog).ok());
        ASSERT_EQ(dialog.caption, "About Ovira Statistics");
        dialog_ = dialog;
    }
    session::DialogInfo dialog_;
};

TEST_F(AboutTest, TheLogoIsShrunkByThreeAndCentredInItsPlace) {
    open_about();
    session::ControlInfo place;
    ASSERT_TRUE(automation_->control(100, place).ok());
    // 856 x 302 by a divisor of 3 (a place between 286 and 427 wide).
    EXPECT_EQ(place.rect.right - place.rect.left, 285);
    EXPECT_EQ(place.rect.bottom - place.rect.top, 100);
    // Its place spans the dialog's width, so the logo stands in the middle.
    const auto box = automation_->find_window("#32770");
    ASSERT_TRUE(box);
    const int middle = (box->client.left + box->client.right) / 2;
    EXPECT_LE(std::abs((place.rect.left + place.rect.right) / 2 - middle), 2);
    const gdi::Surface frame = automation_->frame();
    int black = 0;
    int white = 0;
    for (int y = place.rect.top; y < place.rect.bottom; ++y) {
        for (int x = place.rect.left; x < place.rect.right; ++x) {
            black += frame.color_at(x, y) == kBlack ? 1 : 0;
            white += frame.color_at(x, y) == gdi::Color(255, 255, 255) ? 1 : 0;
        }
    }
    // The lettering and the disc in black on white.
    EXPECT_GT(black, 285 * 100 / 5);
    EXPECT_GT(white, 285 * 100 / 5);
    // The notice is drawn in red below it.
    session::ControlInfo notice;
    ASSERT_TRUE(automation_->control(102, notice).ok());
    int red = 0;
    for (int y = notice.rect.top; y < notice.rect.bottom; ++y) {
        for (int x = notice.rect.left; x < notice.rect.right; ++x) {
            red += frame.color_at(x, y) == kRed ? 1 : 0;
        }
    }
    EXPECT_GT(red, 50);
}

TEST_F(AboutTest, OkAndTheCloseBoxBothCloseIt) {
    for (const char* how : {"OK", "close"}) {
        open_about();
        if (std::string(how) == "OK") {
            ASSERT_TRUE(automation_->press("OK").ok());
        } else {
            ASSERT_TRUE(automation_->key("ALT+F4").ok());
        }
        settle();
        session::DialogInfo dialog;
        EXPECT_FALSE(automation_->active_dialog(dialog).ok()) << how;
        ASSERT_TRUE(main_window()) << how;
        boot(MonitorSetup{});
    }
}

}  // namespace
}  // namespace monitor_test
