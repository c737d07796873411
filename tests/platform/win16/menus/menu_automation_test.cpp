// Choosing menu items by id or by text path as the console does, through
// the keyboard; a greyed item is refused with the reason.

#include "platform/win16/menu_automation.h"
#include "tests/platform/win16/menus/menus_fixture.h"

namespace menus_test {
namespace {

// Drives the menu from outside the program: choose_menu_item finds the window by class name,
// resolves the item and operates the menu, and the window logs the command it receives. A refusal
// comes back as error text in the outcome and sends no command. menu_item_state reads an item
// without choosing it, so the tests can compare what is reported with what can be chosen before
// and after a change.
class MenuAutomationTest : public MenusTest {};

TEST_F(MenuAutomationTest, ItemsAreChosenByIdOrTextPath) {
    // A path matches without regard to case or to the & marks, so "file/wrap lines" reaches 103.
    // Digits alone are a command id.
    const struct {
        const char* item;
        UINT command;
    } cases[] = {
        {"101", 101},          {"&File/&Open...", 101}, {"file/wrap lines", 103},
        {"212", 212},          {"Edit/Insert/Date", 211}, {"Edit/Paste", 203},
        {"&Help/&About...", 5}, {"Exit", 23},
    };
    for (const auto& c : cases) {
        // The log grows with every message, and the check below expects exactly one command for
        // this item.
        app_log().heard.clear();
        const auto outcome = win16::menus::choose_menu_item(*automation_, *session_, "MenuApp", c.item);
        EXPECT_TRUE(outcome.ok()) << c.item << ": " << outcome.error;
        EXPECT_EQ(commands(), std::vector<UINT>{c.command}) << c.item;
        EXPECT_TRUE(popups().empty()) << c.item;
    }
}

TEST_F(MenuAutomationTest, RefusesWhatAUserCouldNotChooseAndSaysWhy) {
    const struct {
        const char* window;
        const char* item;
        const char* error;
    } cases[] = {
        {"MenuApp", "102", "menu item 102 is greyed"},
        {"MenuApp", "File/Print", "the MenuApp window's menu has no item File/Print"},
        {"MenuApp", "999", "the MenuApp window's menu has no item 999"},
        {"MenuApp", "Edit/Insert", "menu item Edit/Insert opens a menu; name an item in it"},
        {"Nothing", "101", "no window of class Nothing"},
    };
    for (const auto& c : cases) {
        const auto outcome = win16::menus::choose_menu_item(*automation_, *session_, c.window, c.item);
        EXPECT_EQ(outcome.error, c.error) << c.item;
    }
    // Checked once after the loop, so it covers all the refusals together.
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuAutomationTest, StateFollowsEnableAndCheck) {
    // One object is reused for all the queries; each successful call fills it in again.
    win16::menus::ItemState state;
    ASSERT_TRUE(win16::menus::menu_item_state(*session_, "MenuApp", "102", state).ok());
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.text, "&Save");
    ASSERT_TRUE(win16::menus::menu_item_state(*session_, "MenuApp", "103", state).ok());
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.checked);
    // The change is made by the window's own task, which handles the posted message.
    post(kEnable, 102, MF_ENABLED);
    post(kCheck, 103, MF_UNCHECKED);
    ASSERT_TRUE(win16::menus::menu_item_state(*session_, "MenuApp", "102", state).ok());
    EXPECT_TRUE(state.enabled);
    ASSERT_TRUE(win16::menus::menu_item_state(*session_, "MenuApp", "103", state).ok());
    EXPECT_FALSE(state.checked);
    // The same item is refused as greyed in the test above; enabled, it goes through and sends its
    // command.
    const auto outcome = win16::menus::choose_menu_item(*automation_, *session_, "MenuApp", "102");
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(commands(), std::vector<UINT>{102});
}

}  // namespace
}  // namespace menus_test
