#pragma once
// The machine's console: one command a line, from a terminal, a script or
// the command line. Errors say what is wrong in one line and never end the
// machine.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "pc/command_words.h"
#include "pc/stats_series.h"
#include "pc/windows_side.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"

namespace pc {

class Console {
  public:
    Console(pcsys::Machine& machine, const pcsys::ProgramTable& programs, std::ostream& out);
    ~Console();

    // Runs one command line. Returns false once the command was "quit".
    bool execute(std::string_view line);
    // Runs every line of `in`; with a prompt when interactive.
    void run(std::istream& in, bool interactive);

    // The exit code of the last program run, or 0.
    [[nodiscard]] int last_exit_code() const { return last_exit_code_; }
    // Whether the last command failed.
    [[nodiscard]] bool last_failed() const { return last_failed_; }
    // How the last command failed as an exit status: 0 when it did not,
    // the exit code of a program it ran that ended with one, else 1.
    [[nodiscard]] int failure_status() const;

    // One line a command, for --help and "help".
    [[nodiscard]] static std::string help_text();

    pcsys::Machine& machine() { return machine_; }
    const pcsys::ProgramTable& programs() const { return programs_; }
    std::ostream& out() { return out_; }
    void set_exit_code(int code) {
        last_exit_code_ = code;
        ran_program_ = true;
    }
    [[nodiscard]] std::string prompt();

    // The Windows session, once "win" started it.
    [[nodiscard]] WindowsSide* windows() { return windows_.get(); }
    // Starts it; `show` asks for the desktop in a window.
    WindowsSide& start_windows(bool show);
    void stop_windows();
    // Whether "win" shows the desktop in a window (make run) or not (tests).
    void set_show_desktop(bool show) { show_desktop_ = show; }
    // Whether "win" starts the desktop's taskbar (yes unless told).
    void set_start_shell(bool shell) { start_shell_ = shell; }
    [[nodiscard]] bool show_desktop() const { return show_desktop_; }
    // Programs WinExec may start that the console adds (tests).
    using WindowsSetup = std::function<void(session::Session&)>;
    void set_windows_setup(WindowsSetup setup) { windows_setup_ = std::move(setup); }
    // Ends a session that asked to end (as after every command); for the
    // loop that runs while nobody types.
    void check_windows() { finish_windows_requests(); }
    // Asked between commands and by commands that wait or read for long:
    // once it holds, they stop and a script ends (a stop signal).
    void set_stop_check(std::function<bool()> check) { stop_check_ = std::move(check); }
    [[nodiscard]] bool stopping() const { return stop_check_ && stop_check_(); }
    // Runs after every command (what make run keeps up to date).
    void set_after_command(std::function<void()> hook) { after_command_ = std::move(hook); }
    // The console's "reboot": a running Windows session ends first, as
    // ExitWindows ends it, and the machine boots again.
    void reboot();
    // Runs whenever the Windows session has started (the web view's display).
    void set_windows_started(std::function<void(WindowsSide&)> hook) {
        windows_started_ = std::move(hook);
    }

    // The time series of the cache's figures; sampled after every command.
    [[nodiscard]] StatsSeries& stats() { return stats_; }
    void sample_stats();
    // Runs after the machine booted again at the session's request, so that
    // what the launcher started at its start comes back (make run's job).
    void set_after_reboot(std::function<void()> hook) { after_reboot_ = std::move(hook); }

  private:
    pcsys::Machine& machine_;
    const pcsys::ProgramTable& programs_;
    std::ostream& out_;
    int last_exit_code_ = 0;
    bool last_failed_ = false;
    bool ran_program_ = false;  // by the last command
    bool show_desktop_ = false;
    bool start_shell_ = true;
    WindowsSetup windows_setup_;
    std::function<void()> after_command_;
    std::function<bool()> stop_check_;
    std::function<void(WindowsSide&)> windows_started_;
    StatsSeries stats_;
    std::function<void()> after_reboot_;
    std::unique_ptr<WindowsSide> windows_;

    // After each command: a session that asked to end (ExitWindows) ends,
    // and the machine reboots when it asked for that.
    void finish_windows_requests();
    void boot_again();
};

// A command's arguments after its name.
using Args = std::vector<std::string>;

// What a command handler reports: nothing (success), or the error line.
struct CommandError {
    std::string text;
};

struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view help;
    std::function<std::optional<CommandError>(Console&, const Args&)> run;
};

// The commands, by area (each defined in its own file).
[[nodiscard]] std::vector<Command> drive_commands();
[[nodiscard]] std::vector<Command> memory_commands();
[[nodiscard]] std::vector<Command> system_commands();
[[nodiscard]] std::vector<Command> windows_commands();
[[nodiscard]] std::vector<Command> dialog_commands();
[[nodiscard]] std::vector<Command> menu_commands();
[[nodiscard]] std::vector<Command> app_commands();
[[nodiscard]] std::vector<Command> shell_commands();
[[nodiscard]] std::vector<Command> stats_commands();
// "type" once Windows runs: text typed on the keyboard.
std::optional<CommandError> type_keys(Console& console, const Args& args);


}  // namespace pc
