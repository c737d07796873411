#pragma once
// The words of console commands read as drives and numbers.

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// Parses "D:" or "d" into a drive number.
[[nodiscard]] std::optional<uint8_t> parse_drive(std::string_view text);
// Parses a decimal or 0x-prefixed number.
[[nodiscard]] std::optional<uint32_t> parse_number(std::string_view text);

}  // namespace pc
