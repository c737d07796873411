#include "platform/session/baton.h"

namespace session {

void Baton::take_ticket(std::unique_lock<std::mutex>& lock) {
    wait_turn(lock, next_ticket_++);
}

void Baton::wait_turn(std::unique_lock<std::mutex>& lock, uint64_t ticket) {
    changed_.wait(lock, [&] { return serving_ == ticket; });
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
    std::lock_guard lock(mutex_);
    holder_ = std::thread::id{};
    ++serving_;
    changed_.notify_all();
}

bool Baton::yield() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    if (nobody_in_line()) {
        return false;
    }
    std::unique_lock lock(mutex_);
    if (next_ticket_ == serving_ + 1) {
        return false;
    }
    holder_ = std::thread::id{};
    ++serving_;
    changed_.notify_all();
    take_ticket(lock);
    return true;
}

void Baton::wait_for_change(Deadline deadline) OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::unique_lock lock(mutex_);
    Waiter self;
    waiters_.push_back(&self);
    holder_ = std::thread::id{};
    ++serving_;
    changed_.notify_all();
    const auto changed = [&] { return self.ticket.has_value(); };
    if (deadline) {
        changed_.wait_until(lock, *deadline, changed);
    } else {
        changed_.wait(lock, changed);
    }
    if (self.ticket) {
        wait_turn(lock, *self.ticket);
        return;
    }
    // The deadline came first: in line now, behind whoever is there.
    std::erase(waiters_, &self);
    take_ticket(lock);
}

void Baton::notify() OVIRA_NO_THREAD_SAFETY_ANALYSIS {
    std::lock_guard lock(mutex_);
    for (Waiter* waiter : waiters_) {
        waiter->ticket = next_ticket_++;
    }
    waiters_.clear();
    changed_.notify_all();
}

bool Baton::held_here() const {
    return holder_.load() == std::this_thread::get_id();
}

}  // namespace session
