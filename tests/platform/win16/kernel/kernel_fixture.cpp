/*
 * Boots the test machine and turns lambdas into programs that its session can run. Each body is
 * kept in a map under its program name, and one shared entry point, run_body, finds it again
 * through the current task. A test opens a machine, adds programs, starts them and runs the
 * session until no task is left; opening another machine drops the bodies of the last. The ticker
 * is a ready-made body whose window counts timer messages and destroys itself at the wanted
 * number, which ends its message loop.
 */
#include "tests/platform/win16/kernel/kernel_fixture.h"

#include <map>

#include "platform/win16/user.h"

namespace kernel_test {

namespace {

// The bodies of the programs, by program name; set while no task runs.
std::map<std::string, std::function<void()>>& bodies() {
    static std::map<std::string, std::function<void()>> programs;
    return programs;
}

int run_body(HINSTANCE, HINSTANCE, char*, int16_t) {
    // The task must have been started under the exact name given to add_program; at() throws for a
    // name not in the map.
    bodies().at(session::Session::current_task()->program)();
    return 0;
}

// The ticker's state; one copy per running program.
thread_local int ticks_wanted = 0;
// Points at the caller's counter, which must outlive the message loop.
thread_local int* ticks_seen = nullptr;

LRESULT ticker_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            if (++*ticks_seen == ticks_wanted) {
                DestroyWindow(window);
            }
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

testing_support::MachineSpec KernelTest::default_layout() {
    testing_support::MachineSpec spec;
    spec.extra_fixed = {{'E', "e"}};
    // An empty path stands for a drive without a disc.
    spec.cdroms = {{'D', ""}, {'F', ""}};
    return spec;
}

void KernelTest::open(const testing_support::MachineSpec& spec) {
    // The old session goes first, so no task can still be using a body when the map is cleared.
    shut_down();
    bodies().clear();
    testing_support::MachineBuilder machine;
    machine.spec() = spec;
    boot(machine);
}

void KernelTest::add_program(const std::string& name, std::function<void()> body) {
    bodies()[name] = std::move(body);
    session_->register_program(name, run_body);
}

UINT KernelTest::start(const std::string& command_line) {
    return start(command_line, machine_->shell());
}

UINT KernelTest::start(const std::string& command_line, const dos::Process& process) {
    // The baton is held while the test's own thread calls into the session.
    session::BatonGuard guard(session_->baton());
    return session_->start(command_line, SW_SHOW, process);
}

void KernelTest::run_until_done() {
    // The limit makes a program that never ends fail the test instead of hanging it.
    EXPECT_TRUE(session_->run(600'000, [&] { return session_->running_tasks() == 0; }));
}

void KernelTest::run_program(std::function<void()> body) {
    add_program("body", std::move(body));
    // As with WinExec, values below 32 are errors.
    EXPECT_GE(start("body"), 32u);
    run_until_done();
}

std::filesystem::path KernelTest::host(const std::string& drive, const std::string& path) const {
    // Anything but "C" is taken as E:, the only other fixed drive.
    return machine_->folder() / "drives" / (drive == "C" ? "c" : "e") / path;
}

void wait_for_quit() {
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
}

void tick(int ticks, int& count) {
    // Set before the timer exists, since ticker_proc uses both on its first tick.
    ticks_wanted = ticks;
    ticks_seen = &count;
    WNDCLASS wc{};
    wc.lpfnWndProc = ticker_proc;
    wc.hInstance = session::Session::current_task()->instance;
    wc.lpszClassName = "KernelTicker";
    RegisterClass(&wc);
    HWND window = CreateWindow("KernelTicker", "Ticks", WS_OVERLAPPED, 0, 0, 100, 50, 0, 0,
                               wc.hInstance, nullptr);
    SetTimer(window, 1, 1000, nullptr);
    wait_for_quit();
}

}  // namespace kernel_test
