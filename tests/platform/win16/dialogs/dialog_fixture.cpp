/*
 * Runs a program whose main window opens modal dialogs on request, and gives the tests helpers to
 * drive it and look inside. A posted kOpen makes CALLBACK_main call DialogBox, and CALLBACK_dialog
 * then fills the controls and logs each command. When the dialog ends, its answer is added to the
 * results. Program and test share one World, which SetUp must reset before the program starts,
 * because dlg_main stores its window handle there.
 */
#include "tests/platform/win16/dialogs/dialog_fixture.h"
#include "tests/support/test_program.h"

#include "platform/resources/resource_table.h"

namespace dialogs_test {

const ovira::resources::ResourceTable& resources();

// The one World is built on first use. SetUp assigns a new value to it instead of replacing the
// object, so a reference to it stays valid from test to test.
World& world() {
    static World w;
    return w;
}

namespace {

// Set once by dlg_main and read by the window and dialog procedures, which run on the same thread
// as the program.
thread_local HINSTANCE program_instance = 0;

BOOL CALLBACK_dialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    char caption[64] = {};
    GetWindowText(dialog, caption, sizeof caption);
    switch (message) {
        case WM_INITDIALOG:
            // One procedure serves every dialog, so the caption decides which one gets its
            // controls filled. INNER skips this block and only returns the init answer.
            if (std::string(caption) == "Controls") {
                world().controls = dialog;
                for (const std::string& item : world().list_items) {
                    world().add_answers.push_back(SendDlgItemMessage(dialog, 300, LB_ADDSTRING, 0,
                                                                     PtrToLParam(item.c_str())));
                }
                for (const std::string& item : world().combo_items) {
                    SendDlgItemMessage(dialog, 400, CB_ADDSTRING, 0, PtrToLParam(item.c_str()));
                }
                // The selection comes after the strings are added, since index 0 needs an item to
                // refer to.
                SendDlgItemMessage(dialog, 400, CB_SETCURSEL, 0, 0);
                // Checks 211 and clears the rest of the group 211 to 213.
                CheckRadioButton(dialog, 211, 213, 211);
                if (world().limit != 0) {
                    SendDlgItemMessage(dialog, 200, EM_LIMITTEXT, world().limit, 0);
                }
            }
            return world().init_answer;
        case WM_COMMAND:
            // In a 16-bit WM_COMMAND, wParam is the control's id, and lParam holds the control's
            // window in its low word and the notification code in its high word.
            world().commands.push_back({caption, static_cast<int16_t>(wparam),
                                        HIWORD(static_cast<DWORD>(lparam)),
                                        LOWORD(static_cast<DWORD>(lparam))});
            if (wparam == IDOK || wparam == IDCANCEL) {
                EndDialog(dialog, static_cast<int16_t>(wparam));
            } else if (wparam == 500) {
                // This call blocks until INNER ends, so INNER's result is always logged before
                // that of the dialog beneath it.
                world().results.emplace_back(
                    "INNER", DialogBox(program_instance, "INNER", dialog, CALLBACK_dialog));
            }
            return TRUE;
        case kRun:
            if (world().run) {
                world().run(dialog);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT CALLBACK_main(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            ++world().ticks;
            return 0;
        case kOpen: {
            const char* name = LParamToPtr<const char>(lparam);
            // The name is copied before the modal loop starts, because it is needed again for the
            // log once the dialog has closed.
            const std::string copy = name;
            world().results.emplace_back(
                copy, DialogBox(program_instance, copy.c_str(), window, CALLBACK_dialog));
            // Cleared only after DialogBox returns, so in_dialog can tell that no dialog is open.
            world().controls = 0;
            return 0;
        }
        case kOpenMissing:
            world().results.emplace_back(
                "MISSING", DialogBox(program_instance, "MISSING", window, CALLBACK_dialog));
            // MAKEINTRESOURCE puts the number 77 in the pointer itself, so this looks up a
            // template by number where the call above looks one up by name.
            world().results.emplace_back(
                "#77", DialogBox(program_instance, MAKEINTRESOURCE(77), window, CALLBACK_dialog));
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int dlg_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    program_instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_main;
    wc.hInstance = instance;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "DlgMain";
    RegisterClass(&wc);
    world().main = CreateWindow("DlgMain", "Main", WS_OVERLAPPEDWINDOW, 40, 40, 600, 450, 0, 0,
                                instance, nullptr);
    ShowWindow(world().main, SW_SHOWNORMAL);
    UpdateWindow(world().main);
    SetTimer(world().main, 1, 100, nullptr);
    testing_support::message_loop();
    return 0;
}

}  // namespace

void DialogTest::SetUp() {
    world() = World{};
    ASSERT_NO_FATAL_FAILURE(
        boot(testing_support::MachineBuilder().program("dlg", dlg_main, &resources())));
    ASSERT_NO_FATAL_FAILURE(start("dlg"));
    ASSERT_NE(world().main, 0);
}

// The message carries only a pointer to the name, and a posted message can outlive the caller's
// string, hence lasting().
void DialogTest::open(const std::string& name) {
    post(world().main, kOpen, 0, PtrToLParam(testing_support::lasting(name)));
}

session::ControlInfo DialogTest::control(int16_t id) {
    session::ControlInfo info;
    const session::Outcome got = automation_->control(id, info);
    EXPECT_TRUE(got.ok()) << got.error;
    return info;
}

HWND DialogTest::focus() {
    return with_baton([&] { return session_->window_manager().focus(); });
}

// Returns -1 when the focus handle belongs to no window.
int16_t DialogTest::focus_id() {
    return with_baton([&] {
        const session::Window* w = session_->windows().get(session_->window_manager().focus());
        return w == nullptr ? int16_t{-1} : static_cast<int16_t>(w->id);
    });
}

// A window that does not exist also counts as not enabled, so a false answer alone does not prove
// that the window is disabled.
bool DialogTest::enabled(HWND window) {
    return with_baton([&] {
        const session::Window* w = session_->windows().get(window);
        return w != nullptr && (w->style & WS_DISABLED) == 0;
    });
}

std::vector<Command> DialogTest::commands_of(int16_t id) {
    std::vector<Command> found;
    for (const Command& c : world().commands) {
        if (c.id == id) {
            found.push_back(c);
        }
    }
    return found;
}

// Stores fn, posts kRun and clears fn again at once, so it relies on post returning after the
// message was handled. That also lets callers capture their locals by reference. Without an open
// CONTROLS dialog the assertion fails and fn is not run.
void DialogTest::in_dialog(std::function<void(HWND)> fn) {
    ASSERT_NE(world().controls, 0);
    world().run = std::move(fn);
    post(world().controls, kRun);
    world().run = nullptr;
}

}  // namespace dialogs_test
