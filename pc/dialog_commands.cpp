// Console commands for dialogs: press a button, choose an item of a list or
// combo box, read a control and list the active dialog's controls.

#include <cstdlib>

#include "pc/console.h"
#include "platform/base/text.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result fail(std::string text) {
    return CommandError{std::move(text)};
}

Result need_windows(Console& console, WindowsSide*& side) {
    side = console.windows();
    if (side == nullptr) {
        return fail("Windows is not running (start it with win)");
    }
    return {};
}

// A control id: a whole number that fits 16 bits.
std::optional<int16_t> parse_id(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || value < -32768 || value > 32767) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

std::string joined(const Args& args, size_t from) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) {
        text += (i == from ? "" : " ") + args[i];
    }
    return text;
}

Result press(Console& console, const Args& args) {
    if (args.empty()) {
        return fail("usage: press ID|TEXT");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    const std::string wanted = joined(args, 0);
    const session::Outcome done = side->automation().press(wanted);
    return done.ok() ? Result{} : fail(done.error);
}

Result select(Console& console, const Args& args) {
    const auto id = args.size() >= 2 ? parse_id(args[0]) : std::nullopt;
    if (!id) {
        return fail("usage: select ID TEXT");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    const session::Outcome done = side->automation().select(*id, joined(args, 1));
    return done.ok() ? Result{} : fail(done.error);
}

Result text(Console& console, const Args& args) {
    const auto id = args.size() == 1 ? parse_id(args[0]) : std::nullopt;
    if (!id) {
        return fail("usage: text ID");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    std::string description;
    const session::Outcome done = side->automation().text(*id, description);
    if (!done.ok()) {
        return fail(done.error);
    }
    console.out() << description << "\n";
    return {};
}

Result dialog(Console& console, const Args& args) {
    if (!args.empty()) {
        return fail("usage: dialog");
    }
    WindowsSide* side = nullptr;
    if (auto error = need_windows(console, side)) {
        return error;
    }
    std::string description;
    const session::Outcome done = side->automation().dialog(description);
    if (!done.ok()) {
        return fail(done.error);
    }
    console.out() << description;
    return {};
}

}  // namespace

std::vector<Command> dialog_commands() {
    return {
        {"press", "press ID|TEXT", "click a button of the active dialog by its id or text", press},
        {"select", "select ID TEXT", "choose an item of a list or combo box by clicking", select},
        {"text", "text ID", "show a control: class, text, state, check, selection", text},
        {"dialog", "dialog", "show the active dialog's caption and controls", dialog},
    };
}

}  // namespace pc
