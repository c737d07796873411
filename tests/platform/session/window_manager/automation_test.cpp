// The automation: lists of windows, waits at their limits, bad requests,
// key names, screenshots; and the keyboard tables behind keys and text.

#include "tests/platform/session/window_manager/wm_fixture.h"

#include "platform/gdi/png.h"
#include "platform/session/input_keys.h"

namespace wm_test {
namespace {

using session::KeyStroke;

// Drives the window manager through automation_ and checks the lists, outcomes and error texts it
// returns, then tests the key tables on their own. The fixture tests start a program with
// start_app, act on its window, and read the effects back from the message log, the virtual clock
// or a saved picture. The table tests need no machine, since they call the session functions
// directly. Most error texts are compared word for word, so new wording there must be changed here
// too.
TEST_F(WindowManagerTest, ListWindowsDescribesTheTopLevelWindowsTopFirst) {
    AppWindow a;
    a.title = "First";
    a.rect = {10, 20, 210, 170};
    AppWindow b;
    b.class_name = "Other";
    b.title = "Second";
    b.rect = {300, 20, 500, 170};
    b.children = {{"child", {5, 5, 50, 30}}};
    // Start order fixes the expected list: the window shown last is on top, so b is at index 0 and
    // a at index 1.
    start_app("a", a);
    const HWND second = start_app("b", b);
    const auto list = automation_->list_windows();
    ASSERT_EQ(list.size(), 2u) << "children are not listed";
    EXPECT_EQ(list[0].handle, second);
    EXPECT_EQ(list[0].class_name, "Other");
    EXPECT_EQ(list[0].title, "Second");
    EXPECT_EQ(list[0].program, "app");
    EXPECT_TRUE(list[0].visible);
    EXPECT_FALSE(list[0].minimized);
    EXPECT_EQ(list[1].rect.left, 10);
    EXPECT_EQ(list[1].rect.top, 20);
    EXPECT_EQ(list[1].rect.right, 210);
    EXPECT_EQ(list[1].rect.bottom, 170);
    EXPECT_EQ(list[1].title, "First");
}

TEST_F(WindowManagerTest, WaitWindowAtItsLimitSaysWhatItWaitedFor) {
    const uint32_t before = machine_->clock().now_ms();
    const session::Outcome outcome = automation_->wait_window("Nothing", 5000);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.error, "no window of class Nothing after 5000 ms");
    EXPECT_EQ(machine_->clock().now_ms() - before, 5000u) << "the virtual clock ran to the limit";
}

TEST_F(WindowManagerTest, WaitGoneAtItsLimitSaysWhatIsStillThere) {
    start_app("a", AppWindow{});
    // The lowercase name still finds class App, and the message repeats the caller's spelling
    // rather than the class's own.
    const session::Outcome outcome = automation_->wait_gone("app", 2000);
    EXPECT_EQ(outcome.error, "a window of class app is still there after 2000 ms");
    // With a limit of 0 the wait is a plain check that must succeed at once.
    EXPECT_TRUE(automation_->wait_window("APP", 0)) << "class names match in any case";
}

TEST_F(WindowManagerTest, WaitGoneReturnsOnceTheWindowIsClosed) {
    const HWND window = start_app("a", AppWindow{});
    post(window, WM_CLOSE);
    EXPECT_TRUE(automation_->wait_gone("App", 1000));
}

TEST_F(WindowManagerTest, BadRequestsSayWhatIsWrong) {
    start_app("a", AppWindow{});
    struct Case {
        session::Outcome outcome;
        const char* error;
    };
    // The requests run in order while this table is built, before the first check. Columns go from
    // 0 to 799, so 800 is the first one off the screen; 292 x 174 is the client size of a default
    // AppWindow.
    const Case cases[] = {
        {automation_->click({-1, 10}), "point (-1, 10) is off the screen (800 x 600)"},
        {automation_->click({800, 10}), "point (800, 10) is off the screen (800 x 600)"},
        {automation_->click_window("Nothing", {1, 1}), "no window of class Nothing"},
        {automation_->click_window("App", {5000, 1}),
         "(5000, 1) is outside the client area of App (292 x 174)"},
        {automation_->key("SHIFT+NOTAKEY"), "unknown key SHIFT+NOTAKEY"},
        {automation_->key(""), "no keys given"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.outcome.error, c.error);
    }
    // A refused request must leave no trace: SHIFT+NOTAKEY may not press its valid first half
    // either.
    EXPECT_TRUE(logged(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(logged(WM_KEYDOWN).empty());
}

TEST_F(WindowManagerTest, WordsThatAreNoKeyNamesAreTypedAsText) {
    start_app("a", AppWindow{});
    // ENTER alone is a key name, but the string as a whole is not, so the word is typed letter by
    // letter.
    ASSERT_TRUE(automation_->key("ENTER here"));
    std::string typed;
    for (const Logged& entry : logged(WM_CHAR)) {
        typed += static_cast<char>(entry.wparam);
    }
    EXPECT_EQ(typed, "ENTER here");
}

TEST_F(WindowManagerTest, ScreenshotIsAPngOfTheDesktop) {
    AppWindow app;
    app.rect = {100, 100, 400, 300};
    start_app("a", app);
    const auto path = dir_.path() / "shot.png";
    ASSERT_TRUE(automation_->screenshot(path));
    std::string error;
    const auto read = gdi::read_png(path, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->width(), 800);
    EXPECT_EQ(read->height(), 600);
    // The first point is outside the window and the second in its client area, so the file must
    // hold desktop and window together.
    EXPECT_EQ(read->color_at(10, 10), kTeal);
    EXPECT_EQ(read->color_at(200, 200), kWhite);
    const session::Outcome bad = automation_->screenshot(dir_.path() / "no" / "such" / "x.png");
    EXPECT_FALSE(bad);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the reason after the colon is left open.
    EXPECT_EQ(bad.error.rfind("cannot write the screenshot: ", 0), 0u) << bad.error;
}

TEST(KeyNameTable, NamesParseToKeysWithTheirModifiers) {
    struct Case {
        const char* name;
        std::optional<KeyStroke> stroke;
    };
    // A letter needs a modifier to be a key, names are in capitals, function keys run from F1 to
    // F12, and a modifier must be followed by a key.
    const Case cases[] = {
        {"ENTER", KeyStroke{VK_RETURN, 0}},
        {"ESCAPE", KeyStroke{VK_ESCAPE, 0}},
        {"SHIFT+TAB", KeyStroke{VK_TAB, kModifierShift}},
        {"ALT+F", KeyStroke{'F', kModifierAlt}},
        {"CTRL+ALT+DELETE", KeyStroke{VK_DELETE, kModifierControl | kModifierAlt}},
        {"F1", KeyStroke{VK_F1, 0}},
        {"F12", KeyStroke{VK_F12, 0}},
        {"ALT+4", KeyStroke{'4', kModifierAlt}},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"A", std::nullopt},  // a letter alone is text
        {"enter", std::nullopt},
        {"SHIFT+", std::nullopt},
        {"ALT+é", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        // Two empty optionals compare equal, so refused names need no branch of their own.
        EXPECT_EQ(session::parse_key_name(c.name), c.stroke) << c.name;
    }
}

TEST(KeyboardTable, KeysGiveTheCharactersOfTheUsKeyboard) {
    struct Case {
        WPARAM key;
        BYTE modifiers;
        char character;
    };
    // Ctrl keeps the low five bits of the character: C gives 3, and the bracket 0x5B gives 0x1B. A
    // 0 means that the key makes no character.
    const Case cases[] = {
        {'A', 0, 'a'},
        {'A', kModifierShift, 'A'},
        {'A', kModifierAlt, 'a'},
        {'1', kModifierShift, '!'},
        {'0', kModifierShift, ')'},
        {VK_OEM_2, kModifierShift, '?'},
        {VK_OEM_5, 0, '\\'},
        {'C', kModifierControl, 3},
        {VK_OEM_4, kModifierControl, 0x1B},
        {VK_NUMPAD0 + 7, 0, '7'},
        {VK_F1, 0, 0},
        {VK_SHIFT, kModifierShift, 0},
        {VK_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session::character_of_key(c.key, c.modifiers), c.character) << c.key;
    }
}

TEST(KeyboardTable, EveryPrintableCharacterIsTypedByAKeyThatGivesItBack) {
    // Runs from the space to the tilde at 0x7E; 0x7F is a control character.
    for (int c = 0x20; c < 0x7F; ++c) {
        const auto stroke = session::key_for_character(static_cast<char>(c));
        ASSERT_TRUE(stroke) << c;
        EXPECT_EQ(session::character_of_key(stroke->key, stroke->modifiers), static_cast<char>(c))
            << c;
    }
    EXPECT_FALSE(session::key_for_character('\xE9'));
}

}  // namespace
}  // namespace wm_test
