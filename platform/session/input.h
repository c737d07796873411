#pragma once
// The one input path of the session: the display's window and the
// automation both hand their mouse and keyboard events to deliver_input,
// which routes them as 16-bit Windows does. A press activates the window
// under the mouse and brings it to the top; the caption drags it, its
// buttons close, minimise, maximise and restore it; the client area gets
// mouse messages in client coordinates; keys go to the focus window. The
// messages go to the owning task's input queue.

#include <cstdint>

#include "platform/gdi/geometry.h"
#include "platform/session/baton.h"
#include "platform/wintypes/types.h"

namespace session {

class Session;

enum class MouseButton : uint8_t { left, right, middle };

struct InputEvent {
    enum class Kind : uint8_t { mouse_move, button_down, button_up, key_down, key_up, character };

    Kind kind = Kind::mouse_move;
    gdi::Point at;  // mouse events: where, on the screen
    MouseButton button = MouseButton::left;
    // A press: 2 for the second press of a double click. The source counts
    // (the display's window system, or the automation), so that a click's
    // meaning never depends on how fast a test runs.
    int clicks = 1;
    WPARAM key = 0;      // key events: the virtual-key code
    BYTE modifiers = 0;  // key events: kModifierShift | kModifierControl | kModifierAlt
    char character = 0;  // character events: the ANSI character typed

    [[nodiscard]] static InputEvent mouse_move(gdi::Point at);
    [[nodiscard]] static InputEvent press(gdi::Point at, MouseButton button = MouseButton::left,
                                          int clicks = 1);
    [[nodiscard]] static InputEvent release(gdi::Point at, MouseButton button = MouseButton::left);
    [[nodiscard]] static InputEvent key_down(WPARAM key, BYTE modifiers = 0);
    [[nodiscard]] static InputEvent key_up(WPARAM key, BYTE modifiers = 0);
    // A character is typed with the key (and Shift) that gives it; one that
    // no key gives comes as WM_CHAR alone.
    [[nodiscard]] static InputEvent typed(char character);
};

// Routes one event.
void deliver_input(Session& session, const InputEvent& event) OVIRA_REQUIRES(the_baton);

}  // namespace session
