// Drive types, directories, ExitWindows and the 3-D controls.

#include <string>
#include <vector>

#include "platform/win16/kernel.h"
#include "platform/win16/user.h"
#include "tests/platform/win16/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using SystemTest = KernelTest;

// Calls the system functions from programs on the emulated machine and checks two sides: the
// answer the program gets and the state the session or task keeps afterwards. An accepted
// ExitWindows is stored in the session as a request, and settling then ends the tasks. The Ctl3d
// calls change flags on the calling task alone. Programs that must stay alive wait in
// wait_for_quit, so the order of starting, settling and shutting down decides what each one sees.
TEST_F(SystemTest, DriveTypesOfFixedCdromAndMissingDrives) {
    // Drives count from 0 for A, so 2 is C. Missing drives and numbers outside 0 to 25, such as 26
    // and -1, all give 0.
    const std::vector<std::pair<int16_t, UINT>> cases = {{0, 0},           {1, 0},
                                                         {2, DRIVE_FIXED}, {3, DRIVE_REMOTE},
                                                         {4, DRIVE_FIXED}, {5, DRIVE_REMOTE},
                                                         {6, 0},           {25, 0},
                                                         {26, 0},          {-1, 0}};
    std::vector<UINT> got;
    run_program([&] {
        for (const auto& c : cases) {
            got.push_back(GetDriveType(c.first));
        }
    });
    // Checked first, because the loop indexes got by the positions in cases.
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(got[i], cases[i].second) << "drive " << cases[i].first;
    }
}

// The system path has 17 characters and needs 18 bytes with its nul. A size of 17 gets 18, the
// room needed, and the buffer is left alone; a size of 18 gets 17, the length without the nul.
TEST_F(SystemTest, DirectoriesWantRoomForTheirNul) {
    char buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(GetSystemDirectory(buffer, 17), 18u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(GetSystemDirectory(buffer, 18), 17u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
    // A null buffer is answered with the room needed, even when the size given would do.
    EXPECT_EQ(GetSystemDirectory(nullptr, 18), 18u);
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10u);
    EXPECT_STREQ(buffer, "C:\\WINDOWS");
}

TEST_F(SystemTest, ExitWindowsForARebootEndsEveryTask) {
    BOOL result = FALSE;
    UINT late_start = 0;
    add_program("waiter", [] { wait_for_quit(); });
    add_program("rebooter", [&] {
        result = ExitWindows(EW_REBOOTSYSTEM, 0);
        // Once the exit is accepted no new program starts; an answer below 32 is WinExec's error
        // range.
        late_start = WinExec("waiter", SW_SHOW);
        wait_for_quit();
    });
    start("waiter");
    start("waiter");
    start("rebooter");
    const uint32_t start_ms = machine_->clock().now_ms();
    session_->settle();
    EXPECT_EQ(session_->running_tasks(), 0u);
    // The tasks end without any machine time passing, so no timeout was waited for.
    EXPECT_EQ(machine_->clock().now_ms(), start_ms);
    EXPECT_EQ(result, TRUE);
    EXPECT_LT(late_start, 32u);
    EXPECT_TRUE(session_->reboot_requested());
    EXPECT_EQ(session_->end_requested(), session::EndRequest::reboot);
}

TEST_F(SystemTest, ExitWindowsRequestsAreTold) {
    // The second case sets bits in the high word as well and still counts as a plain exit.
    const std::vector<std::pair<DWORD, session::EndRequest>> cases = {
        {EW_EXITWINDOWS, session::EndRequest::exit_windows},
        {0x00FF0000 | EW_EXITWINDOWS, session::EndRequest::exit_windows},
        {EW_RESTARTWINDOWS, session::EndRequest::restart_windows},
        {EW_REBOOTSYSTEM, session::EndRequest::reboot},
    };
    for (const auto& [code, request] : cases) {
        SCOPED_TRACE(code);
        // A new session for each code, so a request from the case before cannot satisfy this one.
        open(default_layout());
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        run_program([code = code] { ExitWindows(code, 0); });
        EXPECT_EQ(session_->end_requested(), request);
        EXPECT_EQ(session_->reboot_requested(), request == session::EndRequest::reboot);
    }
}

TEST_F(SystemTest, UnknownExitRequestChangesNothing) {
    BOOL result = TRUE;
    run_program([&] { result = ExitWindows(0x0099, 0); });
    EXPECT_EQ(result, FALSE);
    EXPECT_EQ(session_->end_requested(), session::EndRequest::none);
    // The session still accepts programs after the refusal; 32 and above means started.
    EXPECT_GE(start("body"), 32u);
    run_until_done();
    EXPECT_EQ(ExitWindows(EW_REBOOTSYSTEM, 0), FALSE);  // no session on this thread
}

TEST_F(SystemTest, Ctl3dMarksTheTasksDialogsAs3D) {
    struct Step {
        BOOL (*call)(HINSTANCE);
        BOOL result;
        bool registered;
        bool dialogs;
    };
    // Subclassing needs a registration first, and unregistering clears both flags, so the last
    // step fails just as the first did.
    const std::vector<Step> steps = {
        {Ctl3dAutoSubclass, FALSE, false, false}, {Ctl3dRegister, TRUE, true, false},
        {Ctl3dAutoSubclass, TRUE, true, true},    {Ctl3dUnregister, TRUE, false, false},
        {Ctl3dAutoSubclass, FALSE, false, false},
    };
    std::vector<Step> seen;
    // Starts as true so that the final check fails if the plain program never gets to write it.
    bool other_task_3d = true;
    add_program("plain", [&] {
        wait_for_quit();
        other_task_3d = session::Session::current_task()->ctl3d_dialogs;
    });
    add_program("styled", [&] {
        session::Task* task = session::Session::current_task();
        for (const Step& step : steps) {
            const BOOL result = step.call(task->instance);
            seen.push_back({step.call, result, task->ctl3d_registered, task->ctl3d_dialogs});
        }
        // Registers again after the steps, so this task is marked 3-D before the plain one looks
        // at its own flag.
        Ctl3dRegister(task->instance);
        Ctl3dAutoSubclass(task->instance);
        PostQuitMessage(0);
        wait_for_quit();
    });
    start("plain");
    start("styled");
    session_->settle();
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].result, steps[i].result);
        EXPECT_EQ(seen[i].registered, steps[i].registered);
        EXPECT_EQ(seen[i].dialogs, steps[i].dialogs);
    }
    // Ends the plain program's wait, and it then records its flag; the check has to come after
    // this.
    session_->shut_down();
    EXPECT_FALSE(other_task_3d);
    EXPECT_EQ(Ctl3dRegister(0), FALSE);
}

}  // namespace
}  // namespace kernel_test
