#pragma once
// The Windows session: the programs of the session's table run as tasks,
// one at a time, each on its own thread; they hand the baton on in
// GetMessage, PeekMessage, WaitMessage and the modal loops.

#include <atomic>
#include <cassert>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/baton.h"
#include "platform/session/task.h"
#include "platform/session/window_store.h"
#include "platform/system/machine.h"
#include "platform/wintypes/types.h"

namespace ovira::resources {
struct ResourceTable;
}

namespace session {

struct Timer {
    Task* task = nullptr;
    HWND window = 0;
    UINT id = 0;
    uint32_t period_ms = 0;
    uint32_t due_ms = 0;
    TIMERPROC proc = nullptr;
};

// A fault of a task's own code that ends the task (a memory access outside
// the machine, a selector past its limit).
struct TaskFault {
    std::string program;
    std::string what;
};

// What ExitWindows asked of the session. The session only ends its tasks;
// whoever runs it does the rest (the launcher reboots the machine).
enum class EndRequest : uint8_t { none, exit_windows, restart_windows, reboot };

class WindowManager;

class Session {
public:
    explicit Session(pcsys::Machine& machine);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    pcsys::Machine& machine() { return machine_; }
    Baton& baton() { return baton_; }
    WindowStore& windows() OVIRA_REQUIRES(the_baton) { return windows_; }
    // Activation, focus, stacking, placement and frames of the windows.
    WindowManager& window_manager() OVIRA_REQUIRES(the_baton) { return *window_manager_; }
    // GetVersion's answer: Windows 95 unless the machine is set to "3.1".
    [[nodiscard]] DWORD version() const { return version_; }

    // The programs WinExec can start, by name (lower case, no ".EXE"), each
    // with the resources compiled into it, which LoadMenu, DialogBox and the
    // others find under the program's name, as an executable carries its
    // own. The table must outlive the session. Registering a name again
    // replaces its entry.
    void register_program(std::string name, WINMAIN entry,
                          const ovira::resources::ResourceTable* resources = nullptr);
    [[nodiscard]] bool has_program(std::string_view name) const;
    // The resources of a program of the table, by name in any case; null
    // for a program without them or no program of the table.
    [[nodiscard]] const ovira::resources::ResourceTable* resources_of(
        std::string_view program) const;

    // Starts a program from a command line "NAME ARGS"; returns its
    // instance handle (32 or more) or an error code below 32. The new task
    // inherits `process` (current drive and directories). Call with the baton.
    UINT start(std::string_view command_line, int16_t show, const dos::Process& process)
        OVIRA_REQUIRES(the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);

    // The task of the calling thread, or null for a thread that is no task.
    // A task runs with the baton whenever it runs platform code, and a
    // Visit is made with the baton held, so a thread that has a session
    // here holds its baton (checked at run time).
    // Inline: a program's busy loop asks at every PeekMessage and tick.
    [[nodiscard]] static Task* current_task() OVIRA_ASSERT_CAPABILITY(the_baton) {
        assert(this_task_ == nullptr || this_session_->baton_.held_here());
        return this_task_;
    }
    // The session of the calling thread's task (or of a Visit); null for
    // any other thread.
    [[nodiscard]] static Session* current() OVIRA_ASSERT_CAPABILITY(the_baton) {
        assert(this_session_ == nullptr || this_session_->baton_.held_here());
        return this_session_;
    }
    // The session the calling thread made and drives from outside (the
    // console's, a test's), as long as it lives; null for none.
    [[nodiscard]] static Session* driven();

    // Makes a session the calling thread's for a scope, for a thread that
    // holds its baton and is no task of it (the automation): what the
    // platform API keeps in the session reads as from one of its tasks.
    class Visit {
      public:
        explicit Visit(Session& session) OVIRA_REQUIRES(the_baton);
        ~Visit();
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

      private:
        Session* previous_;
    };

    // State a library above the session keeps for each session (GDI's
    // handle table), made on first use and gone with the session. Call with
    // the baton, or while no task runs.
    template <typename T>
    T& local();
    // local<T>() of the calling thread's session: its task's or its visit's,
    // else the one it drives; a thread of no session has one of its own.
    template <typename T>
    [[nodiscard]] static T& local_of_thread();

    [[nodiscard]] Task* find_task(HTASK handle) OVIRA_REQUIRES(the_baton);
    [[nodiscard]] const std::list<std::unique_ptr<Task>>& tasks() const OVIRA_REQUIRES(the_baton) {
        return tasks_;
    }
    [[nodiscard]] size_t running_tasks() const OVIRA_REQUIRES(the_baton);

    // Messages. Sending to another task's window waits for its answer,
    // handing the baton on meanwhile.
    bool post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) OVIRA_REQUIRES(the_baton);
    bool post_to_task(Task& task, const MSG& msg) OVIRA_REQUIRES(the_baton);
    LRESULT send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) OVIRA_REQUIRES(the_baton)
        OVIRA_EXCLUDES(pcsys::the_machine_lock);
    // GetMessage/PeekMessage for the current task. `wait` blocks until a
    // message comes; `remove` takes it off the queue. Returns false when
    // there is none (PeekMessage) or the quit message was read (GetMessage
    // reports that through msg.message == WM_QUIT).
    bool next_message(MSG& msg, HWND filter, bool wait, bool remove) OVIRA_REQUIRES(the_baton)
        OVIRA_EXCLUDES(pcsys::the_machine_lock);
    void wait_message() OVIRA_REQUIRES(the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);
    // PeekMessage's common answer, in two looks so that the first calls
    // nothing: when the current task has nothing sent, posted or queued, no
    // window to paint and nobody waits for the baton, the first look says
    // "quiet", or "quiet unless a timer is due" when there are timers, which
    // the second then asks. Quiet means there is no message, and the task is
    // marked as next_message marks it; anything else means: look the long
    // way.
    enum class PeekLook : uint8_t { something_to_do, quiet, quiet_unless_a_timer_is_due };
    [[nodiscard]] PeekLook first_peek_look() OVIRA_REQUIRES(the_baton) {
        Task* task = current_task();
        if (task == nullptr || !task->incoming.empty() || !task->posted.empty() ||
            !task->input.empty() || windows_.paint_pending() || !baton_.nobody_in_line()) {
            return PeekLook::something_to_do;
        }
        if (!timers_.empty()) {
            return PeekLook::quiet_unless_a_timer_is_due;
        }
        mark_peeked(*task);
        return PeekLook::quiet;
    }
    [[nodiscard]] bool no_timer_due_after_all() OVIRA_REQUIRES(the_baton) {
        if (timer_may_be_due()) {
            return false;
        }
        mark_peeked(*current_task());
        return true;
    }
    LRESULT dispatch(const MSG& msg) OVIRA_REQUIRES(the_baton);

    // Timers.
    UINT set_timer(HWND window, UINT id, uint32_t period_ms, TIMERPROC proc)
        OVIRA_REQUIRES(the_baton);
    bool kill_timer(HWND window, UINT id) OVIRA_REQUIRES(the_baton);
    void kill_timers_of(HWND window) OVIRA_REQUIRES(the_baton);

    // Machine time for programs; a task that busy-waits on it on the
    // virtual clock moves the clock on. Inline: a busy loop asks at every
    // step.
    DWORD tick_count() OVIRA_REQUIRES(the_baton) {
        if (virtual_clock_ == nullptr) {
            return machine_.clock().now_ms();
        }
        Task* task = current_task();
        if (task != nullptr && ++task->tick_calls > kBusyWaitReads) {
            return busy_wait_tick();
        }
        return virtual_clock_->now_ms();
    }

    // Lets time pass for `ms` (on the virtual clock: straight from timer to
    // timer while every task waits) or until `done` holds. Returns whether
    // `done` held. Call without the baton (console, tests).
    bool run(uint32_t ms, const std::function<bool()>& done = {}) OVIRA_EXCLUDES(the_baton);
    // Asked at every step of run(): once it holds, run() returns at once
    // (a stop signal, so that no wait outlives it). Set and asked on the
    // thread that calls run().
    void set_interrupt(std::function<bool()> interrupted) { interrupted_ = std::move(interrupted); }
    // Runs until every task waits, without moving the clock.
    void settle() OVIRA_EXCLUDES(the_baton);

    // The mouse cursor that SetCursor chose last (0 until then).
    [[nodiscard]] HCURSOR cursor() const { return cursor_; }
    void set_cursor(HCURSOR cursor) { cursor_ = cursor; }

    // Every drawing on a window moves the screen generation on; whoever shows
    // the desktop composes it again when the generation it last showed is
    // older. Readable from any thread.
    void mark_screen_dirty() { screen_generation_.fetch_add(1, std::memory_order_relaxed); }
    [[nodiscard]] uint64_t screen_generation() const {
        return screen_generation_.load(std::memory_order_relaxed);
    }

    // Faults that ended tasks, oldest first.
    [[nodiscard]] std::vector<TaskFault> faults() const OVIRA_REQUIRES(the_baton) {
        return faults_;
    }
    // What tells the user of a fault: the session starts it as a task of
    // its own, program "system", with the faulted program's name as its
    // command tail. None by default.
    void set_fault_reporter(WINMAIN entry) { fault_reporter_ = entry; }
    // Ends every task (their windows are destroyed). Call without the baton.
    void shut_down() OVIRA_EXCLUDES(the_baton);

    // ExitWindows: every task is told to quit and no task starts any more.
    // Call with the baton. The first request stands.
    void request_end(EndRequest what) OVIRA_REQUIRES(the_baton);
    [[nodiscard]] EndRequest end_requested() const { return end_request_; }
    [[nodiscard]] bool reboot_requested() const { return end_request_ == EndRequest::reboot; }

private:
    std::function<bool()> interrupted_;
    UINT launch(const std::string& name, WINMAIN entry, const std::string& tail, int16_t show,
                const dos::Process& process) OVIRA_REQUIRES(the_baton)
        OVIRA_EXCLUDES(pcsys::the_machine_lock);
    void run_task(Task& task, uint64_t ticket) OVIRA_EXCLUDES(the_baton);
    bool has_message(Task& task, HWND filter) OVIRA_REQUIRES(the_baton);
    bool fetch(Task& task, MSG& msg, HWND filter, bool remove) OVIRA_REQUIRES(the_baton);
    // The WM_TIMER of the first of the task's timers that is due, if any.
    bool fetch_timer(Task& task, MSG& msg, HWND filter, bool remove) OVIRA_REQUIRES(the_baton);
    void handle_incoming(Task& task) OVIRA_REQUIRES(the_baton);
    bool idle() OVIRA_REQUIRES(the_baton);
    std::optional<uint32_t> next_timer_due() const OVIRA_REQUIRES(the_baton);
    Baton::Deadline real_deadline(std::optional<uint32_t> due_ms);
    // A task that reads the tick count this often without waiting is taken
    // to busy-wait on it; on the virtual clock each further read moves time
    // 1 ms.
    static constexpr uint32_t kBusyWaitReads = 64;
    // As next_message marks a task that looked at its queue.
    static void mark_peeked(Task& task) {
        task.started = true;
        task.tick_calls = 0;
    }
    // Whether a timer may be due (no earliest due time known, or it has
    // come). Asked only by the long look, so PeekMessage's first look, which
    // leaves timers to it, still calls nothing.
    [[nodiscard]] bool timer_may_be_due() OVIRA_REQUIRES(the_baton) {
        return !earliest_due_ || static_cast<int32_t>(tick_now() - *earliest_due_) >= 0;
    }
    // The tick of a busy-waiting task, which moves the virtual clock 1 ms
    // first: out of line, so that GetTickCount's common way calls nothing.
    [[nodiscard]] DWORD busy_wait_tick() OVIRA_REQUIRES(the_baton);
    // The machine's time, read without a virtual call on the virtual clock.
    [[nodiscard]] uint32_t tick_now() {
        return virtual_clock_ != nullptr ? virtual_clock_->now_ms() : machine_.clock().now_ms();
    }
    void wait_task(Task& task, std::function<bool()> wake) OVIRA_REQUIRES(the_baton)
        OVIRA_EXCLUDES(pcsys::the_machine_lock);
    void end_task(Task& task) OVIRA_REQUIRES(the_baton);
    void quit_every_task() OVIRA_REQUIRES(the_baton);
    HANDLE new_handle() OVIRA_REQUIRES(the_baton);

    struct Local {
        Local() = default;
        Local(const Local&) = delete;
        Local& operator=(const Local&) = delete;
        virtual ~Local() = default;
    };
    template <typename T>
    struct LocalOf final : Local {
        T value;
    };
    // Each type's place among the locals, the same in every session.
    static size_t new_local_slot();

    // The calling thread's task and session, set while a task runs on it
    // (or for a Visit).
    static inline thread_local Task* this_task_ = nullptr;
    static inline thread_local Session* this_session_ = nullptr;

    pcsys::Machine& machine_;
    // The machine's clock is made with it and stays: asked once here
    // whether it is virtual, not at every GetTickCount. Null for real time.
    machine::VirtualClock* const virtual_clock_;
    DWORD version_;
    // Before the windows and the tasks, which may refer to it, so that it
    // goes after them.
    std::vector<std::unique_ptr<Local>> locals_;
    Baton baton_;
    WindowStore windows_;
    std::unique_ptr<WindowManager> window_manager_;
    WINMAIN fault_reporter_ = nullptr;
    struct Program {
        WINMAIN entry = nullptr;
        const ovira::resources::ResourceTable* resources = nullptr;
    };
    std::map<std::string, Program> programs_;
    std::list<std::unique_ptr<Task>> tasks_ OVIRA_GUARDED_BY(the_baton);
    std::list<Timer> timers_ OVIRA_GUARDED_BY(the_baton);
    // The earliest due time of the timers, found again after any of them
    // changed: a look at a queue before then need not walk them.
    std::optional<uint32_t> earliest_due_ OVIRA_GUARDED_BY(the_baton);
    std::vector<TaskFault> faults_ OVIRA_GUARDED_BY(the_baton);
    HANDLE next_handle_ OVIRA_GUARDED_BY(the_baton) = 0x0100;
    bool shutting_down_ OVIRA_GUARDED_BY(the_baton) = false;
    std::atomic<uint64_t> screen_generation_{0};
    std::atomic<EndRequest> end_request_{EndRequest::none};
    HCURSOR cursor_ = 0;
};

template <typename T>
T& Session::local() {
    static const size_t slot = new_local_slot();
    if (slot >= locals_.size()) {
        locals_.resize(slot + 1);
    }
    std::unique_ptr<Local>& held = locals_[slot];
    if (held == nullptr) {
        held = std::make_unique<LocalOf<T>>();
    }
    return static_cast<LocalOf<T>&>(*held).value;
}

template <typename T>
T& Session::local_of_thread() {
    Session* s = current();
    if (s == nullptr) {
        s = driven();
    }
    if (s != nullptr) {
        return s->local<T>();
    }
    thread_local T own;
    return own;
}

}  // namespace session
