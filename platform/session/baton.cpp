#include "platform/session/baton.h"

namespace session {

void Baton::take_ticket(std::unique_lock<std::mutex>& lock) {
    const uint64_t ticket = next_ticket_++;
    changed_.wait(lock, [&] { return serving_ == ticket; });
}

void Baton::acquire() {
    std::unique_lock lock(mutex_);
    take_ticket(lock);
}

void Baton::release() {
    std::lock_guard lock(mutex_);
    ++serving_;
    changed_.notify_all();
}

bool Baton::yield() {
    // Only the holder moves serving_ on; a thread that takes a ticket just
    // now waits for the next yield, as if it had come a moment later.
    if (next_ticket_.load() == serving_.load() + 1) {
        return false;  // nobody in line
    }
    std::unique_lock lock(mutex_);
    if (next_ticket_ == serving_ + 1) {
        return false;
    }
    ++serving_;
    changed_.notify_all();
    take_ticket(lock);
    return true;
}

void Baton::wait_for_change(Deadline deadline) {
    std::unique_lock lock(mutex_);
    const uint64_t seen = epoch_;
    ++serving_;
    changed_.notify_all();
    const auto changed = [&] { return epoch_ != seen; };
    if (deadline) {
        changed_.wait_until(lock, *deadline, changed);
    } else {
        changed_.wait(lock, changed);
    }
    take_ticket(lock);
}

void Baton::notify() {
    std::lock_guard lock(mutex_);
    ++epoch_;
    changed_.notify_all();
}

}  // namespace session
