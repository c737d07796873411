// The main window's menu: its items in order, their states, and the check
// marks the profile's switches put on.

#include "platform/win16/menu_automation.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/case_names.h"

namespace monitor_test {
namespace {

// The menu as a program walks it: "id text" per item, "-" for a separator,
// "[text]" for a popup followed by its items indented.
void describe(HMENU menu, const std::string& indent, std::vector<std::string>& out) {
    // Goes by position because separators and popups have no command id to ask for.
    for (int16_t i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Popups must be sorted out before the separator test. For a popup, GetMenuState returns
        // the number of its items in the high byte, where MF_SEPARATOR (0x0800) also lies, so a
        // popup with eight items would pass for a separator.
        if (const HMENU popup = GetSubMenu(menu, i)) {
            out.push_back(indent + "[" + text + "]");
            // Two more spaces for each level, so "  11 &Load Seeklog..." can only be an item
            // inside a popup.
            describe(popup, indent + "  ", out);
        } else if ((state & MF_SEPARATOR) != 0) {
            out.push_back(indent + "-");
        } else {
            out.push_back(indent + std::to_string(GetMenuItemID(menu, i)) + " " + text);
        }
    }
}

// Comparing the flattened menu as one list checks ids, texts, separators, nesting and order
// together; adding or moving an item means changing the list here.
TEST_F(MonitorTest, MenuBarHoldsTheCommandsInTheirOrder) {
    start();
    const auto window = main_window();
    ASSERT_TRUE(window);
    std::vector<std::string> items;
    // The menu calls run inside a task of the session, through probe(); the window was looked up
    // beforehand.
    probe([&] { describe(GetMenu(window->handle), "", items); });
    const std::vector<std::string> expected = {
        "23 &Exit",
        "[&TurboMode]",
        "  11 &Load Seeklog...",
        "  35 &Automatic Seeklog Loading",
        "  -",
        "  12 &Create Seeklog...",
        "  36 A&utomatic Seeklog Creation",
        "[&Advanced]",
        "  29 &Full Motion Video...",
        "  30 &Acceleration File...",
        "  -",
        "  28 &Benchmark...",
        "  31 &Certify CD-ROM...",
        "  -",
        "  34 Always on &Top",
        "[\b&Help]",
        "  3 &Contents...",
        "  -",
        "  5 &About Ovimon...",
    };
    EXPECT_EQ(items, expected);
}

// Reaches each of the twelve commands by its texts, where other tests use ids, so a renamed item
// or popup fails here too.
TEST_F(MonitorTest, EveryItemStartsEnabledAndUnchecked) {
    start();
    const char* paths[] = {"&Exit",
                           "&TurboMode/&Load Seeklog...",
                           "&TurboMode/&Automatic Seeklog Loading",
                           "&TurboMode/&Create Seeklog...",
                           "&TurboMode/A&utomatic Seeklog Creation",
                           "&Advanced/&Full Motion Video...",
                           "&Advanced/&Acceleration File...",
                           "&Advanced/&Benchmark...",
                           "&Advanced/&Certify CD-ROM...",
                           "&Advanced/Always on &Top",
                           "&Help/&Contents...",
                           "&Help/&About Ovimon..."};
    for (const char* path : paths) {
        win16::menus::ItemState state;
        // Fatal, because a state that was not filled in would make the two checks below
        // meaningless.
        ASSERT_TRUE(win16::menus::menu_item_state(*session_, "ovimon", path, state)) << path;
        EXPECT_TRUE(state.enabled) << path;
        EXPECT_FALSE(state.checked) << path;
    }
}

// The profile's text and the marks expected from it; with an empty text boot() writes no profile
// file.
struct Profile {
    const char* text;
    bool loading;   // item 35
    bool creation;  // item 36
};

class ProfileTest : public MonitorTest, public ::testing::WithParamInterface<Profile> {};

TEST_P(ProfileTest, TheAutomaticSwitchesAreCheckedAsTheProfileSays) {
    MonitorSetup setup;
    setup.profile = GetParam().text;
    boot(setup);
    start();
    win16::menus::ItemState loading;
    win16::menus::ItemState creation;
    ASSERT_TRUE(win16::menus::menu_item_state(*session_, "ovimon", "35", loading));
    ASSERT_TRUE(win16::menus::menu_item_state(*session_, "ovimon", "36", creation));
    EXPECT_EQ(loading.checked, GetParam().loading);
    EXPECT_EQ(creation.checked, GetParam().creation);
    // The profile sets only the marks: both items stay enabled, whether on or off.
    EXPECT_TRUE(loading.enabled);
    EXPECT_TRUE(creation.enabled);
}

// A missing key counts as off, like 0, and any tested value other than 0 as on: "autosave=7"
// checks item 36. Names match in any case, but a key under another section, such as "[Other]", is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfileTest,
    ::testing::Values(Profile{"", false, false}, Profile{"[Ovimon]\r\nAutoload=1\r\n", true, false},
                      Profile{"[Ovimon]\r\nAutosave=1\r\n", false, true},
                      Profile{"[ovimon]\r\nautosave=7\r\nautoload=1\r\n", true, true},
                      Profile{"[Ovimon]\r\nAutosave=0\r\nAutoload=0\r\n", false, false},
                      Profile{"[Other]\r\nAutosave=1\r\n", false, false}),
    ovira::test::named_by(&Profile::text));

}  // namespace
}  // namespace monitor_test
