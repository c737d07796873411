#include "pc/line_editor.h"

namespace pc {

namespace {

constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;
constexpr char kCtrlD = 0x04;
constexpr char kCtrlL = 0x0C;
constexpr char kCtrlU = 0x15;
constexpr char kCtrlW = 0x17;
constexpr char kEscape = 0x1B;
constexpr size_t kHistoryLines = 200;

bool continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

LineEditor::Step LineEditor::feed(char byte) {
    if (escape_ == Escape::start) {
        // ESC [ ... and ESC O ... are sequences; anything else ends it.
        escape_ = byte == '[' || byte == 'O' ? Escape::sequence : Escape::none;
        sequence_.clear();
        return {};
    }
    if (escape_ == Escape::sequence) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x40 || code > 0x7E) {
            sequence_ += byte;
            return {};
        }
        escape_ = Escape::none;
        if (sequence_.empty() && byte == 'A') {
            return recall(-1);
        }
        if (sequence_.empty() && byte == 'B') {
            return recall(1);
        }
        return {};
    }
    switch (byte) {
        case '\r':
        case '\n':
            done_ = pending_;
            pending_.clear();
            return {Event::line, "\n"};
        case kBackspace:
        case kDelete: {
            if (pending_.empty()) {
                return {};
            }
            // One character, not one byte, of a UTF-8 text.
            while (!pending_.empty() && continuation(pending_.back())) {
                pending_.pop_back();
            }
            if (!pending_.empty()) {
                pending_.pop_back();
            }
            return {Event::none, "\b \b"};
        }
        case kCtrlU:
            pending_.clear();
            return {Event::redraw, {}};
        case kCtrlW: {
            while (!pending_.empty() && pending_.back() == ' ') {
                pending_.pop_back();
            }
            while (!pending_.empty() && pending_.back() != ' ') {
                pending_.pop_back();
            }
            return {Event::redraw, {}};
        }
        case kCtrlL:
            return {Event::redraw, {}};
        case kCtrlD:
            return pending_.empty() ? Step{Event::end_of_input, "\n"} : Step{};
        case kEscape:
            escape_ = Escape::start;
            return {};
        case '\t':
            pending_ += ' ';
            return {Event::none, " "};
        default:
            break;
    }
    if (static_cast<unsigned char>(byte) < 0x20) {
        return {};
    }
    pending_ += byte;
    return {Event::none, std::string(1, byte)};
}

LineEditor::Step LineEditor::recall(int direction) {
    if (history_.empty()) {
        return {};
    }
    if (direction < 0 && recalled_ > 0) {
        --recalled_;
    } else if (direction > 0 && recalled_ < history_.size()) {
        ++recalled_;
    } else {
        return {};
    }
    pending_ = recalled_ < history_.size() ? history_[recalled_] : std::string();
    return {Event::redraw, {}};
}

std::string LineEditor::take_line() {
    std::string line = std::move(done_);
    done_.clear();
    if (!line.empty() && (history_.empty() || history_.back() != line)) {
        history_.push_back(line);
        if (history_.size() > kHistoryLines) {
            history_.erase(history_.begin());
        }
    }
    recalled_ = history_.size();
    return line;
}

}  // namespace pc
