// Console commands that run programs and steer the machine as a whole.

#include "pc/console.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result fail(std::string text) { return CommandError{std::move(text)}; }

Result run(Console& console, const Args& args) {
    if (args.empty()) {
        return fail("usage: run PROGRAM ARGS");
    }
    if (WindowsSide* side = console.windows(); side != nullptr && side->session().has_program(args[0])) {
        std::string command_line;
        for (const auto& arg : args) {
            command_line += (command_line.empty() ? "" : " ") + arg;
        }
        UINT result = 0;
        {
            session::BatonGuard guard(side->session().baton());
            result = side->session().start(command_line, SW_SHOWNORMAL, console.machine().shell());
        }
        if (result < 32) {
            return fail("Windows could not start " + args[0] + " (error " + std::to_string(result) + ")");
        }
        return {};
    }
    const pcsys::DosMain entry = console.programs().find(args[0]);
    if (entry == nullptr) {
        std::string known;
        for (const auto& name : console.programs().names()) {
            known += " " + name;
        }
        return fail("no program '" + args[0] + "' (programs:" + known + ")");
    }
    auto& out = console.out();
    const auto result = pcsys::run_dos_program(
        console.machine(), entry, args[0], Args(args.begin() + 1, args.end()),
        [&out](std::string_view text) { out << text << std::flush; });
    console.set_exit_code(result.exit_code);
    if (result.faulted) {
        return fail(args[0] + " ended by a fault: " + result.fault);
    }
    return {};
}

Result clock(Console& console, const Args& args) {
    auto& clock = console.machine().clock();
    if (args.empty()) {
        console.out() << "machine time " << clock.now_ms() << " ms ("
                      << (clock.is_virtual() ? "virtual" : "real") << " clock)\n";
        return {};
    }
    if (args.size() != 2 || args[0] != "advance") {
        return fail("usage: clock [advance MS]");
    }
    const std::optional<uint32_t> ms = parse_number(args[1]);
    if (!ms) {
        return fail("usage: clock [advance MS]");
    }
    if (!clock.is_virtual()) {
        return fail("the real clock cannot be advanced (start with --virtual-clock)");
    }
    if (WindowsSide* side = console.windows()) {
        // The session's timers fire as the time passes.
        side->session().run(*ms);
    } else {
        clock.pass_ms(*ms);
    }
    console.out() << "machine time " << clock.now_ms() << " ms\n";
    return {};
}

Result reboot(Console& console, const Args&) {
    console.reboot();
    return {};
}

Result help(Console& console, const Args&) {
    console.out() << Console::help_text();
    return {};
}

}  // namespace

std::vector<Command> system_commands() {
    return {
        {"run", "run PROGRAM ARGS", "run a DOS program of the machine", run},
        {"clock", "clock [advance MS]", "show the machine time, or move the virtual clock on",
         clock},
        {"reboot", "reboot",
         "end the Windows session and start the machine again from CONFIG.SYS", reboot},
        {"help", "help", "list the commands", help},
        {"quit", "quit", "shut the machine down", nullptr},
    };
}

}  // namespace pc
