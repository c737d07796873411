#pragma once
// The session's one lock, as 16-bit Windows had it: whoever holds the baton
// runs (a task, or the console looking at the session); everyone else waits
// in line. The baton is handed on first come, first served, so that a task
// that yields lets every waiting thread run first.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace session {

class Baton {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    void acquire();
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
    void take_ticket(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable changed_;
    // Changed only under the mutex; atomic so that yield can see without
    // locking that nobody is in line, the common case of a busy loop.
    std::atomic<uint64_t> next_ticket_{0};
    std::atomic<uint64_t> serving_{0};
    uint64_t epoch_ = 0;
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
