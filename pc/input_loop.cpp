/*
 * Waits in one poll for stop signals, input and the tick's timeout, and turns input bytes into
 * console commands. Bytes go through the line editor on an edited terminal, or else collect in
 * partial_ until a newline. Both ways end in execute, whose false answer means quit and travels up
 * through take_bytes to run. prompt_shown_ records whether a prompt is on the screen, which
 * print_line needs to place its text.
 */
#include "pc/input_loop.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

namespace pc {

namespace {

// The terminal without its own echo and line editing while the console
// runs; signals (Ctrl-C) stay, suspending (Ctrl-Z) does not, as nothing
// would put the terminal back after it.
class RawTerminal {
  public:
    explicit RawTerminal(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) != 0) {
            // Not a terminal, or no longer one: -1 tells the destructor that there are no saved
            // settings to put back.
            fd_ = -1;
            return;
        }
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // A read returns as soon as one byte is there, with no timer.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        tcsetattr(fd_, TCSANOW, &raw);
    }
    ~RawTerminal() {
        if (fd_ >= 0) {
            tcsetattr(fd_, TCSANOW, &saved_);
        }
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

  private:
    int fd_;
    termios saved_{};
};

}  // namespace

void InputLoop::show_prompt() {
    if (options_.interactive) {
        out_ << console_.prompt() << editor_.pending() << std::flush;
        prompt_shown_ = true;
    }
}

// Goes back to the first column and clears to the end of the line before the prompt and the
// pending text are written again.
void InputLoop::redraw() {
    out_ << "\r\033[K";
    show_prompt();
}

void InputLoop::print_line(const std::string& text) {
    if (prompt_shown_ && options_.edit) {
        out_ << "\r\033[K" << text << "\n";
        show_prompt();
        return;
    }
    if (prompt_shown_) {
        // The terminal echoes what is typed itself: the line goes below it.
        out_ << "\n" << text << "\n";
        show_prompt();
        return;
    }
    out_ << text << "\n" << std::flush;
}

bool InputLoop::execute(const std::string& line) {
    // Cleared before the command runs, so that lines printed meanwhile are not placed around a
    // prompt that is already used up.
    prompt_shown_ = false;
    if (!console_.execute(line)) {
        return false;
    }
    show_prompt();
    return true;
}

// How the loop ends, once a command was quit or Ctrl-D pressed.
std::optional<LoopEnd> InputLoop::take_bytes(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!options_.edit) {
            if (bytes[i] != '\n') {
                partial_ += bytes[i];
                continue;
            }
            // The line is taken out and partial_ emptied before the command runs, as a moved-from
            // string has no defined content.
            std::string line = std::move(partial_);
            partial_.clear();
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!execute(line)) {
                return LoopEnd::quit;
            }
            continue;
        }
        const LineEditor::Step step = editor_.feed(bytes[i]);
        out_ << step.echo;
        switch (step.event) {
            case LineEditor::Event::line:
                if (!execute(editor_.take_line())) {
                    return LoopEnd::quit;
                }
                break;
            case LineEditor::Event::end_of_input:
                out_ << std::flush;
                return LoopEnd::end_of_input;
            case LineEditor::Event::redraw:
                redraw();
                break;
            case LineEditor::Event::none:
                break;
        }
    }
    out_ << std::flush;
    return std::nullopt;
}

LoopEnd InputLoop::run(const LoopOptions& options, const std::function<void()>& tick) {
    options_ = options;
    std::optional<RawTerminal> raw;
    if (options_.edit) {
        raw.emplace(input_fd_);
    }
    show_prompt();
    bool input_open = true;
    for (;;) {
        // The signal descriptor comes first, so that a count of 1 leaves out a closed input, which
        // would otherwise report ready at once every time and keep the loop spinning. poll skips a
        // negative descriptor: a loop made with -1 lives on signals and ticks.
        pollfd fds[2] = {{signals_.fd(), POLLIN, 0}, {input_fd_, POLLIN, 0}};
        const nfds_t count = input_open ? 2 : 1;
        const int ready = poll(fds, count, options_.tick_ms);
        if (ready < 0 && errno != EINTR) {
            input_open = false;
        }
        // Looked at before the input, so a stop wins over commands that are waiting.
        if (const auto number = signals_.received()) {
            signal_ = *number;
            if (prompt_shown_) {
                out_ << "\n" << std::flush;
            }
            return LoopEnd::signal;
        }
        // A hang-up or an error also leads to the read, whose result tells the end of input from a
        // passing interruption.
        if (input_open && ready > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char buffer[4096];
            const ssize_t got = read(input_fd_, buffer, sizeof buffer);
            if (got > 0) {
                if (const auto end = take_bytes(buffer, static_cast<size_t>(got))) {
                    return *end;
                }
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                // The end of input; a last line without its newline counts.
                input_open = false;
                if (!partial_.empty()) {
                    const std::string line = std::move(partial_);
                    partial_.clear();
                    if (!execute(line)) {
                        return LoopEnd::quit;
                    }
                }
                // Only input that is not a terminal, with stay set, goes on from here without
                // input.
                if (options_.interactive || !options_.stay) {
                    if (prompt_shown_) {
                        out_ << "\n" << std::flush;
                    }
                    return LoopEnd::end_of_input;
                }
            }
        }
        // Runs after input as well as after a timeout, so it can come more often than tick_ms.
        if (tick) {
            tick();
        }
    }
}

}  // namespace pc
