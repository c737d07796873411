// The console's "app" command: the background application that reads a
// CD-ROM drive under Windows (disc_app.h).

#include "pc/console.h"
#include "pc/disc_app.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

// Wraps a message as the command's result: execute() prints it after "error: " and marks the
// command as failed, while an empty result means success.
Result fail(std::string text) {
    return CommandError{std::move(text)};
}

// Chooses between three texts: a running reader, one not running that has made no reads, and one
// that stopped after some reads. The failure count is added to whichever was chosen, so errors
// still show once the reader has stopped.
std::string state_line(const AppState& state) {
    std::string line;
    const std::string figures = std::to_string(state.reads) + " reads (" +
                                std::to_string(state.bytes) + " bytes), " +
                                std::to_string(state.new_areas) + " new areas";
    if (state.running) {
        // A count of 0 rounds is shown as round 1, the one in progress.
        line = "app: reading " + describe(state.options) + ": " + figures + ", working set " +
               std::to_string(state.working_set) + " of " +
               std::to_string(state.options.working_set) + ", " + std::to_string(state.files) +
               " files, round " + std::to_string(state.rounds + 1);
        if (!state.last_read.empty()) {
            line += "; last " + state.last_read;
        }
    } else if (state.reads == 0) {
        line = "app: not running (app D: starts it)";
    } else {
        line = "app: ended after " + figures + (state.ended.empty() ? "" : ": " + state.ended);
    }
    if (state.errors != 0) {
        line += "; " + std::to_string(state.errors) + " failed, the last: " + state.last_error;
    }
    return line + "\n";
}

Result app(Console& console, const Args& args) {
    WindowsSide* side = console.windows();
    if (side == nullptr) {
        return fail("the application runs under Windows (start it with win)");
    }
    DiscApp& reader = side->app();
    if (args.empty()) {
        console.out() << state_line(reader.state());
        return {};
    }
    // Only these two spellings stop the reader; "Stop" goes on to the option parser.
    if (args.size() == 1 && (args[0] == "stop" || args[0] == "STOP")) {
        if (!reader.stop()) {
            return fail("the application is not running");
        }
        console.out() << state_line(reader.state());
        return {};
    }
    std::string error;
    const auto options = parse_app_options(args, error);
    if (!options) {
        return fail(error);
    }
    if (!console.machine().drives().is_cdrom(options->drive)) {
        return fail(args[0] + " is not a CD-ROM drive");
    }
    if (const auto refused = reader.start(*options)) {
        return fail(*refused);
    }
    // Read again after the start, so the line shows the options the reader now holds and its file
    // count.
    const AppState state = reader.state();
    console.out() << "app: reading " << describe(state.options) << ", " << state.files
                  << " files\n";
    return {};
}

}  // namespace

std::vector<Command> app_commands() {
    // Static, so the text built here lasts as long as the command list that console.cpp keeps,
    // even where an entry only points to it.
    static const std::string help =
        "read a CD's files in the background under Windows; app alone "
        "shows its state. Options, as set unless given: " +
        describe_defaults();
    return {
        {"app", "app [D: OPTIONS | stop]", help, app},
    };
}

}  // namespace pc
