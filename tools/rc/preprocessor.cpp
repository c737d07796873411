#include "tools/rc/preprocessor.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/base/text.h"
#include "tools/rc/file_reader.h"

namespace ovira::rc {
namespace {

// Deeper than any sensible script; stops a file that includes itself.
constexpr size_t kMaxIncludeDepth = 32;

std::optional<std::string> read_text(const std::filesystem::path& path, std::string& why) {
    const auto raw = read_whole_file(path, why);
    if (!raw) {
        return std::nullopt;
    }
    // Scripts of the time have CR LF line ends.
    std::string text;
    text.reserve(raw->size());
    for (size_t i = 0; i < raw->size(); ++i) {
        if ((*raw)[i] != '\r' || i + 1 >= raw->size() || (*raw)[i + 1] != '\n') {
            text += (*raw)[i];
        }
    }
    return text;
}

bool is_header(const std::filesystem::path& path) {
    const std::string ext = base::lower(path.extension().string());
    return ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx" || ext == ".c" ||
           ext == ".cc" || ext == ".cpp" || ext == ".cxx";
}

std::filesystem::path identity(const std::filesystem::path& path) {
    std::error_code ignored;
    const auto canonical = std::filesystem::weakly_canonical(path, ignored);
    return canonical.empty() ? std::filesystem::absolute(path, ignored) : canonical;
}

}  // namespace

struct Preprocessor::Frame {
    Frame(std::string_view p, std::filesystem::path id, std::string t, size_t conditionals)
        : path(p),
          identity(std::move(id)),
          text(std::move(t)),
          lexer(text, path),
          header(is_header(identity)),
          conditionals_at_entry(conditionals) {}

    std::string_view path;
    std::filesystem::path identity;
    std::string text;
    Lexer lexer;
    bool header;
    size_t conditionals_at_entry;
};

Preprocessor::Preprocessor(std::vector<std::filesystem::path> include_dirs)
    : include_dirs_(std::move(include_dirs)) {
    macros_.emplace("RC_INVOKED", Macro{"1", {}, false});
}

Preprocessor::~Preprocessor() = default;

std::string_view Preprocessor::intern(std::string text) {
    names_.push_back(std::move(text));
    return names_.back();
}

void Preprocessor::open(const std::filesystem::path& script) {
    end_.pos = {intern(script.string()), 0};
    push_file(script, end_.pos);
}

void Preprocessor::push_file(const std::filesystem::path& path, SourcePos from) {
    if (frames_.size() >= kMaxIncludeDepth) {
        fail(from, "includes nested too deeply");
    }
    std::string why;
    auto text = read_text(path, why);
    if (!text) {
        const std::string because = why.empty() ? "" : ": " + why;
        fail(from, from.line == 0 ? "cannot read the script" + because
                                  : "cannot read '" + path.string() + "'" + because);
    }
    std::error_code ignored;
    files_read_.push_back(std::filesystem::absolute(path, ignored));
    frames_.push_back(std::make_unique<Frame>(intern(path.string()), identity(path),
                                              std::move(*text), conditionals_.size()));
}

const Token& Preprocessor::peek(size_t ahead) {
    fill(ahead + 1);
    return pending_[ahead];
}

Token Preprocessor::next() {
    fill(1);
    Token t = std::move(pending_.front());
    pending_.pop_front();
    return t;
}

void Preprocessor::fill(size_t count) {
    while (pending_.size() < count) {
        if (frames_.empty()) {
            pending_.push_back(end_);
            continue;
        }
        Frame& f = *frames_.back();
        if (f.header || !active()) {
            if (!f.lexer.skip_to_directive()) {
                end_of_file();
                continue;
            }
            const SourcePos pos{f.path, f.lexer.line()};
            directive(pos, f.lexer.directive_line());
            continue;
        }
        Token t = f.lexer.next();
        if (t.kind == TokenKind::directive) {
            directive(t.pos, f.lexer.directive_line());
        } else if (t.kind == TokenKind::end) {
            end_of_file();
        } else {
            std::vector<std::string> expanding;
            std::vector<Token> out;
            expand(t, expanding, out);
            std::move(out.begin(), out.end(), std::back_inserter(pending_));
        }
    }
}

void Preprocessor::end_of_file() {
    const Frame& f = *frames_.back();
    if (conditionals_.size() > f.conditionals_at_entry) {
        fail(conditionals_.back().pos, "#if without #endif");
    }
    if (frames_.size() == 1) {
        int last = f.lexer.line();
        if (!f.text.empty() && f.text.back() == '\n') {
            --last;
        }
        end_.pos = {f.path, std::max(last, 1)};
    }
    frames_.pop_back();
}

void Preprocessor::directive(SourcePos pos, const std::string& line) {
    Lexer words(line, pos.file, pos.line);
    const Token name = words.next();
    if (name.kind == TokenKind::end) {
        return;  // a lone '#'
    }
    const std::string_view d = name.text;
    if (d == "if" || d == "ifdef" || d == "ifndef" || d == "elif" || d == "else" || d == "endif") {
        // Only a condition that may be compiled is read: the lines of a block
        // that is skipped need not be well formed.
        const bool elif_may_open = d == "elif" && !conditionals_.empty() &&
                                   conditionals_.back().parent_active &&
                                   !conditionals_.back().taken;
        std::vector<Token> args;
        if ((d == "if" || d == "ifdef" || d == "ifndef") ? active() : elif_may_open) {
            for (Token t = words.next(); t.kind != TokenKind::end; t = words.next()) {
                args.push_back(std::move(t));
            }
        }
        conditional(pos, d, args);
        return;
    }
    if (!active()) {
        return;
    }
    const std::string_view rest = base::trim(std::string_view(line).substr(words.offset()));
    if (d == "define") {
        define(pos, line, words.offset());
    } else if (d == "undef") {
        const Token macro = words.next();
        if (macro.kind != TokenKind::identifier) {
            fail(pos, "expected a macro name after #undef");
        }
        macros_.erase(macro.text);
    } else if (d == "include") {
        include(pos, rest);
    } else if (d == "pragma") {
        if (words.next().is_keyword("ONCE")) {
            once_.insert(frames_.back()->identity);
        }
    } else if (d == "error") {
        fail(pos, "#error " + std::string(rest));
    } else {
        fail(pos, "unknown directive '#" + std::string(d) + "'");
    }
}

void Preprocessor::define(SourcePos pos, const std::string& line, size_t name_at) {
    Lexer words(std::string_view(line).substr(name_at), pos.file, pos.line);
    const Token name = words.next();
    if (name.kind != TokenKind::identifier) {
        fail(pos, "expected a macro name after #define");
    }
    Macro macro;
    macro.function_like = words.peek_char() == '(';
    macro.body = std::string(base::trim(std::string_view(line).substr(name_at + words.offset())));
    macro.pos = pos;
    macros_.insert_or_assign(name.text, std::move(macro));
}

void Preprocessor::include(SourcePos pos, std::string_view operand) {
    const bool quoted = operand.starts_with('"');
    const size_t close =
        operand.empty() ? std::string_view::npos : operand.find(quoted ? '"' : '>', 1);
    if ((!quoted && !operand.starts_with('<')) || close == std::string_view::npos || close == 1) {
        fail(pos, "expected \"file\" or <file> after #include");
    }
    const std::filesystem::path name(std::string(operand.substr(1, close - 1)));
    std::vector<std::filesystem::path> candidates;
    if (quoted) {
        candidates.push_back(frames_.back()->identity.parent_path() / name);
    }
    for (const auto& dir : include_dirs_) {
        candidates.push_back(dir / name);
    }
    for (const auto& candidate : candidates) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored)) {
            if (!once_.contains(identity(candidate))) {
                push_file(candidate, pos);
            }
            return;
        }
    }
    if (quoted) {
        fail(pos, "cannot open include file '" + name.string() + "'");
    }
}

void Preprocessor::conditional(SourcePos pos, std::string_view d, const std::vector<Token>& args) {
    if (d == "if" || d == "ifdef" || d == "ifndef") {
        Conditional c;
        c.pos = pos;
        c.parent_active = active();
        if (c.parent_active) {
            if (d == "if") {
                c.active = condition(pos, args);
            } else {
                if (args.empty() || args.front().kind != TokenKind::identifier) {
                    fail(pos, "expected a macro name after #" + std::string(d));
                }
                c.active = macros_.contains(args.front().text) == (d == "ifdef");
            }
        } else {
            c.active = false;
        }
        c.taken = c.active || !c.parent_active;
        conditionals_.push_back(c);
        return;
    }
    // #elif, #else and #endif close a conditional of the file they are in.
    if (conditionals_.size() <= frames_.back()->conditionals_at_entry) {
        fail(pos, "#" + std::string(d) + " without #if");
    }
    Conditional& c = conditionals_.back();
    if (d == "endif") {
        conditionals_.pop_back();
        return;
    }
    if (c.seen_else) {
        fail(pos, "#" + std::string(d) + " after #else");
    }
    if (d == "else") {
        c.seen_else = true;
        c.active = !c.taken;
        c.taken = true;
        return;
    }
    c.active = !c.taken && condition(pos, args);
    c.taken = c.taken || c.active;
}

bool Preprocessor::condition(SourcePos pos, const std::vector<Token>& tokens) {
    std::vector<Token> resolved;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::identifier || tokens[i].text != "defined") {
            std::vector<std::string> expanding;
            expand(tokens[i], expanding, resolved);
            continue;
        }
        const bool parenthesised = i + 1 < tokens.size() && tokens[i + 1].is_punct("(");
        const size_t at = i + (parenthesised ? 2 : 1);
        if (at >= tokens.size() || tokens[at].kind != TokenKind::identifier ||
            (parenthesised && (at + 1 >= tokens.size() || !tokens[at + 1].is_punct(")")))) {
            fail(pos, "expected a macro name after 'defined'");
        }
        Token value = tokens[i];
        value.kind = TokenKind::number;
        value.number = macros_.contains(tokens[at].text) ? 1 : 0;
        resolved.push_back(value);
        i = at + (parenthesised ? 1 : 0);
    }
    Token end;
    end.pos = pos;
    SpanCursor cursor(resolved, end);
    // As in C, a name that is not a macro counts as 0.
    const int64_t value = evaluate(cursor, [](const Token&) { return int64_t{0}; });
    if (cursor.peek().kind != TokenKind::end) {
        fail(pos, "unexpected " + describe(cursor.peek()) + " in #if");
    }
    return value != 0;
}

void Preprocessor::expand(const Token& token, std::vector<std::string>& expanding,
                          std::vector<Token>& out) {
    if (token.kind == TokenKind::identifier) {
        const auto found = macros_.find(token.text);
        if (found != macros_.end() &&
            std::find(expanding.begin(), expanding.end(), token.text) == expanding.end()) {
            const Macro& macro = found->second;
            if (macro.function_like) {
                fail(token.pos, "function-like macro '" + token.text +
                                    "' cannot be used in a resource script");
            }
            expanding.push_back(token.text);
            Lexer body(macro.body, macro.pos.file, macro.pos.line);
            for (Token t = body.next(); t.kind != TokenKind::end; t = body.next()) {
                if (t.kind == TokenKind::directive) {
                    fail(macro.pos, "unexpected '#' in the value of '" + token.text + "'");
                }
                t.pos = token.pos;
                expand(t, expanding, out);
            }
            expanding.pop_back();
            return;
        }
    }
    out.push_back(token);
}

}  // namespace ovira::rc
