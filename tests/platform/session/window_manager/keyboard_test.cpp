// Keyboard input: keys reach the focus window as key messages with the
// lParam bits of Windows, TranslateMessage makes characters with the Shift
// and Ctrl keys as they were, and the focus follows activation.

#include "tests/platform/session/window_manager/wm_fixture.h"
#include "tests/support/case_names.h"

namespace wm_test {
namespace {

using session::InputEvent;

// Sends keys by name, as text or as raw events, and compares the logged messages down to single
// lParam bits. These four constants are the high bits of a key message's lParam; masking with them
// lets a table of keys do without scan codes. Each log entry also keeps whether Shift was down,
// which is how the tests see the key state. The focus tests post kFocus to the program and then
// look at which window gets the next key.
constexpr uint32_t kExtended = 1u << 24;
constexpr uint32_t kAlt = 1u << 29;
// Set when the key was already down before the message, so on repeats and on releases.
constexpr uint32_t kPrevious = 1u << 30;
constexpr uint32_t kUp = 1u << 31;

// LPARAM is signed and a release sets its top bit; the cast lets the value be compared with the
// unsigned masks.
uint32_t bits(LPARAM lparam) {
    return static_cast<uint32_t>(lparam);
}

TEST_F(WindowManagerTest, KeysReachTheFocusWindowAsKeyDownAndChar) {
    const HWND window = start_app("a", AppWindow{});
    EXPECT_EQ(focus(), window) << "an activated window takes the focus";
    ASSERT_TRUE(automation_->key("ENTER"));
    const auto downs = logged(WM_KEYDOWN);
    const auto chars = logged(WM_CHAR);
    const auto ups = logged(WM_KEYUP);
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(chars.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].window, window);
    EXPECT_EQ(downs[0].wparam, VK_RETURN);
    // The scan code of Enter, 0x1C, sits in bits 16 to 23, giving 0x001C0001. The release below
    // adds the two top bits: 0xC01C0001.
    EXPECT_EQ(bits(downs[0].lparam), 1u | 0x1Cu << 16) << "repeat count 1, scan code";
    EXPECT_EQ(chars[0].wparam, '\r');
    EXPECT_EQ(bits(ups[0].lparam), 1u | 0x1Cu << 16 | kPrevious | kUp);
}

TEST_F(WindowManagerTest, TypedTextComesAsCharactersWithTheShiftOfTheirKeys) {
    start_app("a", AppWindow{});
    ASSERT_TRUE(automation_->type("aB!c:\\"));
    std::string typed;
    for (const Logged& entry : logged(WM_CHAR)) {
        typed += static_cast<char>(entry.wparam);
    }
    EXPECT_EQ(typed, "aB!c:\\");
    // GetKeyState saw Shift down exactly for the shifted characters' keys.
    std::string shifted;
    for (const Logged& entry : logged(WM_KEYDOWN)) {
        // Shift presses are logged as keys of their own; left out, the string has one mark per
        // typed character.
        if (entry.wparam != VK_SHIFT) {
            shifted += entry.shift ? 'S' : '-';
        }
    }
    // One mark each for a, B, !, c, : and the backslash; B, ! and : need Shift.
    EXPECT_EQ(shifted, "-SS-S-");
}

struct KeyCase {
    const char* keys;
    UINT down_message;
    WPARAM key;
    UINT char_message;  // 0: no character
    WPARAM character;
    bool shift;
    uint32_t lparam_bits;  // beyond the repeat count and scan code
};

class KeyNames : public WindowManagerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyNames, NamedKeyArrivesAsItsMessages) {
    const KeyCase c = GetParam();
    start_app("a", AppWindow{});
    ASSERT_TRUE(automation_->key(c.keys));
    // A local copy, so the pointer found below stays valid while later calls read the log.
    const auto downs = logged(c.down_message);
    const Logged* down = nullptr;
    for (const Logged& entry : downs) {
        // Looked up by key, because a modifier such as Shift sends its own key-down first.
        if (entry.wparam == c.key) {
            down = &entry;
        }
    }
    ASSERT_NE(down, nullptr) << c.keys;
    EXPECT_EQ(down->shift, c.shift) << c.keys;
    EXPECT_EQ(bits(down->lparam) & (kExtended | kAlt | kPrevious | kUp), c.lparam_bits) << c.keys;
    const auto chars = c.char_message == 0 ? std::vector<Logged>{} : logged(c.char_message);
    if (c.char_message == 0) {
        // Both kinds are checked, so that a character sent as the wrong message is noticed.
        EXPECT_TRUE(logged(WM_CHAR).empty()) << c.keys;
        EXPECT_TRUE(logged(WM_SYSCHAR).empty()) << c.keys;
    } else {
        ASSERT_EQ(chars.size(), 1u) << c.keys;
        EXPECT_EQ(chars[0].wparam, c.character) << c.keys;
    }
}

// ALT+F comes as system messages with a small f, since Shift is up. CTRL+C gives character 3. LEFT
// and DELETE carry the extended bit, and SHIFT+TAB differs from TAB in the Shift state alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNames,
    ::testing::Values(KeyCase{"ESCAPE", WM_KEYDOWN, VK_ESCAPE, WM_CHAR, 0x1B, false, 0},
                      KeyCase{"TAB", WM_KEYDOWN, VK_TAB, WM_CHAR, '\t', false, 0},
                      KeyCase{"SHIFT+TAB", WM_KEYDOWN, VK_TAB, WM_CHAR, '\t', true, 0},
                      KeyCase{"ALT+F", WM_SYSKEYDOWN, 'F', WM_SYSCHAR, 'f', false, kAlt},
                      KeyCase{"CTRL+C", WM_KEYDOWN, 'C', WM_CHAR, 3, false, 0},
                      KeyCase{"F1", WM_KEYDOWN, VK_F1, 0, 0, false, 0},
                      KeyCase{"LEFT", WM_KEYDOWN, VK_LEFT, 0, 0, false, kExtended},
                      KeyCase{"DELETE", WM_KEYDOWN, VK_DELETE, 0, 0, false, kExtended},
                      KeyCase{"BACKSPACE", WM_KEYDOWN, VK_BACK, WM_CHAR, '\b', false, 0}),
    ovira::test::named_by(&KeyCase::keys));

TEST_F(WindowManagerTest, HeldKeyRepeatsWithThePreviousStateBit) {
    start_app("a", AppWindow{});
    // Two presses with no release between them are what a held key looks like.
    const InputEvent events[] = {InputEvent::key_down('X'), InputEvent::key_down('X'),
                                 InputEvent::key_up('X')};
    automation_->feed(events);
    const auto downs = logged(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(bits(downs[0].lparam) & kPrevious, 0u);
    EXPECT_EQ(bits(downs[1].lparam) & kPrevious, kPrevious);
    // The repeat makes a character of its own, as a held letter does in a text field.
    EXPECT_EQ(logged(WM_CHAR).size(), 2u);
}

TEST_F(WindowManagerTest, FocusedChildGetsTheKeysAndHasTheFocusBackWhenItsWindowIsActivated) {
    AppWindow app;
    app.rect = {20, 20, 320, 220};
    app.children = {{"field", {10, 10, 110, 40}}};
    AppWindow other;
    other.class_name = "Other";
    other.rect = {400, 300, 700, 500};
    const HWND window = start_app("a", app);
    const HWND field = world().windows.at("field");
    // The child's handle travels in the message, and the program itself moves the focus.
    post(window, kFocus, field);
    EXPECT_EQ(focus(), field);
    ASSERT_TRUE(automation_->key("SPACE"));
    ASSERT_EQ(logged(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(logged(WM_KEYDOWN)[0].name, "field");

    const HWND second = start_app("other", other);
    EXPECT_EQ(focus(), second);
    EXPECT_EQ(logged(WM_KILLFOCUS, "field").size(), 1u);
    // Clicked on the caption, so that the focus comes back through activation and not through a
    // click on the field.
    ASSERT_TRUE(automation_->click(caption_point(window)));
    EXPECT_EQ(active(), window);
    EXPECT_EQ(focus(), field) << "the window's last focus";
    world().log.clear();
    ASSERT_TRUE(automation_->key("ENTER"));
    EXPECT_EQ(logged(WM_KEYDOWN, "field").size(), 1u);
    EXPECT_TRUE(logged(WM_KEYDOWN, "other").empty());
}

TEST_F(WindowManagerTest, WithoutFocusKeysGoToTheActiveWindowAsSystemKeys) {
    const HWND window = start_app("a", AppWindow{});
    // A handle of 0 takes the focus away while the window stays active.
    post(window, kFocus, 0);
    EXPECT_EQ(focus(), 0);
    ASSERT_TRUE(automation_->key("ENTER"));
    EXPECT_TRUE(logged(WM_KEYDOWN).empty());
    // With no focus window, Windows sends keys to the active window as system keys, even though
    // Alt is up.
    ASSERT_EQ(logged(WM_SYSKEYDOWN).size(), 1u);
    EXPECT_EQ(logged(WM_SYSKEYDOWN)[0].window, window);
}

TEST_F(WindowManagerTest, AltF4ClosesTheWindow) {
    const HWND window = start_app("a", AppWindow{});
    ASSERT_TRUE(automation_->key("ALT+F4"));
    EXPECT_FALSE(exists(window));
    // Closing goes through a single WM_CLOSE, as with the close button, so the program has its
    // say.
    EXPECT_EQ(logged(WM_CLOSE).size(), 1u);
}

}  // namespace
}  // namespace wm_test
