// The menu bar driven by input: clicks on the bar and in the popups, the
// keyboard's ways (Alt, F10, mnemonics, arrows, Enter, Escape), greyed
// items, and how the bar and the popups look.

#include "platform/machine/memory.h"
#include "platform/win16/menu_objects.h"
#include "tests/platform/win16/menus/menus_fixture.h"
#include "tests/support/case_names.h"

namespace menus_test {
namespace {

// Bar positions in TESTMENU.
constexpr size_t kExit = 0;
constexpr size_t kFile = 1;
constexpr size_t kHelp = 3;

class MenuInputTest : public MenusTest {
  protected:
    gdi::Rect bar_item(size_t index) {
        const gdi::Rect strip = bar();
        session::BatonGuard guard(session_->baton());
        const auto* menu = win16::menus::find(session_->windows().get(window_)->menu);
        EXPECT_NE(menu, nullptr);
        return menu == nullptr ? gdi::Rect{} : win16::menus::bar_layout(*menu, strip).at(index);
    }
    gdi::Point centre(const gdi::Rect& r) {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The middle of a popup's item, given the separators above it: items
    // are 17 pixels high, separators 8, inside a 3-pixel edge.
    gdi::Point popup_item(const session::WindowInfo& popup, int index, int separators_above = 0) {
        const int top = popup.rect.top + 3 + 17 * (index - separators_above) + 8 * separators_above;
        return {popup.rect.left + 30, top + 8};
    }
    bool click(gdi::Point at) { return automation_->click(at).ok(); }
};

TEST_F(MenuInputTest, ClickOnBarThenItemPostsItsCommand) {
    ASSERT_TRUE(click(centre(bar_item(kFile))));
    auto open = popups();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].rect.left, bar_item(kFile).left);
    EXPECT_GE(open[0].rect.top, bar().bottom - 1);
    ASSERT_TRUE(click(popup_item(open[0], 0)));
    EXPECT_EQ(commands(), std::vector<UINT>{101});
    EXPECT_TRUE(popups().empty());
    // WM_INITMENU, then WM_INITMENUPOPUP with the File popup, before the command.
    ASSERT_GE(app_log().heard.size(), 3u);
    EXPECT_EQ(app_log().heard[0].message, WM_INITMENU);
    EXPECT_EQ(app_log().heard[1].message, WM_INITMENUPOPUP);
    HMENU file = 0;
    in_task([&](HWND window) { file = GetSubMenu(GetMenu(window), 1); });
    EXPECT_EQ(app_log().heard[1].wparam, file);
    EXPECT_EQ(app_log().heard[1].lparam, 1);
}

TEST_F(MenuInputTest, CommandOnTheBarItselfIsChosenByAClick) {
    ASSERT_TRUE(click(centre(bar_item(kExit))));
    EXPECT_EQ(commands(), std::vector<UINT>{23});
    EXPECT_TRUE(popups().empty());
}

TEST_F(MenuInputTest, GreyedItemCannotBeChosen) {
    ASSERT_TRUE(click(centre(bar_item(kFile))));
    auto open = popups();
    ASSERT_EQ(open.size(), 1u);
    ASSERT_TRUE(click(popup_item(open[0], 1)));  // &Save, greyed
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(popups().size(), 1u) << "the menu stays open";
    // Nor by the keyboard: its mnemonic selects nothing that runs.
    ASSERT_TRUE(automation_->type("s"));
    ASSERT_TRUE(automation_->key("ENTER"));
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuInputTest, ClickElsewhereClosesWithoutCommand) {
    ASSERT_TRUE(click(centre(bar_item(kFile))));
    ASSERT_EQ(popups().size(), 1u);
    ASSERT_TRUE(click({700, 500}));
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(commands().empty());
}

TEST_F(MenuInputTest, MovingAlongTheBarSwitchesPopups) {
    ASSERT_TRUE(click(centre(bar_item(kFile))));
    const session::InputEvent move[] = {session::InputEvent::mouse_move(centre(bar_item(2)))};
    automation_->feed(move);
    auto open = popups();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].rect.left, bar_item(2).left);
}

// Steps: key names, or a single lower-case letter typed.
struct KeyPath {
    std::vector<const char*> steps;
    std::vector<UINT> commands;
};

class MenuKeyPath : public MenuInputTest, public ::testing::WithParamInterface<KeyPath> {};

TEST_P(MenuKeyPath, ChoosesByKeyboard) {
    std::string path;
    for (const char* step : GetParam().steps) {
        const std::string_view s(step);
        ASSERT_TRUE(s.size() == 1 ? automation_->type(s) : automation_->key(s));
        path += std::string(step) + " ";
    }
    EXPECT_EQ(commands(), GetParam().commands) << path;
    EXPECT_TRUE(popups().empty()) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MenuKeyPath,
    ::testing::Values(KeyPath{{"ALT+F", "ENTER"}, {101}},  // the first item is selected
                      KeyPath{{"ALT+F", "DOWN DOWN", "ENTER"}, {103}},    // over the separator
                      KeyPath{{"ALT+F", "UP", "ENTER"}, {103}},           // wrapping upwards
                      KeyPath{{"ALT+F", "w"}, {103}},                     // a mnemonic chooses
                      KeyPath{{"ALT", "RIGHT", "DOWN", "ENTER"}, {101}},  // Alt selects the bar
                      KeyPath{{"F10", "RIGHT RIGHT", "DOWN", "p"}, {203}},
                      KeyPath{{"ALT+E", "i", "t"}, {212}},  // nested, by mnemonics
                      KeyPath{{"ALT+E", "DOWN", "RIGHT", "DOWN", "ENTER"}, {212}},
                      KeyPath{{"ALT", "ENTER"}, {23}},  // the bar's own command
                      KeyPath{{"ALT", "LEFT", "ENTER", "DOWN ENTER"}, {5}},  // to Help
                      KeyPath{{"ALT+F", "ESCAPE ESCAPE"}, {}},
                      KeyPath{{"ALT+Q"}, {}}),  // no such mnemonic
    ovira::test::named([](const KeyPath& path) {
        std::string keys;
        for (const char* step : path.steps) {
            keys += std::string(step) + " ";
        }
        return keys;
    }));

TEST_F(MenuInputTest, EscapeClosesLevelByLevel) {
    ASSERT_TRUE(automation_->key("ALT+E"));
    ASSERT_TRUE(automation_->type("i"));
    EXPECT_EQ(popups().size(), 2u);
    ASSERT_TRUE(automation_->key("ESCAPE"));
    EXPECT_EQ(popups().size(), 1u);
    ASSERT_TRUE(automation_->key("ESCAPE"));
    EXPECT_EQ(popups().size(), 0u);
    // The bar is still selected: Enter on it opens the popup again.
    ASSERT_TRUE(automation_->key("DOWN"));
    EXPECT_EQ(popups().size(), 1u);
    ASSERT_TRUE(automation_->key("ESCAPE ESCAPE"));
    EXPECT_TRUE(popups().empty());
    // Out of the menu: keys reach the window again, and the next Alt opens it.
    ASSERT_TRUE(automation_->key("ALT+F"));
    EXPECT_EQ(popups().size(), 1u);
}

TEST_F(MenuInputTest, HelpStandsAtTheRightEndOfTheBar) {
    const gdi::Rect strip = bar();
    const gdi::Rect help = bar_item(kHelp);
    EXPECT_EQ(help.right, strip.right);
    EXPECT_GT(help.left, bar_item(2).right + 100);
    EXPECT_GT(count(help, kBlack), 15) << "its text";
    ASSERT_TRUE(click(centre(help)));
    auto open = popups();
    ASSERT_EQ(open.size(), 1u);
    ASSERT_TRUE(click(popup_item(open[0], 2, 1)));
    EXPECT_EQ(commands(), std::vector<UINT>{5});
}

TEST_F(MenuInputTest, OpenPopupLooksRaisedWithHighlightCheckAndGreyText) {
    ASSERT_TRUE(automation_->key("ALT+F"));
    auto open = popups();
    ASSERT_EQ(open.size(), 1u);
    const RECT& r = open[0].rect;
    ASSERT_TRUE(automation_->screenshot(dir_.path() / "menu_open.png"));
    // The raised edge: white inside the light outer ring at the top left,
    // black at the bottom right.
    EXPECT_EQ(pixel(r.left + 1, r.top + 5), kWhite);
    EXPECT_EQ(pixel(r.right - 1, r.bottom - 5), kBlack);
    // The first item is highlighted: navy with white text.
    const gdi::Rect first{r.left + 3, r.top + 3, r.right - 3, r.top + 20};
    EXPECT_GT(count(first, kNavy), 200);
    EXPECT_GT(count(first, kWhite), 15);
    // Save is greyed: grey text with a white shadow, no black.
    const gdi::Rect save{r.left + 3, r.top + 20, r.right - 3, r.top + 37};
    EXPECT_GT(count(save, kGrey), 10);
    EXPECT_EQ(count(save, kBlack), 0);
    // Wrap Lines carries a check mark in the left column.
    const gdi::Rect mark{r.left + 3, r.top + 45, r.left + 20, r.top + 62};
    EXPECT_GT(count(mark, kBlack), 10);
    // The bar's File item shows sunken while its popup is open.
    const gdi::Rect file = bar_item(kFile);
    EXPECT_EQ(pixel(file.left, file.top + 5), kGrey);
    EXPECT_EQ(pixel(file.right - 1, file.top + 5), kWhite);
}

TEST_F(MenuInputTest, EnableAndCheckChangeWhatIsDrawn) {
    post(kEnable, 102, MF_BYCOMMAND | MF_ENABLED);
    post(kCheck, 103, MF_BYCOMMAND | MF_UNCHECKED);
    post(kEnable, 101, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(app_log().answers, (std::vector<LRESULT>{MF_GRAYED, MF_CHECKED, MF_ENABLED}));
    ASSERT_TRUE(automation_->key("ALT+F ESCAPE"));  // the bar selected, the popup closed
    ASSERT_TRUE(automation_->key("DOWN UP"));       // Wrap Lines highlighted, Save not
    auto open = popups();
    ASSERT_EQ(open.size(), 1u);
    const RECT& r = open[0].rect;
    const gdi::Rect open_item{r.left + 3, r.top + 3, r.right - 3, r.top + 20};
    const gdi::Rect save{r.left + 3, r.top + 20, r.right - 3, r.top + 37};
    const gdi::Rect mark{r.left + 3, r.top + 45, r.left + 20, r.top + 62};
    EXPECT_GT(count(open_item, kGrey), 10) << "Open is greyed now";
    EXPECT_EQ(count(open_item, kBlack), 0);
    EXPECT_GT(count(save, kBlack), 15) << "Save is black now";
    EXPECT_EQ(count(mark, kWhite) + count(mark, kBlack), 0) << "no check mark on the highlight";
    ASSERT_TRUE(automation_->key("ESCAPE ESCAPE ALT+F"));
    ASSERT_TRUE(automation_->type("s"));
    EXPECT_EQ(commands(), std::vector<UINT>{102});
}

TEST_F(MenusTest, AFaultInTheMenuLoopLeavesNoLoopOpen) {
    ASSERT_TRUE(automation_->key("ALT+F"));
    ASSERT_FALSE(popups().empty());
    // The loop lets the request through, and the fault unwinds through it.
    app_log().job = [](HWND) { throw machine::MemoryFault(0x110000, 1); };
    post(kRun);
    ASSERT_EQ(session_->faults().size(), 1u);
    session::BatonGuard guard(session_->baton());
    EXPECT_TRUE(win16::menus::open_popups(window_).empty());
}

}  // namespace
}  // namespace menus_test
