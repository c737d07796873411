/*
 * Turns command words into values, giving nothing unless the whole word fits.
 */
#include "pc/command_words.h"

#include <cctype>
#include <charconv>

namespace pc {

std::optional<uint8_t> parse_drive(std::string_view text) {
    // The colon is optional: "D:" and "d" both give 3.
    if (text.size() == 2 && text[1] == ':') {
        text.remove_suffix(1);
    }
    if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[0])) - 'A');
}

std::optional<uint32_t> parse_number(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Trailing characters and values over 32 bits are refused; "0x" alone stays decimal and fails
    // at the x.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace pc
