#pragma once
// Where the desktop is shown. One interface, two back-ends: headless (tests,
// screenshots, a machine with no screen) and an SDL2 window for people.
// A display belongs to one thread: the one that made it presents and polls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/session/input.h"

namespace display {

class Display {
  public:
    virtual ~Display() = default;

    // Shows a frame: the whole desktop.
    virtual void present(const gdi::Surface& frame) = 0;
    // Adds the mouse and keyboard events that came since the last call.
    virtual void poll(std::vector<session::InputEvent>& events) = 0;
    // The user asked to close the window.
    [[nodiscard]] virtual bool close_requested() const { return false; }
    [[nodiscard]] virtual bool is_window() const = 0;
    // Whether anyone looks at the display now. One that nobody looks at
    // gets no rounds until its waker is called (someone came, or input).
    [[nodiscard]] virtual bool watched() const { return true; }
    // A display whose input comes from another thread calls `wake` when
    // some came, so that its loop takes it at once rather than at the next
    // period. The loop sets it once, after making the display.
    virtual void set_waker(std::function<void()> wake) { (void)wake; }
};

// A window when one is wanted and can be opened, else headless. Why it is
// headless after all goes to `note`, or to standard error without one.
[[nodiscard]] std::unique_ptr<Display> make_display(bool want_window, std::string* note = nullptr);

}  // namespace display
