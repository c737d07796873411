/*
 * Runs small 16-bit style programs as tasks of a session and checks timers, starting one program
 * from another, instances, the reported version and faults. The programs write what they observe
 * into the global `report`, which open() clears before it boots a machine with all of them
 * registered. A test starts a program, lets it go on with settle() or run(), and reads the report
 * once the tasks wait or have ended. Time is virtual: run() lets it pass, so seconds of timer
 * waits cost almost no real time.
 */
#include "platform/session/session.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/win16/kernel.h"
#include "platform/win16/user.h"
#include "tests/support/test_machine.h"
#include "tests/support/test_program.h"

namespace {

using testing_support::TempDir;

// What the test programs report back; only read while no task runs.
struct Report {
    int ticks = 0;
    std::vector<uint32_t> tick_times;
    UINT child_instance = 0;
    UINT unknown_result = 0;
    HWND child_found = 0;
    HWND child_found_after = 1;
    LRESULT cross_task_reply = 0;
    // 0xFFFF stands for "never set", because 0 is a real answer: no earlier instance.
    HINSTANCE previous_instance = 0xFFFF;
    int instances = 0;
    std::string child_tail;
    DWORD version = 0;
};
Report report;
// Program-wide state of the ticker: one copy per running instance.
thread_local int ticker_ticks = 0;

LRESULT CALLBACK_ticker(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_TIMER:
            ++report.ticks;
            report.tick_times.push_back(GetTickCount());
            // `report.ticks` adds up over all instances, while `ticker_ticks` counts this one's
            // alone. At its third tick the window goes, WM_DESTROY posts the quit message and the
            // task's loop ends.
            if (++ticker_ticks == 3) {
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

int ticker_main(HINSTANCE instance, HINSTANCE previous, char*, int16_t show) {
    report.previous_instance = previous;
    report.version = GetVersion();
    // Only the first instance registers the class. A later one relies on finding it, and would
    // return 2 below without a tick if it did not.
    if (previous == 0) {
        WNDCLASS wc{};
        wc.lpfnWndProc = CALLBACK_ticker;
        wc.hInstance = instance;
        wc.lpszClassName = "Ticker";
        if (RegisterClass(&wc) == 0) {
            return 1;
        }
    }
    HWND window = CreateWindow("Ticker", "Ticks", WS_OVERLAPPED | WS_CAPTION, CW_USEDEFAULT, 0,
                               200, 100, 0, 0, instance, nullptr);
    if (window == 0) {
        return 2;
    }
    ShowWindow(window, show);
    // With no timer callback, the ticks arrive as WM_TIMER at the window procedure, every 3000 ms.
    SetTimer(window, 1, 3000, nullptr);
    return static_cast<int>(testing_support::message_loop());
}

LRESULT CALLBACK_child(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_USER + 1:
            // The answer depends on wparam, so the sender can tell that its argument arrived: 1
            // gives 1235.
            return 1234 + wparam;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            // WM_CLOSE comes here too; the default handling destroys the window, which leads to
            // WM_DESTROY above and the end of the loop.
            return DefWindowProc(window, message, wparam, lparam);
    }
}

int child_main(HINSTANCE instance, HINSTANCE, char* tail, int16_t) {
    report.child_tail = tail;
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_child;
    wc.hInstance = instance;
    wc.lpszClassName = "ChildClass";
    RegisterClass(&wc);
    CreateWindow("ChildClass", "Child", WS_OVERLAPPED, 0, 0, 50, 50, 0, 0, instance, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

int parent_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    report.unknown_result = WinExec("nosuchprogram", SW_SHOW);
    // Must start the program registered as "child": the case and the extension are ignored, and
    // the rest of the line becomes its tail.
    report.child_instance = WinExec("CHILD.EXE one two", SW_SHOW);
    // Works only if WinExec returns after the child has made its window, that is, once the child
    // has run up to its first wait.
    report.child_found = FindWindow("ChildClass", nullptr);
    report.cross_task_reply = SendMessage(report.child_found, WM_USER + 1, 1, 0);
    // Posted, not sent, so the parent goes on at once and the child closes when it next reads its
    // queue.
    PostMessage(report.child_found, WM_CLOSE, 0, 0);
    // Wait until the child is gone, yielding as a 16-bit program would.
    MSG msg;
    while (FindWindow("ChildClass", nullptr) != 0) {
        // The message itself does not matter. The call gives the child its turn to handle
        // WM_CLOSE; without it the loop would keep the processor and never end.
        PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
    }
    report.child_found_after = FindWindow("ChildClass", nullptr);
    return 0;
}

// A child that shows its window before it first looks at its queue: the
// activation it takes is told to the window of the program that started it.
int showing_child_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_child;
    wc.hInstance = instance;
    wc.lpszClassName = "ShowingChild";
    RegisterClass(&wc);
    const HWND window = CreateWindow("ShowingChild", "Child", WS_OVERLAPPED | WS_CAPTION, 20, 20,
                                     150, 80, 0, 0, instance, nullptr);
    ShowWindow(window, show);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

// The starting program has an active window of its own when it starts the
// child.
int showing_parent_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_child;
    wc.hInstance = instance;
    wc.lpszClassName = "ShowingParent";
    RegisterClass(&wc);
    const HWND window = CreateWindow("ShowingParent", "Parent", WS_OVERLAPPED | WS_CAPTION, 200,
                                     200, 150, 80, 0, 0, instance, nullptr);
    ShowWindow(window, show);
    report.child_instance = WinExec("showingchild", SW_SHOW);
    report.child_found = FindWindow("ShowingChild", nullptr);
    PostMessage(report.child_found, WM_CLOSE, 0, 0);
    // The quit message this posts is never read, as the program returns straight away.
    DestroyWindow(window);
    return 0;
}

class SessionTest : public testing_support::MachineTest {
  protected:
    void SetUp() override { open({}); }

    void open(const std::map<std::string, std::string>& settings) {
        // Lets a test call open() again after SetUp. The old session ends before the report is
        // cleared, so none of its tasks can write into the new one.
        shut_down();
        report = Report{};
        testing_support::MachineBuilder machine;
        for (const auto& [key, value] : settings) {
            machine.setting(key, value);
        }
        machine.program("ticker", ticker_main)
            .program("child", child_main)
            .program("parent", parent_main)
            .program("showingparent", showing_parent_main)
            .program("showingchild", showing_child_main);
        boot(machine);
    }

    UINT start(const char* command_line) {
        return testing_support::start_program(*session_, *machine_, command_line, SW_SHOW);
    }
};

TEST_F(SessionTest, ThreeSecondTimerRunsOnTheVirtualClockInNoTime) {
    const uint32_t start_ms = machine_->clock().now_ms();
    EXPECT_GE(start("ticker"), 32u);
    // True means the condition was met within the 60 seconds allowed; the ticks fall 3, 6 and 9
    // seconds after the start.
    EXPECT_TRUE(session_->run(60'000, [&] { return session_->running_tasks() == 0; }));
    EXPECT_EQ(report.ticks, 3);
    ASSERT_EQ(report.tick_times.size(), 3u);
    EXPECT_EQ(report.tick_times[0] - start_ms, 3000u);
    EXPECT_EQ(report.tick_times[2] - report.tick_times[1], 3000u);
}

TEST_F(SessionTest, TimeStandsStillWhileNobodyLetsItPass) {
    start("ticker");
    // Lets the task run until it waits, without letting the timer's time pass.
    session_->settle();
    EXPECT_EQ(report.ticks, 0);
    // 2999 ms is one short of the period, and the single millisecond below completes it.
    session_->run(2999);
    EXPECT_EQ(report.ticks, 0);
    session_->run(1);
    EXPECT_EQ(report.ticks, 1);
}

TEST_F(SessionTest, WinExecStartsFindsAndOutlivesAnotherTask) {
    start("parent");
    EXPECT_TRUE(session_->run(10'000, [&] { return session_->running_tasks() == 0; }));
    EXPECT_LT(report.unknown_result, 32u);
    EXPECT_GE(report.child_instance, 32u);
    EXPECT_NE(report.child_found, 0);
    EXPECT_EQ(report.child_tail, "one two");
    EXPECT_EQ(report.cross_task_reply, 1235);
    EXPECT_EQ(report.child_found_after, 0);
}

// The child shows its window while the parent is still inside WinExec. Unless WinExec handles
// messages for the parent's window meanwhile, the two could wait for each other and the run would
// end with tasks left.
TEST_F(SessionTest, WinExecAnswersTheNewTasksMessagesWhileItStarts) {
    start("showingparent");
    EXPECT_TRUE(session_->run(10'000, [&] { return session_->running_tasks() == 0; }));
    EXPECT_GE(report.child_instance, 32u);
    EXPECT_NE(report.child_found, 0);
}

TEST_F(SessionTest, SecondInstanceSeesTheFirstAndSharesItsClass) {
    start("ticker");
    // Copied now because the second start overwrites it.
    const HINSTANCE first = report.previous_instance;
    start("ticker");
    EXPECT_EQ(first, 0);
    EXPECT_NE(report.previous_instance, 0);
    session_->run(20'000, [&] { return session_->running_tasks() == 0; });
    // Three ticks from each instance. With one counter shared by both, only one window would see
    // the count of 3 and the other would tick on.
    EXPECT_EQ(report.ticks, 6);
}

TEST_F(SessionTest, VersionFollowsTheMachineSetting) {
    start("ticker");
    EXPECT_EQ(report.version, kVersionWindows95);
    open({{"windows", "3.1"}});
    start("ticker");
    EXPECT_EQ(report.version, kVersionWindows31);
}

int busy_waiter_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    const DWORD start_ms = GetTickCount();
    // No message call here gives up the turn, so the loop can end only if reading the tick count
    // itself moves the virtual clock.
    while (GetTickCount() < start_ms + 1000) {
    }
    report.ticks = static_cast<int>(GetTickCount() - start_ms);
    return 0;
}

TEST_F(SessionTest, BusyWaitOnTheTickCountEnds) {
    session_->register_program("busy", busy_waiter_main);
    start("busy");
    session_->settle();
    EXPECT_EQ(session_->running_tasks(), 0u);
    EXPECT_GE(report.ticks, 1000);
}

int faulting_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    // Thrown directly, standing in for a bad memory access by the program.
    throw machine::MemoryFault(0x110000, 1);
}

TEST_F(SessionTest, AFaultEndsOnlyTheFaultingTask) {
    session_->register_program("faulty", faulting_main);
    // Started first, so that it is already waiting on its timer when the other task faults; its
    // three ticks show that it was left alone.
    start("ticker");
    start("faulty");
    session_->run(10'000, [&] { return session_->running_tasks() == 0; });
    ASSERT_EQ(session_->faults().size(), 1u);
    EXPECT_EQ(session_->faults()[0].program, "faulty");
    EXPECT_EQ(report.ticks, 3);
}

}  // namespace
