#pragma once
// The session's one lock, as 16-bit Windows had it: whoever holds the baton
// runs (a task, or the console looking at the session); everyone else waits
// in line. The baton is handed on first come, first served, so that a task
// that yields lets every waiting thread run first. A change puts the threads
// that wait for one in line at once, in the order they began to wait, so
// that who runs next never depends on how the host schedules threads.
//
// The one lock order: the baton first, the machine's lock second, and the
// baton is never given up (released, yielded, waited on) by a thread that
// holds the machine's lock (see system/machine_lock.h). The types say so:
// what needs the baton is marked OVIRA_REQUIRES(session::the_baton), and the
// analysis checks both the callers and the order.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/thread_safety.h"
#include "platform/system/machine_lock.h"

namespace session {

// "Holds the baton of its session", as the analysis sees it.
extern base::LockRole the_baton OVIRA_ACQUIRED_BEFORE(pcsys::the_machine_lock);

class Baton {
  public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    void acquire() OVIRA_ACQUIRE(the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);
    // A place in line for a thread that is yet to start, so that it runs
    // when its turn comes however late the host starts it; the thread then
    // calls acquire(ticket).
    [[nodiscard]] uint64_t reserve() OVIRA_REQUIRES(the_baton);
    void acquire(uint64_t ticket) OVIRA_ACQUIRE(the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);
    void release() OVIRA_RELEASE(the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);
    // Hands the baton on only if someone is waiting for it; returns whether
    // it did (whether anyone else may have run meanwhile).
    bool yield() OVIRA_REQUIRES(the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);
    // Whether no other thread is in line for the baton, so that yield()
    // would return at once: two atomic reads, no lock. Only the holder
    // moves serving_ on; a thread that takes a ticket just now waits for
    // the next yield, as if it had come a moment later.
    [[nodiscard]] bool nobody_in_line() const OVIRA_REQUIRES(the_baton) {
        return next_ticket_.load(std::memory_order_acquire) ==
               serving_.load(std::memory_order_relaxed) + 1;
    }
    // Gives the baton up until someone calls notify() (or the deadline
    // passes), then waits in line for it again.
    void wait_for_change(Deadline deadline) OVIRA_REQUIRES(the_baton)
        OVIRA_EXCLUDES(pcsys::the_machine_lock);
    // Says that shared state changed; holders of the baton call it.
    void notify() OVIRA_REQUIRES(the_baton);
    // Whether the calling thread holds the baton (for checks at run time).
    [[nodiscard]] bool held_here() const;

  private:
    // A thread in wait_for_change; notify() gives it its ticket.
    struct Waiter {
        static constexpr uint64_t kNoTicket = UINT64_MAX;
        std::atomic<uint64_t> ticket{kNoTicket};
        std::condition_variable wake;
    };

    void take_ticket(std::unique_lock<std::mutex>& lock);
    void wait_turn(std::unique_lock<std::mutex>& lock, uint64_t ticket);
    // Moves the baton to the next ticket and wakes its thread.
    void hand_on(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    // The threads asleep until their ticket is served, by ticket.
    std::map<uint64_t, std::condition_variable*> turns_;
    // Changed only under the mutex; atomic so that yield can see without
    // locking that nobody is in line, the common case of a busy loop.
    std::atomic<uint64_t> next_ticket_{0};
    std::atomic<uint64_t> serving_{0};
    std::vector<Waiter*> waiters_;
    // Who holds the baton now; no thread between holders.
    std::atomic<std::thread::id> holder_{};
};

// Holds the baton for a scope.
class OVIRA_SCOPED_CAPABILITY BatonGuard {
  public:
    explicit BatonGuard(Baton& baton) OVIRA_ACQUIRE(session::the_baton) : baton_(baton) {
        baton_.acquire();
    }
    ~BatonGuard() OVIRA_RELEASE() { baton_.release(); }
    BatonGuard(const BatonGuard&) = delete;
    BatonGuard& operator=(const BatonGuard&) = delete;

  private:
    Baton& baton_;
};

}  // namespace session
