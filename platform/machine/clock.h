#pragma once
// The machine's clock: real time, or a virtual clock that moves only when
// told to (tests) or when everything waits.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace machine {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since boot; wraps like GetTickCount after 49.7 days.
    [[nodiscard]] virtual uint32_t now_ms() = 0;
    // Lets time pass: the real clock sleeps, the virtual one jumps ahead.
    virtual void pass_ms(uint32_t ms) = 0;
    [[nodiscard]] virtual bool is_virtual() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    uint32_t now_ms() override;
    void pass_ms(uint32_t ms) override;
    bool is_virtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
public:
    // Inline: read on every GetTickCount of a program's busy loop.
    uint32_t now_ms() override { return static_cast<uint32_t>(now_.load()); }
    void pass_ms(uint32_t ms) override;
    bool is_virtual() const override { return true; }
    void set_ms(uint64_t ms);

private:
    // Read on every GetTickCount of a program's busy loop: no lock.
    std::atomic<uint64_t> now_{0};
};

[[nodiscard]] std::unique_ptr<Clock> make_clock(bool virtual_clock);

}  // namespace machine
