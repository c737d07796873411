#include "platform/machine/clock.h"

#include <thread>

namespace machine {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

uint32_t RealClock::now_ms() {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void RealClock::pass_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void VirtualClock::pass_ms(uint32_t ms) {
    now_.fetch_add(ms);
}

void VirtualClock::set_ms(uint64_t ms) {
    now_.store(ms);
}

std::unique_ptr<Clock> make_clock(bool virtual_clock) {
    if (virtual_clock) {
        return std::make_unique<VirtualClock>();
    }
    return std::make_unique<RealClock>();
}

}  // namespace machine
