// Timers: SetTimer, KillTimer, and the WM_TIMER a queue yields once one is due.

#include "platform/session/session.h"

namespace session {

// Keeps the timers of all tasks in one list and makes WM_TIMER from it on demand, by comparing due
// times with the clock when a queue is looked at. earliest_due_ caches the soonest due time over
// all tasks, so that a look with nothing due ends early; code that adds, changes or removes a
// timer must reset it. Times are 32-bit milliseconds that wrap around, so they are compared by the
// sign of their difference.
bool Session::fetch_timer(Task& task, MSG& msg, HWND filter, bool remove) {
    if (timers_.empty()) {
        return false;
    }
    const uint32_t now = machine_.clock().now_ms();
    if (!earliest_due_) {
        for (const Timer& timer : timers_) {
            if (!earliest_due_ || static_cast<int32_t>(timer.due_ms - *earliest_due_) < 0) {
                earliest_due_ = timer.due_ms;
            }
        }
    }
    // With `now` at 5 and a timer due at 0xFFFFFFFB, just before the wrap, the difference is 10
    // and the timer is due; a plain comparison would put it far in the future.
    if (static_cast<int32_t>(now - *earliest_due_) < 0) {
        return false;
    }
    for (Timer& timer : timers_) {
        if (timer.task != &task || (filter != 0 && timer.window != filter)) {
            continue;
        }
        if (static_cast<int32_t>(now - timer.due_ms) >= 0) {
            msg = MSG{timer.window,
                      WM_TIMER,
                      timer.id,
                      static_cast<LPARAM>(reinterpret_cast<intptr_t>(timer.proc) != 0 ? 1 : 0),
                      now,
                      {0, 0}};
            // A mere look leaves the timer due, so the next one finds it again. Removed at 1350
            // with a period of 100, a timer due at 1000 is next due at 1450.
            if (remove) {
                // Late timers do not pile up: one WM_TIMER, then a full period.
                timer.due_ms = now + timer.period_ms;
                earliest_due_.reset();
            }
            return true;
        }
    }
    return false;
}

UINT Session::set_timer(HWND window, UINT id, uint32_t period_ms, TIMERPROC proc) {
    Task* task = current_task();
    if (task == nullptr || (window != 0 && !windows_.exists(window))) {
        return 0;
    }
    // Without a window the id passed in is replaced by a new handle, so the caller needs the
    // returned id to kill the timer.
    if (window == 0) {
        id = static_cast<UINT>(new_handle());
    }
    const uint32_t due = machine_.clock().now_ms() + period_ms;
    earliest_due_.reset();
    for (Timer& timer : timers_) {
        // Setting the same timer again restarts it with the new period and procedure instead of
        // adding a second one.
        if (timer.window == window && timer.id == id && timer.task == task) {
            timer.period_ms = period_ms;
            timer.due_ms = due;
            timer.proc = proc;
            return id;
        }
    }
    timers_.push_back({task, window, id, period_ms, due, proc});
    baton_.notify();
    return id == 0 ? 1 : id;
}

bool Session::kill_timer(HWND window, UINT id) {
    const auto before = timers_.size();
    timers_.remove_if([&](const Timer& timer) { return timer.window == window && timer.id == id; });
    earliest_due_.reset();
    return timers_.size() != before;
}

void Session::kill_timers_of(HWND window) {
    timers_.remove_if([&](const Timer& timer) { return timer.window == window; });
    earliest_due_.reset();
}

// Needs the virtual clock. Reading the time moves it by 1 ms, so a program that spins until 50 ms
// have passed gets out after about 50 calls, though nothing else moves the clock meanwhile.
DWORD Session::busy_wait_tick() {
    virtual_clock_->pass_ms(1);
    return virtual_clock_->now_ms();
}

std::optional<uint32_t> Session::next_timer_due() const {
    std::optional<uint32_t> due;
    const uint32_t now = machine_.clock().now_ms();
    for (const Timer& timer : timers_) {
        if (timer.task->finished) {
            continue;
        }
        if (!due || static_cast<int32_t>(timer.due_ms - *due) < 0) {
            due = timer.due_ms;
        }
    }
    // The clock can already be past a due time. Without the clamp, run would subtract the clock
    // from an earlier time and get a huge wrapped span to pass.
    if (due && static_cast<int32_t>(*due - now) < 0) {
        due = now;
    }
    return due;
}

}  // namespace session
