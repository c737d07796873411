// The menu functions: the class menu from the resource, ids and states by
// command and by position, and bad handles and items.

#include "tests/platform/win16/menus/menus_fixture.h"

namespace menus_test {
namespace {

using MenuApiTest = MenusTest;

// Calls the menu functions from inside the window's task through in_task and checks their answers
// against the test menu. An item is named either by position, counted from 0 within one menu, or
// by command id, which is searched for down through the popups. The state setters answer with the
// previous state, so a run of calls also checks what the call before it stored. The last test
// builds its own menus and shows who owns a popup.
TEST_F(MenuApiTest, ClassMenuIsTheWindowsMenuBar) {
    in_task([&](HWND window) {
        const HMENU bar = GetMenu(window);
        ASSERT_NE(bar, 0);
        EXPECT_EQ(GetMenuItemCount(bar), 4);
        EXPECT_EQ(GetMenuItemID(bar, 0), 23u);
        EXPECT_EQ(GetSubMenu(bar, 0), 0);
        const HMENU file = GetSubMenu(bar, 1);
        ASSERT_NE(file, 0);
        EXPECT_EQ(GetMenuItemID(bar, 1), 0xFFFFu) << "a popup has no id";
        EXPECT_EQ(GetMenuItemCount(file), 4);
        EXPECT_EQ(GetMenuItemID(file, 0), 101u);
        const HMENU insert = GetSubMenu(GetSubMenu(bar, 2), 1);
        EXPECT_EQ(GetMenuItemID(insert, 1), 212u);
        char text[32];
        // Six characters, because the leading \x08 is part of the text and is counted.
        EXPECT_EQ(GetMenuString(bar, 3, text, sizeof text, MF_BYPOSITION), 6);
        EXPECT_STREQ(text, "\x08&Help");
        EXPECT_EQ(GetMenuString(bar, 212, text, sizeof text, MF_BYCOMMAND), 5);
        EXPECT_STREQ(text, "&Time");
        // Here 3 is a command id, while above it was a position. A buffer of 4 holds three
        // characters and the nul.
        EXPECT_EQ(GetMenuString(bar, 3, text, 4, MF_BYCOMMAND), 3) << "cut to the buffer";
        EXPECT_STREQ(text, "&Co");
    });
}

TEST_F(MenuApiTest, StatesByCommandSearchPopupsAndByPosition) {
    in_task([&](HWND window) {
        const HMENU bar = GetMenu(window);
        EXPECT_EQ(GetMenuState(bar, 102, MF_BYCOMMAND), MF_GRAYED);
        EXPECT_EQ(GetMenuState(bar, 103, MF_BYCOMMAND), MF_CHECKED);
        EXPECT_EQ(GetMenuState(GetSubMenu(bar, 1), 2, MF_BYPOSITION), MF_SEPARATOR);
        // For a popup the high byte holds its item count: four items give 0x0400 beside MF_POPUP.
        EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (4u << 8) | MF_POPUP);
        EXPECT_EQ(CheckMenuItem(bar, 211, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
        // The same call again now answers MF_CHECKED, the state left by the first.
        EXPECT_EQ(CheckMenuItem(bar, 211, MF_BYCOMMAND | MF_CHECKED), MF_CHECKED);
        EXPECT_EQ(EnableMenuItem(GetSubMenu(bar, 1), 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
        // The item greyed by position in the File popup is the one found from the bar by id 101.
        EXPECT_EQ(GetMenuState(bar, 101, MF_BYCOMMAND), MF_GRAYED);
        EXPECT_EQ(EnableMenuItem(bar, 101, MF_BYCOMMAND | MF_DISABLED), MF_GRAYED);
    });
}

TEST_F(MenuApiTest, BadHandlesAndItemsGiveDefinedAnswers) {
    in_task([&](HWND window) {
        const HMENU bar = GetMenu(window);
        char text[8] = "x";
        EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), -1);
        // The bar has four items, so position 9 is past its end.
        EXPECT_EQ(CheckMenuItem(bar, 9, MF_BYPOSITION), -1);
        EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), 0xFFFFu);
        EXPECT_EQ(GetMenuString(bar, 999, text, sizeof text, MF_BYCOMMAND), 0);
        EXPECT_EQ(GetMenuItemCount(0x1234), -1);
        EXPECT_EQ(GetSubMenu(bar, -1), 0);
        EXPECT_EQ(GetMenuItemID(bar, 40), 0xFFFFu);
        EXPECT_EQ(GetMenu(0x7777), 0);
        EXPECT_EQ(LoadMenu(0, "NOSUCHMENU"), 0);
        // With MF_POPUP the id argument is taken as a menu handle, so one that names no menu is
        // refused.
        EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x1235, "x")) << "not a menu";
        EXPECT_FALSE(DestroyMenu(0x1235));
    });
}

// Appending a popup hands it to the bar, and destroying the bar destroys both.
TEST_F(MenuApiTest, BuiltMenusAreDestroyedWithTheirPopups) {
    in_task([&](HWND) {
        const HMENU bar = CreateMenu();
        const HMENU popup = CreatePopupMenu();
        EXPECT_TRUE(AppendMenu(popup, MF_STRING, 7, "&Seven"));
        EXPECT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
        EXPECT_TRUE(AppendMenu(bar, MF_POPUP, popup, "&Numbers"));
        EXPECT_EQ(GetSubMenu(bar, 0), popup);
        // The id is found through the attached popup, although the bar itself has no item 7.
        EXPECT_EQ(GetMenuState(bar, 7, MF_BYCOMMAND), MF_STRING);
        EXPECT_TRUE(DestroyMenu(bar));
        EXPECT_FALSE(IsMenu(bar));
        EXPECT_FALSE(IsMenu(popup));
    });
}

}  // namespace
}  // namespace menus_test
