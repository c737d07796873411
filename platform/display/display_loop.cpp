#include "platform/display/display_loop.h"

#include <algorithm>
#include <vector>

#include "platform/session/compositor.h"
#include "platform/session/input.h"
#include "platform/session/session.h"

namespace display {

bool show_round(session::Session& session, session::Compositor& compositor, Display& display) {
    std::vector<session::InputEvent> events;
    display.poll(events);
    // At rest: no input, nothing drawn since the last frame. The baton is
    // left to the session's tasks.
    if (events.empty() && compositor.current()) {
        return false;
    }
    bool changed = false;
    {
        session::BatonGuard guard(session.baton());
        for (const session::InputEvent& event : events) {
            session::deliver_input(session, event);
        }
        changed = compositor.update();
    }
    // The frame is the compositor's, and the compositor this thread's: it
    // is shown without the baton.
    if (changed) {
        display.present(compositor.frame());
    }
    return changed;
}

DisplayLoop::DisplayLoop(session::Session& session, Factory make_display,
                         std::chrono::milliseconds period)
    : session_(session), period_(period) {
    thread_ = std::thread([this, make = std::move(make_display)] { run(make); });
}

DisplayLoop::~DisplayLoop() {
    stop();
}

void DisplayLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void DisplayLoop::run(const Factory& make_display) {
    std::unique_ptr<Display> display = make_display();
    if (!display) {
        return;
    }
    display->set_waker([this] {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        wake_.notify_all();
    });
    session::Compositor compositor(session_);
    // After input the session answers within a few milliseconds: the
    // rounds that follow come quicker, so that the answer shows at once.
    constexpr std::chrono::milliseconds kAfterInput(4);
    constexpr int kQuickRounds = 25;
    int quick_rounds = 0;
    for (;;) {
        if (show_round(session_, compositor, *display)) {
            ++frames_presented_;
        }
        if (display->close_requested()) {
            close_requested_ = true;
        }
        // Asked before the loop's lock: a display's waker takes that lock
        // while holding the display's own. Someone who comes meanwhile has
        // called the waker, and the wait below returns at once.
        const bool watched = display->watched();
        std::unique_lock lock(mutex_);
        const auto wait = quick_rounds > 0 ? std::min(period_, kAfterInput) : period_;
        quick_rounds = std::max(quick_rounds - 1, 0);
        const auto called = [this] { return stopping_ || woken_; };
        if (watched) {
            wake_.wait_for(lock, wait, called);
        } else {
            wake_.wait(lock, called);
        }
        if (stopping_) {
            lock.unlock();
            display->set_waker(nullptr);
            return;
        }
        if (woken_) {
            woken_ = false;
            quick_rounds = kQuickRounds;
        }
    }
}

}  // namespace display
