#pragma once
// The desktop as the display shows it: one framebuffer composed from the
// teal desktop, the icons of minimised windows and the surfaces of the
// visible top-level windows, bottom to top, with the outline of a window
// being dragged over everything.
//
// Composing is skipped while nothing on the screen changed: the session's
// screen generation says when something did.

#include <cstdint>
#include <optional>

#include "platform/gdi/surface.h"
#include "platform/session/baton.h"
#include "platform/wintypes/types.h"

namespace session {

class Session;

class Compositor {
  public:
    explicit Compositor(Session& session);

    // Composes again if anything on the screen changed since the last time;
    // returns whether it did.
    bool update() OVIRA_REQUIRES(the_baton);
    // Whether the frame shows the screen as it is now; asked without the
    // baton, so that a display at rest need not take it.
    [[nodiscard]] bool current() const;
    // Composes now.
    void compose() OVIRA_REQUIRES(the_baton);
    [[nodiscard]] const gdi::Surface& frame() const { return frame_; }

  private:
    void draw_icon(HWND window) OVIRA_REQUIRES(the_baton);
    void blit_window(HWND window) OVIRA_REQUIRES(the_baton);
    void draw_outline(const gdi::Rect& outline, int thickness);

    Session& session_;
    gdi::Surface desktop_;  // the empty desktop, copied in first: faster than filling
    gdi::Surface frame_;
    std::optional<uint64_t> composed_generation_;
};

}  // namespace session
