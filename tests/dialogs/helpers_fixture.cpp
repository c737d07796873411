/*
 * Runs a test's body inside a short Windows task and makes plain windows for it. HelpersTest::run
 * stores the task's instance handle and registers the window class before it calls the body, so
 * make_window is for use from within such a body.
 */
#include "tests/dialogs/helpers_fixture.h"

namespace dialogs_helpers_test {

namespace {

thread_local HINSTANCE program_instance = 0;

}  // namespace

HWND make_window(int16_t x, int16_t y, int16_t width, int16_t height) {
    return CreateWindow("HelpersTest", "", WS_POPUP, x, y, width, height, 0, 0, program_instance,
                        nullptr);
}

void HelpersTest::SetUp() {
    boot(testing_support::MachineBuilder());
}

void HelpersTest::run(std::function<void()> body) {
    testing_support::run_in_task(
        *session_, *machine_,
        [&] {
            program_instance = session::Session::current_task()->instance;
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.hInstance = program_instance;
            wc.lpszClassName = "HelpersTest";
            RegisterClass(&wc);
            body();
        },
        "helpers");
}

}  // namespace dialogs_helpers_test
