#pragma once
// The session's one lock, as 16-bit Windows had it: whoever holds the baton
// runs (a task, or the console looking at the session); everyone else waits
// in line. The baton is handed on first come, first served, so that a task
// that yields lets every waiting thread run first. A change puts the threads
// that wait for one in line at once, in the order they began to wait, so
// that who runs next never depends on how the host schedules threads.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace session {

class Baton {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    void acquire();
    // A place in line for a thread that is yet to start, so that it runs
    // when its turn comes however late the host starts it; the thread then
    // calls acquire(ticket).
    [[nodiscard]] uint64_t reserve();
    void acquire(uint64_t ticket);
    void release();
    // Hands the baton on only if someone is waiting for it; returns whether
    // it did (whether anyone else may have run meanwhile).
    bool yield();
    // Gives the baton up until someone calls notify() (or the deadline
    // passes), then waits in line for it again.
    void wait_for_change(Deadline deadline);
    // Says that shared state changed; holders of the baton call it.
    void notify();

private:
    // A thread in wait_for_change; notify() gives it its ticket.
    struct Waiter {
        std::optional<uint64_t> ticket;
    };

    void take_ticket(std::unique_lock<std::mutex>& lock);
    void wait_turn(std::unique_lock<std::mutex>& lock, uint64_t ticket);

    std::mutex mutex_;
    std::condition_variable changed_;
    // Changed only under the mutex; atomic so that yield can see without
    // locking that nobody is in line, the common case of a busy loop.
    std::atomic<uint64_t> next_ticket_{0};
    std::atomic<uint64_t> serving_{0};
    std::vector<Waiter*> waiters_;
};

// Holds the baton for a scope.
class BatonGuard {
public:
    explicit BatonGuard(Baton& baton) : baton_(baton) { baton_.acquire(); }
    ~BatonGuard() { baton_.release(); }
    BatonGuard(const BatonGuard&) = delete;
    BatonGuard& operator=(const BatonGuard&) = delete;

private:
    Baton& baton_;
};

}  // namespace session
