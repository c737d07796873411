#pragma once
// The console's own line editing on a terminal. The terminal's echo is off
// while the console runs, so that a line printed while someone types (the
// hit rate) can be printed above the line being typed and the line shown
// again whole. It knows the keys a terminal's own line editing knows, and
// a history: Backspace, Ctrl-U (the whole line), Ctrl-W (a word), Ctrl-L
// (show the line again), Up and Down (earlier lines), Enter, and Ctrl-D on
// an empty line (the end of input). Other control keys and escape
// sequences are dropped.

#include <string>
#include <vector>

namespace pc {

class LineEditor {
  public:
    enum class Event { none, line, end_of_input, redraw };

    struct Step {
        Event event = Event::none;
        std::string echo;  // what to write to the terminal for this byte
    };

    // Takes one byte from the terminal.
    Step feed(char byte);
    // The line that Event::line completed; it goes into the history.
    [[nodiscard]] std::string take_line();
    // What has been typed of the current line.
    [[nodiscard]] const std::string& pending() const { return pending_; }

  private:
    enum class Escape { none, start, sequence };

    Step recall(int direction);

    std::string pending_;
    std::string done_;
    std::vector<std::string> history_;
    size_t recalled_ = 0;  // history_.size() while no earlier line is shown
    Escape escape_ = Escape::none;
    std::string sequence_;
};

}  // namespace pc
