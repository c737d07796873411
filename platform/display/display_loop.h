#pragma once
// What the launcher runs to show the desktop: a thread of its own that,
// every period of real time, takes the baton briefly, feeds the display's
// input into the session, composes the desktop again if anything changed,
// and then shows it. Between rounds it sleeps, so an idle session costs
// next to nothing; while nobody watches the display it sleeps until woken.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/display/display.h"

namespace session {
class Compositor;
class Session;
}  // namespace session

namespace display {

// One round of the loop: the display's input into the session, then the
// desktop composed again and shown if it changed. Returns whether a frame
// was shown. Call without the baton.
bool show_round(session::Session& session, session::Compositor& compositor, Display& display);

class DisplayLoop {
  public:
    // Makes the display on the loop's thread: a window belongs to the
    // thread that opened it.
    using Factory = std::function<std::unique_ptr<Display>()>;

    DisplayLoop(session::Session& session, Factory make_display,
                std::chrono::milliseconds period = std::chrono::milliseconds(30));
    ~DisplayLoop();
    DisplayLoop(const DisplayLoop&) = delete;
    DisplayLoop& operator=(const DisplayLoop&) = delete;

    // Ends the thread; the display goes with it.
    void stop();
    // The user closed the window; whoever runs the loop decides what follows.
    [[nodiscard]] bool close_requested() const { return close_requested_; }
    [[nodiscard]] uint64_t frames_presented() const { return frames_presented_; }

  private:
    void run(const Factory& make_display);

    session::Session& session_;
    std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool woken_ = false;  // input came: a round now
    std::atomic<bool> close_requested_{false};
    std::atomic<uint64_t> frames_presented_{0};
    std::thread thread_;
};

}  // namespace display
