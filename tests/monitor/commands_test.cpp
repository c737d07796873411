// The menu commands that need no dialog of their own: the two automatic
// switches kept in the profile, Always on Top, Help's contents, the setup
// program's two commands, and the program watch that greys commands while
// their programs run.

#include "platform/win16/menu_automation.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/case_names.h"

namespace monitor_test {
namespace {

// What the stand-in programs saw and do; set while no task runs.
struct StandIns {
    // Each run appends one entry, so comparing the whole vector with a single expected tail also
    // proves that the program was started exactly once.
    std::vector<std::string> setup_command_tails;
    std::string window_class;  // the class the next "watched" program shows
};
// Global because programs are registered as plain functions and get no pointer to the test;
// SetUp() empties it for each test.
StandIns stand_ins;

LRESULT stand_in_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_CLOSE falls through to DefWindowProc, which destroys the window. The quit message posted
    // here then makes GetMessage return 0 and ends the loop in watched_main().
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// A program with one window of a watched class, until it is closed.
int watched_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    WNDCLASS wc{};
    wc.lpfnWndProc = stand_in_proc;
    wc.hInstance = instance;
    wc.hbrBackground = COLOR_BTNFACE + 1;
    // This points into stand_ins itself and is used again for CreateWindow and UnregisterClass, so
    // window_class must keep its value until the program has ended.
    wc.lpszClassName = stand_ins.window_class.c_str();
    RegisterClass(&wc);
    const HWND window = CreateWindow(wc.lpszClassName, "Stand-in", WS_OVERLAPPED | WS_CAPTION, 10,
                                     10, 200, 80, 0, 0, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    UnregisterClass(wc.lpszClassName, instance);
    return 0;
}

// The product's setup program: it notes how it was started and ends.
int setup_main(HINSTANCE, HINSTANCE, char* command_line, int16_t) {
    stand_ins.setup_command_tails.emplace_back(command_line);
    return 0;
}

class CommandsTest : public MonitorTest {
  protected:
    void SetUp() override {
        stand_ins = {};
        MonitorTest::SetUp();
    }
    void boot_with(const std::string& profile, bool with_setup_program) {
        MonitorSetup setup;
        setup.profile = profile;
        boot(setup);
        const auto windows = dir_.path() / ("m" + std::to_string(machines_)) / "drives/c/WINDOWS";
        // With an empty profile boot() writes no file into WINDOWS, so the directory may not be
        // there yet; if it is, this call changes nothing.
        std::filesystem::create_directories(windows);
        testing_support::write_file(windows / "OVIRA95.HLP",
                                    "#TITLE Ovira Help\n#TOPIC 253 Contents\nWhat Ovira does.\n");
        session_->register_program("watched", watched_main);
        if (with_setup_program) {
            session_->register_program("ovinst95", setup_main);
        }
        start();
    }
    // Picks an item by the texts on its path, joined with "/", ampersands included. A failed
    // assertion leaves only this helper, not the test that called it.
    void choose(const std::string& path) {
        const session::Outcome chosen =
            win16::menus::choose_menu_item(*automation_, *session_, "ovimon", path);
        ASSERT_TRUE(chosen.ok()) << path << ": " << chosen.error;
        settle();
    }
    win16::menus::ItemState item(int id) {
        win16::menus::ItemState state;
        // The id goes in as decimal text where a path could stand. If the item is not found, the
        // test fails but goes on with a default state.
        EXPECT_TRUE(win16::menus::menu_item_state(*session_, "ovimon", std::to_string(id), state));
        return state;
    }
    std::string profile_text() {
        return testing_support::read_file(dir_.path() / ("m" + std::to_string(machines_)) /
                                          "drives/c/WINDOWS/OVIRA95.INI");
    }
    // Starts a program showing a window of `class_name`, and lets a tick see it.
    void run_watched(const std::string& class_name) {
        // Must come before the start, because watched_main() reads the name as soon as it runs.
        stand_ins.window_class = class_name;
        {
            // The baton is held for the start alone; the block ends before settle(), so that the
            // new program can run and create its window.
            session::BatonGuard guard(session_->baton());
            // As with WinExec, a result below 32 is an error code and not a started program.
            ASSERT_GE(session_->start("watched", SW_SHOW, machine_->shell()), 32u);
        }
        settle();
        ASSERT_TRUE(automation_->find_window(class_name));
        tick();
    }
    void close_watched(const std::string& class_name) {
        const auto window = automation_->find_window(class_name);
        ASSERT_TRUE(window);
        // Posted from inside a task by probe(). The program closes its window itself and leaves
        // its message loop, so the window is gone only after settle().
        probe([&] { PostMessage(window->handle, WM_CLOSE, 0, 0); });
        settle();
        ASSERT_FALSE(automation_->find_window(class_name));
        tick();
    }
    // Reads the flag kept with the window rather than the menu's mark, so a test can check that
    // the two agree.
    bool topmost() {
        const auto window = main_window();
        session::BatonGuard guard(session_->baton());
        const session::Window* w = session_->windows().get(window->handle);
        return w != nullptr && w->topmost;
    }
};

// Item 36 starts on through Autosave, while item 35 starts off because the profile has no
// Autoload. Each choice must show in the mark and in the file while Ovimon is still running.
TEST_F(CommandsTest, AutomaticSwitchesFlipTheirMarksAndWriteTheProfile) {
    boot_with("[Ovimon]\r\nAutosave=7\r\n", true);
    ASSERT_TRUE(item(36).checked);  // 7 counts as on
    choose("&TurboMode/A&utomatic Seeklog Creation");
    EXPECT_FALSE(item(36).checked);
    EXPECT_NE(profile_text().find("Autosave=0"), std::string::npos) << profile_text();
    choose("&TurboMode/&Automatic Seeklog Loading");
    EXPECT_TRUE(item(35).checked);
    EXPECT_NE(profile_text().find("Autoload=1"), std::string::npos) << profile_text();
    // Switching on again writes 1; the 7 the profile began with is not restored.
    choose("&TurboMode/A&utomatic Seeklog Creation");
    EXPECT_TRUE(item(36).checked);
    EXPECT_NE(profile_text().find("Autosave=1"), std::string::npos) << profile_text();
}

TEST_F(CommandsTest, AlwaysOnTopFlipsTheWindowAndItsMarkAndStartsOffAgain) {
    boot_with("", true);
    EXPECT_FALSE(topmost());
    choose("&Advanced/Always on &Top");
    EXPECT_TRUE(topmost());
    EXPECT_TRUE(item(34).checked);
    choose("&Advanced/Always on &Top");
    EXPECT_FALSE(topmost());
    EXPECT_FALSE(item(34).checked);
    // Left on when Ovimon exits. The second start() runs on the same machine with the same files,
    // so finding the switch off shows that it is not carried over.
    choose("&Advanced/Always on &Top");
    choose("&Exit");
    ASSERT_TRUE(ended());
    start();
    EXPECT_FALSE(topmost());
    EXPECT_FALSE(item(34).checked);
}

// A profile and the one command tail it must lead to; the profile text also names the test case.
struct StateCase {
    const char* profile;
    const char* command_tail;
};

class SetupStateTest : public CommandsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SetupStateTest, AccelerationFileStartsTheSetupProgramForTheDriverKind) {
    boot_with(GetParam().profile, true);
    choose("&Advanced/&Acceleration File...");
    EXPECT_EQ(stand_ins.setup_command_tails, std::vector<std::string>{GetParam().command_tail});
    EXPECT_FALSE(message_box());
}

// Section, key and value match in any case, as "[init]" with "state=Legacy" shows. The value must
// match as a whole: LEGACY2 gets the same tail as Run or no State at all, "file KWZ".
INSTANTIATE_TEST_SUITE_P(States, SetupStateTest,
                         ::testing::Values(StateCase{"", "file KWZ"},
                                           StateCase{"[Init]\r\nState=LEGACY\r\n", "file QVX"},
                                           StateCase{"[init]\r\nstate=Legacy\r\n", "file QVX"},
                                           StateCase{"[Init]\r\nState=Run\r\n", "file KWZ"},
                                           StateCase{"[Init]\r\nState=LEGACY2\r\n", "file KWZ"}),
                         ovira::test::named_by(&StateCase::profile));

TEST_F(CommandsTest, BenchmarkStartsTheSetupProgram) {
    boot_with("", true);
    choose("&Advanced/&Benchmark...");
    EXPECT_EQ(stand_ins.setup_command_tails, std::vector<std::string>{"bench"});
}

// Choosing the command greys item 28 even though no program could be started. Dismissing the box
// does not bring it back; the next tick does.
TEST_F(CommandsTest, AMissingSetupProgramIsReportedAndTheItemComesBackAtTheNextTick) {
    boot_with("", false);
    choose("&Advanced/&Benchmark...");
    // dismiss_error() asserts inside itself, which would not stop this test; the wrapper does.
    ASSERT_NO_FATAL_FAILURE(dismiss_error("Could not find or run OVINST95"));
    settle();
    EXPECT_FALSE(item(28).enabled);
    tick();
    EXPECT_TRUE(item(28).enabled);
}

// The class a program's window shows, and the complete list of ids that must be grey while it
// exists.
struct WatchCase {
    const char* window_class;
    std::vector<int> greyed;
};

class WatchTest : public CommandsTest, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(WatchTest, CommandsStayGreyWhileTheirProgramsWindowExists) {
    boot_with("", true);
    // Every command id in the menu, so that a case also fails when an item outside its list turns
    // grey. For "ov95_setup", 28 and 30 must be grey and the other ten enabled.
    const std::vector<int> all = {3, 5, 11, 12, 23, 28, 29, 30, 31, 34, 35, 36};
    run_watched(GetParam().window_class);
    for (const int id : all) {
        const bool grey = std::count(GetParam().greyed.begin(), GetParam().greyed.end(), id) != 0;
        EXPECT_EQ(item(id).enabled, !grey) << id;
    }
    close_watched(GetParam().window_class);
    for (const int id : all) {
        EXPECT_TRUE(item(id).enabled) << id;
    }
}

// Items 28 and 30 go grey together because both start the setup program; 11 and 12 go grey
// together for either of two classes.
INSTANTIATE_TEST_SUITE_P(Programs, WatchTest,
                         ::testing::Values(WatchCase{"Ovipre", {11, 12}},
                                           WatchCase{"Ovirec", {11, 12}},
                                           WatchCase{"ov95_setup", {28, 30}},
                                           WatchCase{"ov_certify", {31}}),
                         ovira::test::named_by(&WatchCase::window_class));

TEST_F(CommandsTest, ContentsOpensHelpWhichIsQuitAtExit) {
    boot_with("", true);
    choose("&Help/&Contents...");
    const auto help = automation_->find_window("MS_WINHELP");
    ASSERT_TRUE(help);
    EXPECT_NE(help->title.find("Ovira Help"), std::string::npos) << help->title;
    // Help is the active window now, over Ovimon's; the user drags it
    // aside and goes back to Ovimon.
    const gdi::Point caption{(help->rect.left + help->rect.right) / 2, help->rect.top + 10};
    // The drag starts 10 pixels below the top edge, in the middle of the caption, and moves Help
    // 250 pixels down, so that Ovimon's caption can be clicked.
    ASSERT_TRUE(automation_->drag(caption, {caption.x, caption.y + 250}).ok());
    const auto window = main_window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(automation_->click({window->rect.left + 60, window->rect.top + 10}).ok());
    choose("&Exit");
    ASSERT_TRUE(ended());
    // Help is a program of its own and needs time to act on the request to quit before its window
    // can be looked for.
    settle();
    EXPECT_FALSE(automation_->find_window("MS_WINHELP"));
}

}  // namespace
}  // namespace monitor_test
