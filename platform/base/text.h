#pragma once
// Text helpers for names and lines of outside text.
//
// Case is ASCII only: a byte above 0x7F is a character of the code page in
// use, and DOS names, profile keys and resource names compare it as it
// stands, so folding leaves it alone whatever the host's locale.

#include <string>
#include <string_view>
#include <vector>

namespace base {

// Blanks within a line: what profile and resource text skip.
inline constexpr std::string_view kBlanks = " \t";
// Blanks and line ends: what configuration readers strip from a line.
inline constexpr std::string_view kWhitespace = " \t\r\n";

[[nodiscard]] constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

[[nodiscard]] constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] std::string upper(std::string_view text);
[[nodiscard]] std::string lower(std::string_view text);

// Equal but for the case of ASCII letters.
[[nodiscard]] bool iequals(std::string_view a, std::string_view b);
// Negative, zero or positive as `a` sorts before, with or after `b`, each
// byte taken in lower case (so "_" sorts before "a", as list boxes sort).
[[nodiscard]] int icompare(std::string_view a, std::string_view b);

// `text` without the characters of `blanks` at its ends.
[[nodiscard]] std::string_view trim(std::string_view text, std::string_view blanks = kBlanks);
[[nodiscard]] std::string_view trim_start(std::string_view text, std::string_view blanks = kBlanks);
[[nodiscard]] std::string_view trim_end(std::string_view text, std::string_view blanks = kBlanks);

// Words separated by blanks and tabs; none for an empty or all-blank text.
[[nodiscard]] std::vector<std::string_view> split_words(std::string_view text);

// Lines without their LF or CR LF endings (a CR at the very end goes too);
// a last line without an ending counts, an ending at the very end adds no
// empty line.
[[nodiscard]] std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace base
