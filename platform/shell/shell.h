#pragma once
// The desktop's shell, a part of the session like its other system
// programs: the taskbar (the Start button, a button for every captioned
// top-level window, the clock) with the Start menu and its Run and Shut
// Down dialogs, and the MS-DOS Prompt window.
//
// It runs as tasks of the session ("shell" for the taskbar, "command" for
// each MS-DOS Prompt) and keeps maximised and new windows clear of the
// taskbar through the window manager's work area.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/automation.h"
#include "platform/system/programs.h"
#include "platform/win16/types.h"

namespace session {
class Session;
}

namespace shell {

inline constexpr const char* kTrayClass = "Shell_TrayWnd";
inline constexpr const char* kDosBoxClass = "tty";
inline constexpr int16_t kTaskbarHeight = 28;

struct ShellOptions {
    // What the MS-DOS Prompt runs besides its own commands; none without.
    const pcsys::ProgramTable* dos_programs = nullptr;
    // Where "Ovira Statistics" starts Ovimon, and the help file "Ovira
    // Help" shows.
    std::string monitor_folder = "C:\\OVIRA95";
    std::string ovira_help = "C:\\WINDOWS\\OVIRA95.HLP";
    // The desktop's own help, for the Start menu's "Help".
    std::string windows_help = "C:\\WINDOWS\\WINDOWS.HLP";
    // The time of day at machine time 0, in minutes after midnight; by
    // default the host's local time when the shell starts.
    std::optional<int> minutes_at_boot;
};

// Registers "shell" and "command" with the session and starts the taskbar.
// Call without the baton.
void start_shell(session::Session& session, ShellOptions options);

// The taskbar's buttons, left to right, as a user sees them.
struct TaskbarButton {
    HWND window = 0;
    std::string title;
    bool active = false;  // shown pressed in
    bool minimized = false;
    RECT rect{};  // screen
};
struct TaskbarView {
    HWND tray = 0;
    RECT start{};  // the Start button, screen
    std::vector<TaskbarButton> buttons;
    std::string clock;  // "hh:mm"
    bool menu_open = false;
};
// Nothing when no taskbar runs. Call without the baton.
[[nodiscard]] std::optional<TaskbarView> taskbar(session::Session& session);

// Opens the Start menu with a click on the Start button and walks the
// items of `path` ("Programs/Ovira/Ovira Statistics", '&' may be left out,
// any case) with clicks, choosing the last. Call without the baton.
session::Outcome choose_start_item(session::Automation& automation, session::Session& session,
                                   std::string_view path);

// What an MS-DOS Prompt window has shown since it opened, line by line
// (its screen is the last 25), and the line being typed.
[[nodiscard]] std::optional<std::vector<std::string>> dos_box_lines(session::Session& session,
                                                                    HWND window);

}  // namespace shell
