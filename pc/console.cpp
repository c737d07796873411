/*
 * Reads command lines, finds each command in one table and runs it, and owns the Windows session
 * that commands may start. After a command has run, execute() first deals with a session that
 * asked to end, then samples the cache statistics and calls the after-command hook. Ending a
 * session for a reboot also boots the machine again, whether the request came from inside Windows
 * or from reboot().
 */
#include "pc/console.h"

#include <iostream>

#include "pc/hit_rate.h"
#include "platform/base/text.h"

namespace pc {

namespace {

// How long the tasks of a session that a reboot ends have to quit.
constexpr uint32_t kEndGraceMs = 2000;

const std::vector<Command>& commands() {
    // Gathered once, at the first use; the order of the groups is the order in which help lists
    // the commands.
    static const std::vector<Command> all = [] {
        std::vector<Command> list;
        for (auto group : {drive_commands(), memory_commands(), system_commands(),
                           windows_commands(), dialog_commands(), menu_commands(), app_commands(),
                           stats_commands(), shell_commands()}) {
            list.insert(list.end(), group.begin(), group.end());
        }
        return list;
    }();
    return all;
}

}  // namespace

Console::Console(pcsys::Machine& machine, const pcsys::ProgramTable& programs, std::ostream& out)
    : machine_(machine), programs_(programs), out_(out) {}

Console::~Console() {
    // Ends the session while the console's other members still exist, as its interrupt callback
    // calls back into the console.
    stop_windows();
}

WindowsSide& Console::start_windows(bool show) {
    // A running session is returned as it is, and `show` then has no effect. For a new one the
    // setup hook runs before the started hook.
    if (!windows_) {
        std::string note;
        windows_ = std::make_unique<WindowsSide>(machine_, show, note, start_shell_, &programs_);
        windows_->session().set_interrupt([this] { return stopping(); });
        if (windows_setup_) {
            windows_setup_(windows_->session());
        }
        if (windows_started_) {
            windows_started_(*windows_);
        }
        if (!note.empty()) {
            out_ << note << "\n";
        }
    }
    return *windows_;
}

void Console::stop_windows() {
    windows_.reset();
}

void Console::finish_windows_requests() {
    if (!windows_) {
        return;
    }
    // Fetched before stop_windows(), which destroys the session that holds it, because the choice
    // to boot again is made afterwards.
    const auto request = windows_->session().end_requested();
    if (request == session::EndRequest::none && !windows_->close_requested()) {
        return;
    }
    stop_windows();
    out_ << "The Windows session has ended.\n";
    if (request == session::EndRequest::reboot) {
        boot_again();
    }
}

void Console::boot_again() {
    machine_.boot();
    for (const auto& message : machine_.boot_messages()) {
        out_ << message << "\n";
    }
    if (after_reboot_) {
        after_reboot_();
    }
}

void Console::reboot() {
    if (!windows_) {
        boot_again();
        return;
    }
    // Every task is told to quit, as ExitWindows tells them, and has a
    // moment to do so before the session goes.
    session::Session& session = windows_->session();
    {
        // The inner block gives the baton back before run() is called below.
        session::BatonGuard guard(session.baton());
        session.request_end(session::EndRequest::reboot);
    }
    // Returns early once no task is left; tasks still running after the grace time go with the
    // session.
    session.run(kEndGraceMs, [&] { return session.running_tasks() == 0; });
    finish_windows_requests();
}

void Console::sample_stats() {
    stats_.sample(machine_.clock().now_ms(), read_cache_figures(machine_));
}

std::string Console::help_text() {
    std::string text = "Commands (one a line; '#' starts a comment):\n";
    for (const Command& command : commands()) {
        std::string usage(command.usage);
        // Pads short usages to 30 columns; the maximum keeps longer ones from being cut off.
        usage.resize(std::max<size_t>(usage.size(), 30), ' ');
        text += "  " + usage + " " + std::string(command.help) + "\n";
    }
    return text;
}

std::string Console::prompt() {
    const auto& shell = machine_.shell();
    return std::string(1, dos::drive_letter(shell.current_drive)) + ":\\" +
           shell.directory[shell.current_drive] + ">";
}

// A non-zero exit code from a program the last command ran wins over the plain 1 for a failed
// command.
int Console::failure_status() const {
    if (ran_program_ && last_exit_code_ != 0) {
        return last_exit_code_;
    }
    return last_failed_ ? 1 : 0;
}

bool Console::execute(std::string_view line) {
    last_failed_ = false;
    ran_program_ = false;
    // Without a '#' the position is npos and substr() keeps the whole line. A blank or comment
    // line succeeds without sampling or hooks.
    const auto hash = line.find('#');
    const auto words = base::split_words(line.substr(0, hash));
    if (words.empty()) {
        return true;
    }
    const std::string name = base::lower(words[0]);
    if (name == "quit" || name == "exit") {
        return false;
    }
    for (const Command& command : commands()) {
        if (command.name == name) {
            const Args args(words.begin() + 1, words.end());
            if (const auto error = command.run(*this, args)) {
                out_ << "error: " << error->text << "\n";
                last_failed_ = true;
            }
            // Comes before the sample and the hook, so both see the machine as it is after a
            // session's end or a reboot.
            finish_windows_requests();
            sample_stats();
            if (after_command_) {
                after_command_();
            }
            out_.flush();
            return true;
        }
    }
    out_ << "error: unknown command '" << words[0] << "' (try help)\n";
    last_failed_ = true;
    return true;
}

void Console::run(std::istream& in, bool interactive) {
    std::string line;
    for (;;) {
        if (interactive) {
            out_ << prompt() << std::flush;
        }
        if (!std::getline(in, line)) {
            if (interactive) {
                out_ << "\n";
            }
            return;
        }
        if (!execute(line) || stopping()) {
            return;
        }
    }
}

}  // namespace pc
