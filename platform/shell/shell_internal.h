#pragma once
// What the shell's parts share: its options, the taskbar's state (read by
// the automation with the baton), its drawing and the Start menu.

#include <string>
#include <vector>

#include "platform/gdi/painter.h"
#include "platform/shell/shell.h"

namespace ovira::resources {
struct ResourceTable;
}

namespace shell_resources {
// The taskbar's resources (the Start menu), compiled from shell.rc.
const ovira::resources::ResourceTable& table();
}  // namespace shell_resources

namespace shell::detail {

// The options start_shell was given.
[[nodiscard]] ShellOptions& options();

// The tasks' entry points.
int shell_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);
int command_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);

// The taskbar as it shows now; touched with the baton only.
struct Tray {
    HWND window = 0;
    std::vector<HWND> windows;     // one button each, in the order they came
    std::vector<gdi::Rect> rects;  // the buttons, in the taskbar's coordinates
    HWND active = 0;               // the button shown pressed in
    HWND last_active = 0;          // the last of the windows that was active
    std::vector<std::string> titles;
    std::vector<bool> minimized;
    std::string clock;
    bool start_pressed = false;
};
[[nodiscard]] Tray& tray();

// Taskbar geometry, in its own coordinates (0, 0 at its top-left).
[[nodiscard]] gdi::Rect start_button_rect();
[[nodiscard]] gdi::Rect clock_rect(const std::string& clock);
[[nodiscard]] std::vector<gdi::Rect> button_rects(size_t count, const std::string& clock);

// Drawing (taskbar_look.cpp).
void draw_taskbar(gdi::Painter& painter, const gdi::Rect& bounds, const Tray& tray);
// The Start menu's banner and icons.
void draw_banner(gdi::Painter& painter, const gdi::Rect& rect);
void draw_menu_icon(gdi::Painter& painter, const gdi::Rect& rect, UINT id, bool popup);

// The Start menu (start_menu.cpp): the loop runs in the taskbar's task and
// returns once the menu has closed; the chosen item comes as WM_COMMAND.
void open_start_menu(HWND tray_window);
void start_menu_command(HWND tray_window, UINT id);

// Start-menu command ids.
inline constexpr UINT kOviraStatistics = 100;
inline constexpr UINT kOviraSetup = 101;
inline constexpr UINT kOviraHelp = 102;
inline constexpr UINT kDosPrompt = 110;
inline constexpr UINT kHelp = 120;
inline constexpr UINT kRun = 121;
inline constexpr UINT kShutDown = 122;

}  // namespace shell::detail
