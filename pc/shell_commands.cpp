// Console commands of the desktop's shell: choosing Start-menu items and
// looking at the taskbar.

#include <cstdio>

#include "pc/console.h"
#include "platform/shell/shell.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result fail(std::string text) {
    return CommandError{std::move(text)};
}

Result start(Console& console, const Args& args) {
    if (args.empty()) {
        return fail("usage: start PATH (for example: start Programs/Ovira/Ovira Statistics)");
    }
    WindowsSide* side = console.windows();
    if (side == nullptr) {
        return fail("Windows is not running (start it with win)");
    }
    std::string path;
    for (const auto& arg : args) {
        path += (path.empty() ? "" : " ") + arg;
    }
    const auto result = shell::choose_start_item(side->automation(), side->session(), path);
    if (!result.ok()) {
        return fail(result.error);
    }
    return {};
}

Result taskbar(Console& console, const Args& args) {
    if (!args.empty()) {
        return fail("usage: taskbar");
    }
    WindowsSide* side = console.windows();
    if (side == nullptr) {
        return fail("Windows is not running (start it with win)");
    }
    const auto view = shell::taskbar(side->session());
    if (!view) {
        return fail("there is no taskbar (this session runs without the shell)");
    }
    auto& out = console.out();
    out << "Start" << (view->menu_open ? " (menu open)" : "") << "\n";
    for (const auto& button : view->buttons) {
        char line[160];
        std::snprintf(line, sizeof line, "%04X  %-30s%s%s\n", button.window,
                      ("\"" + button.title + "\"").c_str(), button.active ? " active" : "",
                      button.minimized ? " minimized" : "");
        out << line;
    }
    out << "clock " << view->clock << "\n";
    return {};
}

}  // namespace

std::vector<Command> shell_commands() {
    return {
        {"start", "start PATH",
         "choose a Start-menu item by its text path with clicks (Programs/MS-DOS Prompt)", start},
        {"taskbar", "taskbar", "list the taskbar's buttons, the active one and the clock", taskbar},
    };
}

}  // namespace pc
