// Time: the tick count programs read, and letting time pass on the real or
// the virtual clock while the tasks run.

#include <algorithm>
#include <chrono>

#include "platform/session/session.h"

namespace session {

// Lets time pass for the tasks. On the real clock run waits in short steps until its deadline; on
// the virtual clock it waits until the tasks are idle, then jumps straight to the next timer or to
// the deadline. settle waits for the same idleness without moving the clock, and real_deadline
// tells a waiting thread how long it may sleep, with no limit on the virtual clock.
Baton::Deadline Session::real_deadline(std::optional<uint32_t> due_ms) {
    if (!due_ms || machine_.clock().is_virtual()) {
        return std::nullopt;
    }
    // Due at 1500 with the clock at 1400 gives 101 ms; a time already past gives 1 ms. The extra
    // millisecond keeps the wait from ending just short of the due tick.
    const int32_t wait = static_cast<int32_t>(*due_ms - machine_.clock().now_ms());
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(wait, 0) + 1);
}

bool Session::idle() {
    return std::all_of(tasks_.begin(), tasks_.end(), [](const auto& task) {
        // A waiting task whose condition already holds has merely not run yet, so it is not idle.
        return task->finished || (task->waiting && !task->wake());
    });
}

bool Session::run(uint32_t ms, const std::function<bool()>& done) {
    BatonGuard guard(baton_);
    auto& clock = machine_.clock();
    const uint32_t deadline = clock.now_ms() + ms;
    const auto left = [&] { return static_cast<int32_t>(deadline - clock.now_ms()); };
    for (;;) {
        if (done && done()) {
            return true;
        }
        if (interrupted_ && interrupted_()) {
            return false;
        }
        if (!clock.is_virtual()) {
            if (left() <= 0) {
                // Running out of time is success when no condition was given, and failure when one
                // was.
                return !done;
            }
            // Steps of at most 20 ms, so that `done` and `interrupted_` are asked again even when
            // no task changes anything.
            const auto step = std::chrono::milliseconds(std::min<int32_t>(left(), 20));
            baton_.wait_for_change(std::chrono::steady_clock::now() + step);
            continue;
        }
        if (!idle()) {
            baton_.wait_for_change(std::nullopt);
            continue;
        }
        const auto due = next_timer_due();
        // Starting at 1000 with `ms` 500, a timer due at 1200 moves the clock by 200. One due at
        // 1600 lies past the deadline, so the clock goes to 1500 instead.
        if (due && static_cast<int32_t>(deadline - *due) >= 0) {
            clock.pass_ms(*due - clock.now_ms());
            baton_.notify();
            // Tasks whose timers came due now run; wait until all wait again.
            if (!idle()) {
                baton_.wait_for_change(std::nullopt);
            }
            continue;
        }
        if (left() > 0) {
            clock.pass_ms(static_cast<uint32_t>(left()));
            baton_.notify();
            continue;
        }
        return !done;
    }
}

void Session::settle() {
    BatonGuard guard(baton_);
    while (!idle()) {
        baton_.wait_for_change(std::nullopt);
    }
}

}  // namespace session
