#include "tools/rc/lexer.h"

#include <array>
#include <cstdio>

#include "platform/base/text.h"

namespace ovira::rc {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_ident_start(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_ident_char(char c) {
    return is_ident_start(c) || is_digit(c);
}

int hex_value(char c) {
    if (is_digit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

constexpr std::array<std::string_view, 8> kTwoCharOperators = {
    "||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
constexpr std::string_view kOneCharOperators = ",|&+-*/%(){}~!<>^?:;=.[]";

}  // namespace

bool Token::is_keyword(std::string_view upper_keyword) const {
    return kind == TokenKind::identifier && base::iequals(text, upper_keyword);
}

std::string describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::end:
            return "end of file";
        case TokenKind::directive:
            return "'#'";
        case TokenKind::string:
            return "a string";
        case TokenKind::number:
        case TokenKind::identifier:
        case TokenKind::punct:
            break;
    }
    return "'" + token.text + "'";
}

Lexer::Lexer(std::string_view text, std::string_view file, int first_line)
    : text_(text), file_(file), line_(first_line) {}

char Lexer::peek_char() const {
    return at(pos_);
}

bool Lexer::skip_space() {
    bool crossed_line = false;
    for (;;) {
        const char c = at(pos_);
        if (is_blank(c)) {
            ++pos_;
        } else if (c == '\n') {
            ++pos_;
            ++line_;
            crossed_line = true;
        } else if (c == '\\' && at(pos_ + 1) == '\n') {
            pos_ += 2;
            ++line_;
        } else if (c == '/' && at(pos_ + 1) == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') {
                ++pos_;
            }
        } else if (c == '/' && at(pos_ + 1) == '*') {
            skip_block_comment();
        } else {
            return crossed_line;
        }
    }
}

void Lexer::skip_block_comment() {
    const SourcePos start = here();
    pos_ += 2;
    for (;;) {
        if (pos_ >= text_.size()) {
            fail(start, "unterminated comment");
        }
        if (text_[pos_] == '*' && at(pos_ + 1) == '/') {
            pos_ += 2;
            return;
        }
        if (text_[pos_] == '\n') {
            ++line_;
        }
        ++pos_;
    }
}

Token Lexer::next() {
    if (skip_space()) {
        at_line_start_ = true;
    }
    const bool line_start = at_line_start_;
    at_line_start_ = false;
    Token token;
    token.pos = here();
    token.space_before = pos_ > 0 && (is_blank(at(pos_ - 1)) || at(pos_ - 1) == '\n');
    const char c = at(pos_);
    if (pos_ >= text_.size()) {
        token.kind = TokenKind::end;
        return token;
    }
    if (c == '#' && line_start) {
        ++pos_;
        token.kind = TokenKind::directive;
        token.text = "#";
        return token;
    }
    if (c == '"' || ((c == 'L' || c == 'l') && at(pos_ + 1) == '"')) {
        if (c != '"') {
            ++pos_;
        }
        return lex_string(token.pos);
    }
    if (is_digit(c)) {
        return lex_number(token.pos);
    }
    if (is_ident_start(c)) {
        const size_t start = pos_;
        while (is_ident_char(at(pos_))) {
            ++pos_;
        }
        token.kind = TokenKind::identifier;
        token.text = std::string(text_.substr(start, pos_ - start));
        return token;
    }
    token.kind = TokenKind::punct;
    for (const std::string_view op : kTwoCharOperators) {
        if (text_.substr(pos_, 2) == op) {
            pos_ += 2;
            token.text = std::string(op);
            return token;
        }
    }
    if (kOneCharOperators.find(c) != std::string_view::npos) {
        ++pos_;
        token.text = std::string(1, c);
        return token;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
        fail(token.pos, std::string("unexpected character '") + c + "'");
    }
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "%02X", byte);
    fail(token.pos, std::string("unexpected byte 0x") + hex.data());
}

Token Lexer::lex_number(SourcePos start) {
    Token token;
    token.kind = TokenKind::number;
    token.pos = start;
    const size_t first = pos_;
    uint64_t value = 0;
    bool any_digit = false;
    // A leading zero does not make a number octal: the scripts' numbers
    // are decimal unless written with 0x.
    if (at(pos_) == '0' && (at(pos_ + 1) == 'x' || at(pos_ + 1) == 'X')) {
        pos_ += 2;
        while (hex_value(at(pos_)) >= 0) {
            value = value * 16 + static_cast<uint64_t>(hex_value(at(pos_)));
            any_digit = true;
            ++pos_;
            if (value > 0xFFFFFFFF) {
                break;
            }
        }
    } else {
        while (is_digit(at(pos_))) {
            value = value * 10 + static_cast<uint64_t>(at(pos_) - '0');
            any_digit = true;
            ++pos_;
            if (value > 0xFFFFFFFF) {
                break;
            }
        }
    }
    while (at(pos_) == 'L' || at(pos_) == 'l' || at(pos_) == 'U' || at(pos_) == 'u') {
        ++pos_;
    }
    while (is_ident_char(at(pos_))) {
        any_digit = false;
        ++pos_;
    }
    token.text = std::string(text_.substr(first, pos_ - first));
    if (value > 0xFFFFFFFF) {
        fail(start, "number '" + token.text + "' does not fit in 32 bits");
    }
    if (!any_digit) {
        fail(start, "bad number '" + token.text + "'");
    }
    token.number = static_cast<int64_t>(value);
    return token;
}

Token Lexer::lex_string(SourcePos start) {
    Token token;
    token.kind = TokenKind::string;
    token.pos = start;
    ++pos_;  // the opening quote
    for (;;) {
        if (pos_ >= text_.size() || text_[pos_] == '\n') {
            fail(start, "unterminated string");
        }
        const char c = text_[pos_++];
        if (c == '"') {
            // A doubled quote stands for one quote inside the string.
            if (at(pos_) == '"') {
                token.text += '"';
                ++pos_;
                continue;
            }
            return token;
        }
        if (c == '\r' && at(pos_) == '\n') {
            continue;
        }
        if (c == '\\') {
            decode_escape(token.text, start);
            continue;
        }
        token.text += c;
    }
}

void Lexer::decode_escape(std::string& out, SourcePos start) {
    const char c = at(pos_);
    if (pos_ >= text_.size() || c == '\n' || c == '\r') {
        fail(start, "unterminated string");
    }
    ++pos_;
    switch (c) {
        case 'n':
            out += '\n';
            return;
        case 't':
            out += '\t';
            return;
        case 'r':
            out += '\r';
            return;
        case 'f':
            out += '\f';
            return;
        case 'v':
            out += '\v';
            return;
        // "\a" is the resource compilers' way of writing the backspace that
        // right-aligns menu text, not the bell of C; "\b" is the same byte.
        case 'a':
        case 'b':
            out += '\x08';
            return;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += c;
            return;
        default:
            break;
    }
    int value = -1;
    if (c == 'x' || c == 'X') {
        // Two hex digits at most: a string holds bytes.
        value = 0;
        int digits = 0;
        while (digits < 2 && hex_value(at(pos_)) >= 0) {
            value = value * 16 + hex_value(at(pos_++));
            ++digits;
        }
        if (digits == 0) {
            fail(here(), "\\x without hex digits in a string");
        }
    } else if (c >= '0' && c <= '7') {
        value = c - '0';
        for (int digits = 1; digits < 3 && at(pos_) >= '0' && at(pos_) <= '7'; ++digits) {
            value = value * 8 + (at(pos_++) - '0');
        }
        if (value > 0xFF) {
            fail(here(), "octal escape above \\377 in a string");
        }
    } else {
        fail(here(),
             std::string("unknown escape '\\") + c + "' in a string (write \\\\ for a backslash)");
    }
    if (value == 0) {
        fail(here(), "a string cannot hold a NUL character");
    }
    out += static_cast<char>(value);
}

std::string Lexer::directive_line() {
    std::string line;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++pos_;
            ++line_;
            break;
        }
        if (c == '\\' && at(pos_ + 1) == '\n') {
            pos_ += 2;
            ++line_;
            line += ' ';
        } else if (c == '/' && at(pos_ + 1) == '/') {
            while (pos_ < text_.size() && text_[pos_] != '\n') {
                ++pos_;
            }
        } else if (c == '/' && at(pos_ + 1) == '*') {
            skip_block_comment();
            line += ' ';
        } else if (c == '"' || c == '\'') {
            const size_t start = pos_;
            skip_literal();
            line += text_.substr(start, pos_ - start);
        } else {
            line += c;
            ++pos_;
        }
    }
    at_line_start_ = true;
    return line;
}

void Lexer::skip_literal() {
    const char quote = text_[pos_++];
    while (pos_ < text_.size() && text_[pos_] != '\n') {
        const char c = text_[pos_++];
        if (c == '\\' && pos_ < text_.size() && text_[pos_] != '\n') {
            ++pos_;
        } else if (c == quote) {
            return;
        }
    }
}

bool Lexer::skip_to_directive() {
    while (pos_ < text_.size()) {
        // Blanks and comments before the first character of a line.
        while (is_blank(at(pos_)) || (at(pos_) == '/' && at(pos_ + 1) == '*')) {
            if (is_blank(at(pos_))) {
                ++pos_;
            } else {
                skip_block_comment();
            }
        }
        if (at(pos_) == '#') {
            ++pos_;
            return true;
        }
        // The rest of the line, which may open a comment over several lines.
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            const char c = text_[pos_];
            if (c == '"' || c == '\'') {
                skip_literal();
            } else if (c == '/' && at(pos_ + 1) == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == '/' && at(pos_ + 1) == '*') {
                skip_block_comment();
            } else if (c == '\\' && at(pos_ + 1) == '\n') {
                pos_ += 2;
                ++line_;
            } else {
                ++pos_;
            }
        }
        if (pos_ < text_.size()) {
            ++pos_;
            ++line_;
        }
    }
    at_line_start_ = true;
    return false;
}

}  // namespace ovira::rc
