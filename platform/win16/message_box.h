#pragma once
// The session's own message box: the one that tells of a task that faulted.
// MessageBox itself is declared in user.h with the rest of USER.

#include <optional>
#include <string>
#include <vector>

#include "platform/session/automation.h"
#include "platform/session/baton.h"
#include "platform/win16/types.h"

namespace session {
class Session;
}

namespace win16 {

// The fault box's task: names the program of its command tail in a message
// box with no owner, and ends when it is closed.
int fault_box_main(HINSTANCE instance, HINSTANCE previous, char* program, int16_t show);

// The ids of a message box's statics: the text and the icon.
inline constexpr int16_t kMessageBoxTextId = -1;
inline constexpr int16_t kMessageBoxIconId = 20;

// Whether a window is an open message box. Call with the baton.
[[nodiscard]] bool is_message_box(HWND window);

// The newest open message box (the one that has the input), or 0. Call
// with the baton.
[[nodiscard]] HWND open_message_box();

// The top message box on the screen, if one is open (it is a dialog of the
// dialog class, as other dialogs are). Call without the baton.
[[nodiscard]] std::optional<session::WindowInfo> find_message_box(session::Session& session);

// Lets the session run until a message box is open (with `open` false: until
// none is), for at most `ms`; whether that came. Call without the baton.
bool wait_message_box(session::Session& session, uint32_t ms, bool open = true);

// The buttons of an open message box, for automation: their answers, their
// labels without '&', and where they are on the screen. Empty for a window
// that is no message box. Call with the baton.
struct MessageBoxButton {
    int16_t id;
    std::string label;
    RECT rect;
};
[[nodiscard]] std::vector<MessageBoxButton> message_box_buttons(session::Session& session,
                                                                HWND window)
    OVIRA_REQUIRES(session::the_baton);

// The text an open message box shows, for automation; nothing for a window
// that is no message box. Call with the baton.
[[nodiscard]] std::optional<std::string> message_box_text(HWND window);

// Makes the session show the fault box whenever a task faults.
void show_fault_boxes(session::Session& session);

}  // namespace win16
