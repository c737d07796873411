#pragma once
// The console on standard input, for as long as the machine runs: commands
// line by line, a tick every few hundred milliseconds of real time in
// between (what make run keeps up to date), and the stop signals. On a
// terminal the console edits the line itself (line_editor.h), so that a
// line printed meanwhile leaves the line being typed whole.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "pc/console.h"
#include "pc/line_editor.h"
#include "pc/stop_signals.h"

namespace pc {

struct LoopOptions {
    // Standard input is a terminal: a prompt, and Ctrl-D or the end of
    // input ends the loop.
    bool interactive = false;
    // The console edits the line (both standard input and output are a
    // terminal).
    bool edit = false;
    // After the end of input that is not a terminal, run on until a signal.
    bool stay = false;
    int tick_ms = 250;
};

enum class LoopEnd { quit, end_of_input, signal };

class InputLoop {
  public:
    InputLoop(Console& console, int input_fd, std::ostream& out, const StopSignals& signals)
        : console_(console), input_fd_(input_fd), out_(out), signals_(signals) {}

    // Prints a line of its own, above the line being typed.
    void print_line(const std::string& text);

    // Runs until quit, the end of input or a signal (signal() says which).
    LoopEnd run(const LoopOptions& options, const std::function<void()>& tick);
    [[nodiscard]] int signal() const { return signal_; }

  private:
    std::optional<LoopEnd> take_bytes(const char* bytes, size_t count);
    bool execute(const std::string& line);
    void show_prompt();
    void redraw();

    Console& console_;
    int input_fd_;
    std::ostream& out_;
    const StopSignals& signals_;
    LoopOptions options_;
    LineEditor editor_;
    std::string partial_;  // a line not yet ended, without a terminal
    bool prompt_shown_ = false;
    int signal_ = 0;
};

}  // namespace pc
