/*
 * Runs a small Windows program whose dialogs use the mark-up helpers and lets a test drive it by
 * posted messages. SetUp clears the shared World, boots a machine with a help file and starts
 * markup_main, which prepares fonts, window stack and message dialogs before its message loop.
 * open, show and on_task post to a window; main_proc or TESTPROC then does the work inside the
 * task and leaves dialog results in World, where the test reads them.
 */
#include "tests/dialogs/markup/markup_fixture.h"
#include "tests/support/test_program.h"

#include <algorithm>

#include "dialogs/helpers.h"
#include "dialogs/markup.h"
#include "dialogs/message_dialog.h"
#include "driverlink/driverlink.h"
#include "platform/resources/resource_table.h"

namespace markup_test {

const ovira::resources::ResourceTable& resources();

World& world() {
    static World w;
    return w;
}

std::optional<std::string> captured_text(HWND control) {
    for (const dialogs::MarkupEntry& entry : dialogs::markup_table) {
        // The test against 0 keeps a null argument from matching a table entry that has no
        // control.
        if (entry.control == control && control != 0) {
            return std::string(entry.text);
        }
    }
    return std::nullopt;
}

// Finds the box around all pixels that differ from the background, with right and bottom one past
// the last. Ink at (5, 2) and (3, 4) gives left 3, right 6, top 2, bottom 5 and a count of 2. When
// there is no ink the count tells, as the edges are never set.
Ink ink_in(const gdi::Surface& frame, const RECT& area, gdi::Color background) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const gdi::Color c = frame.color_at(x, y);
            if (c == background) {
                continue;
            }
            if (ink.count == 0) {
                ink.left = x;
                ink.right = x + 1;
                ink.top = y;
                ink.bottom = y + 1;
            }
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x + 1);
            // Rows are scanned downwards, so the first inked pixel settles the top and the latest
            // one the bottom; left and right can still move either way and need min and max.
            ink.bottom = y + 1;
            ++ink.count;
            ++ink.colours[RGB(c.r, c.g, c.b)];
        }
    }
    return ink;
}

namespace {

thread_local HINSTANCE program_instance = 0;
thread_local int16_t help_used = 0;

// A dialog that keeps the convention every Ovimon dialog keeps.
BOOL TESTPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    static constexpr int16_t kButtons[] = {1, 2};
    switch (message) {
        case WM_INITDIALOG:
            dialogs::BeginDialog(dialog, kButtons, 2);
            // The text is captured while the dialog is being set up, before the first WM_PAINT
            // asks for it to be drawn.
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupCapture);
            return TRUE;
        case WM_PAINT:
            dialogs::ApplyMarkup(dialog, dialogs::kMarkupPaint);
            // FALSE passes the message on to the dialog's default handling, even though the
            // mark-up has been drawn.
            return FALSE;
        case WM_COMMAND:
            if (wparam == IDOK || wparam == IDCANCEL) {
                dialogs::ApplyMarkup(dialog, dialogs::kMarkupRelease);
                dialogs::FinishDialog(dialog, static_cast<int16_t>(wparam));
                return TRUE;
            }
            return FALSE;
        case kRun: {
            // A copy: the test drops its function while this may still run.
            const std::function<void(HWND)> fn = world().run;
            fn(dialog);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

LRESULT main_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case kOpenTest: {
            const std::string name = LParamToPtr<const char>(lparam);
            // RunDialog returns when the dialog has ended, so a result appears in World only after
            // the test has closed the dialog.
            world().results.push_back(dialogs::RunDialog(program_instance, name.c_str(), TESTPROC));
            return 0;
        }
        case kShowMessage: {
            const std::string name = LParamToPtr<const char>(lparam);
            world().results.push_back(
                dialogs::ShowMessageDialog(name.c_str(), static_cast<int16_t>(wparam)));
            // The message dialogs report through the pointer given to LinkMessageDialogs; the
            // value is copied to World for the test to read.
            world().help_used = help_used;
            return 0;
        }
        case kRun: {
            const std::function<void(HWND)> fn = world().run;
            fn(window);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int markup_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    program_instance = instance;
    // The flag is set before CreateSharedFonts, and the main window is pushed before any dialog
    // opens because BeginDialog centres over the newest window on the stack.
    driverlink::windows95_flag = 1;
    WNDCLASS wc{};
    wc.lpfnWndProc = main_proc;
    wc.hInstance = instance;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "MarkupMain";
    RegisterClass(&wc);
    world().main = CreateWindow("MarkupMain", "Main", WS_OVERLAPPEDWINDOW, 20, 20, 560, 420, 0, 0,
                                instance, nullptr);
    dialogs::CreateSharedFonts(world().main);
    dialogs::PushWindow(world().main);
    dialogs::LinkMessageDialogs(instance, &help_used);
    ShowWindow(world().main, SW_SHOWNORMAL);
    UpdateWindow(world().main);
    testing_support::message_loop();
    return 0;
}

}  // namespace

void MarkupTest::SetUp() {
    // World outlives each test, so it is emptied before the program starts; the last check below
    // then proves that this program made its window.
    world() = World{};
    // Help for every context the message dialogs name.
    std::string help = "#TITLE Ovira Help\r\n";
    for (int context : {123, 127, 128, 129, 152, 230, 252, 258, 259}) {
        help += "#TOPIC " + std::to_string(context) + " Topic " + std::to_string(context) +
                "\r\nText.\r\n";
    }
    ASSERT_NO_FATAL_FAILURE(boot(testing_support::MachineBuilder()
                                     .file("WINDOWS/OVIRA95.HLP", help)
                                     .program("markup", markup_main, &resources())));
    ASSERT_NO_FATAL_FAILURE(start("markup"));
    ASSERT_NE(world().main, 0);
}

void MarkupTest::open(const std::string& name) {
    // The message carries just a pointer, so the name has to outlive this call.
    post(world().main, kOpenTest, 0, PtrToLParam(testing_support::lasting(name)));
}

// The pending text is set first, in the program's own task; a null pending leaves it as it is. The
// context goes through uint16_t and back in main_proc, so -1 travels as 65535 and arrives as -1.
void MarkupTest::show(const std::string& name, int16_t context, const char* pending) {
    if (pending != nullptr) {
        const std::string text = pending;
        on_task(world().main, [text](HWND) { dialogs::pending_text = testing_support::lasting(text); });
    }
    post(world().main, kShowMessage, static_cast<WPARAM>(static_cast<uint16_t>(context)),
         PtrToLParam(testing_support::lasting(name)));
}

// The handler copies the function before this clears it, and may still be running it when this
// returns. A function that opens a dialog should therefore capture by value.
void MarkupTest::on_task(HWND window, std::function<void(HWND)> fn) {
    world().run = std::move(fn);
    post(window, kRun);
    world().run = nullptr;
}

session::DialogInfo MarkupTest::dialog() {
    session::DialogInfo info;
    const session::Outcome got = automation_->active_dialog(info);
    EXPECT_TRUE(got.ok()) << got.error;
    return info;
}

// nth counts from 0 among the controls with this id, since the decrement is reached only on a
// match: 1 finds the second. The pointer leads into d, which must outlive it, and is null when
// there are too few.
const session::ControlInfo* MarkupTest::find(const session::DialogInfo& d, int16_t id, size_t nth) {
    for (const session::ControlInfo& c : d.controls) {
        if (c.id == id && nth-- == 0) {
            return &c;
        }
    }
    return nullptr;
}

// The system colour is read in the program's task and converted to the type that ink_in takes as
// its background.
gdi::Color MarkupTest::face() {
    COLORREF face = 0;
    on_task(world().main, [&](HWND) { face = GetSysColor(COLOR_BTNFACE); });
    return gdi::Color(GetRValue(face), GetGValue(face), GetBValue(face));
}

}  // namespace markup_test
