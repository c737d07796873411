// Console commands of the Windows session: starting it, looking at its
// windows and driving them with mouse and keyboard input.

#include <cstdio>

#include "pc/console.h"
#include "platform/base/text.h"
#include "platform/win16/message_box.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result fail(std::string text) {
    return CommandError{std::move(text)};
}

constexpr uint32_t kDefaultWaitMs = 5000;

Result need_windows(Console& console, WindowsSide*& side) {
    side = console.windows();
    if (side == nullptr) {
        return fail("Windows is not running (start it with win)");
    }
    return {};
}

Result outcome(const session::Outcome& result) {
    if (!result.ok()) {
        return fail(result.error);
    }
    return {};
}

Result win(Console& console, const Args& args) {
    if (!args.empty()) {
        return fail("usage: win");
    }
    if (console.windows() != nullptr) {
        return fail("Windows is running already");
    }
    const WindowsSide& side = console.start_windows(console.show_desktop());
    console.out() << "Windows started"
                  << (console.machine().setting("windows", "95") == "3.1" ? " (3.1)" : " (95)")
                  << (side.shown() ? ", desktop shown in a window" : ", headless") << "\n";
    return {};
}

Result windows(Console& console, const Args&) {
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    for (const auto& w : side->automation().list_windows()) {
        char line[200];
        std::snprintf(line, sizeof line, "%04X  %-14s %-24s %-8s (%d,%d)-(%d,%d)%s%s\n", w.handle,
                      w.class_name.c_str(), ("\"" + w.title + "\"").c_str(), w.program.c_str(),
                      w.rect.left, w.rect.top, w.rect.right, w.rect.bottom,
                      w.visible ? "" : " hidden", w.minimized ? " minimized" : "");
        console.out() << line;
    }
    return {};
}

Result wait_for(Console& console, const Args& args, bool gone) {
    if (args.empty() || args.size() > 2) {
        return fail(gone ? "usage: wait-gone CLASS [MS]" : "usage: wait-window CLASS [MS]");
    }
    const auto ms =
        args.size() == 2 ? parse_number(args[1]) : std::optional<uint32_t>(kDefaultWaitMs);
    if (!ms) {
        return fail("'" + args[1] + "' is not a time in milliseconds");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    // '#' starts a comment, so the dialog class is written without it; a
    // message box is a dialog too, and "MessageBox" waits for one alone.
    if (base::iequals(args[0], "MessageBox")) {
        if (win16::wait_message_box(side->session(), *ms, !gone)) {
            return {};
        }
        return fail(gone ? "a message box is still there after " + std::to_string(*ms) + " ms"
                         : "no message box after " + std::to_string(*ms) + " ms");
    }
    const std::string class_name = args[0] == "32770" ? "#32770" : args[0];
    return outcome(gone ? side->automation().wait_gone(class_name, *ms)
                        : side->automation().wait_window(class_name, *ms));
}

// A stop signal ends a wait early; it says so rather than that the window
// did not come.
Result wait(Console& console, const Args& args, bool gone) {
    Result result = wait_for(console, args, gone);
    if (console.stopping()) {
        return fail("stopped");
    }
    return result;
}

Result click(Console& console, const Args& args) {
    const auto x = args.size() == 2 ? parse_number(args[0]) : std::nullopt;
    const auto y = args.size() == 2 ? parse_number(args[1]) : std::nullopt;
    if (!x || !y) {
        return fail("usage: click X Y (screen pixels)");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    return outcome(side->automation().click({static_cast<int>(*x), static_cast<int>(*y)}));
}

std::string joined(const Args& args) {
    std::string text;
    for (const auto& arg : args) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

Result key(Console& console, const Args& args) {
    if (args.empty()) {
        return fail("usage: key KEYS (for example: key ENTER, key ALT+F, key SHIFT+TAB)");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    return outcome(side->automation().key(joined(args), true));
}

}  // namespace

// At the DOS prompt "type" prints a file; once Windows runs, the keyboard
// belongs to Windows and "type" types on it.
std::optional<CommandError> type_keys(Console& console, const Args& args) {
    if (args.empty()) {
        return fail("usage: type TEXT");
    }
    return outcome(console.windows()->automation().type(joined(args)));
}

namespace {

Result screenshot(Console& console, const Args& args) {
    if (args.size() != 1) {
        return fail("usage: screenshot FILE.png");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    if (auto error = outcome(side->automation().screenshot(args[0]))) {
        return error;
    }
    console.out() << "wrote " << args[0] << "\n";
    return {};
}

}  // namespace

std::vector<Command> windows_commands() {
    return {
        {"win", "win", "start the Windows 95 session", win},
        {"windows", "windows", "list the top-level windows: class, title, program, place", windows},
        {"wait-window", "wait-window CLASS [MS]",
         "let time run until a window of CLASS exists (32770: a dialog, MessageBox: a message "
         "box)",
         [](Console& c, const Args& a) { return wait(c, a, false); }},
        {"wait-gone", "wait-gone CLASS [MS]", "let time run until no window of CLASS exists",
         [](Console& c, const Args& a) { return wait(c, a, true); }},
        {"click", "click X Y", "click the mouse at a point of the screen", click},
        {"key", "key KEYS", "press keys: ENTER, ESCAPE, TAB, SHIFT+TAB, ALT+F, F1, LEFT ...", key},
        {"screenshot", "screenshot FILE.png", "write the desktop as a PNG file", screenshot},
    };
}

}  // namespace pc
