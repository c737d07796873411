#include "platform/session/baton.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace session {

namespace {

// How long a thread whose turn is near watches for it before it sleeps. A
// task's answer to a message takes some tens of microseconds, and a thread
// put to sleep costs a wake-up of its core when its turn comes, which on a
// virtual host can take as long again.
constexpr auto kWatchBeforeSleep = std::chrono::microseconds(40);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Watches `ready` without the lock for a short while; returns with the lock
// held again and whether `ready` became true.
template <typename Ready>
bool watch(std::unique_lock<std::mutex>& lock, const Ready& ready) {
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleep;
    bool seen = false;
    for (int round = 0; !seen; ++round) {
        seen = ready();
        if (!seen && round % 64 == 63 && std::chrono::steady_clock::now() >= until) {
            break;
        }
        pause();
    }
    lock.lock();
    return seen;
}

}  // namespace

// Each handing-on wakes one thread: the one whose turn it now is. Waking
// every waiter to let all but one sleep again cost a context switch each.
void Baton::hand_on(std::unique_lock<std::mutex>&) {
    holder_ = std::thread::id{};
    ++serving_;
    if (const auto it = turns_.find(serving_); it != turns_.end()) {
        it->second->notify_one();
    }
}

void Baton::take_ticket(std::unique_lock<std::mutex>& lock) {
    wait_turn(lock, next_ticket_++);
}

void Baton::wait_turn(std::unique_lock<std::mutex>& lock, uint64_t ticket) {
    if (serving_ != ticket) {
        std::condition_variable turn;
        turns_.emplace(ticket, &turn);
        if (!watch(lock, [&] { return serving_.load(std::memory_order_acquire) == ticket; })) {
            turn.wait(lock, [&] { return serving_ == ticket; });
        }
        turns_.erase(ticket);
    }
    holder_ = std::this_thread::get_id();
}

// The baton's own functions give and take what the analysis sees as held;
// it cannot follow the tickets that do it.
void Baton::acquire() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock lock(mutex_);
    take_ticket(lock);
}

uint64_t Baton::reserve() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::lock_guard lock(mutex_);
    return next_ticket_++;
}

void Baton::acquire(uint64_t ticket) OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock lock(mutex_);
    wait_turn(lock, ticket);
}

void Baton::release() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock lock(mutex_);
    hand_on(lock);
}

bool Baton::yield() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    if (nobody_in_line()) {
        return false;
    }
    std::unique_lock lock(mutex_);
    if (next_ticket_ == serving_ + 1) {
        return false;
    }
    hand_on(lock);
    take_ticket(lock);
    return true;
}

void Baton::wait_for_change(Deadline deadline) OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock lock(mutex_);
    Waiter self;
    waiters_.push_back(&self);
    hand_on(lock);
    // A change gives this thread a ticket and its place among the turns,
    // without waking it: it wakes when that turn comes, or at the deadline.
    // The ticket is read without the lock while watching, so it is atomic.
    const auto my_turn = [&] {
        const uint64_t ticket = self.ticket.load(std::memory_order_acquire);
        return ticket != Waiter::kNoTicket && serving_.load(std::memory_order_acquire) == ticket;
    };
    if (!watch(lock, my_turn)) {
        if (deadline) {
            self.wake.wait_until(lock, *deadline, my_turn);
        } else {
            self.wake.wait(lock, my_turn);
        }
    }
    if (const uint64_t ticket = self.ticket.load(); ticket != Waiter::kNoTicket) {
        // Given a ticket, even at the deadline: in line for it.
        self.wake.wait(lock, my_turn);
        turns_.erase(ticket);
        holder_ = std::this_thread::get_id();
        return;
    }
    // The deadline came first: in line now, behind whoever is there.
    std::erase(waiters_, &self);
    take_ticket(lock);
}

void Baton::notify() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::lock_guard lock(mutex_);
    for (Waiter* waiter : waiters_) {
        const uint64_t ticket = next_ticket_++;
        waiter->ticket.store(ticket, std::memory_order_release);
        turns_.emplace(ticket, &waiter->wake);
    }
    waiters_.clear();
}

bool Baton::held_here() const {
    return holder_.load() == std::this_thread::get_id();
}

}  // namespace session
