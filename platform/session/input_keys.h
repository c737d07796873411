#pragma once
// The US keyboard: which character a key gives with Shift and Ctrl, which
// key types a character, the keys' scan codes, and the names the automation
// and the console give keys ("ENTER", "SHIFT+TAB", "ALT+F", "F1").

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/wintypes/types.h"

namespace session {

struct KeyStroke {
    WPARAM key = 0;      // virtual-key code
    BYTE modifiers = 0;  // kModifierShift | kModifierControl | kModifierAlt

    friend constexpr bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The character TranslateMessage makes of a key, or 0 when it makes none.
// Alt does not change the character (it makes WM_SYSCHAR); Ctrl with a
// letter gives its control code.
[[nodiscard]] char character_of_key(WPARAM key, BYTE modifiers);

// The key (and Shift) that types a character, or nothing for a character
// no key of the keyboard gives.
[[nodiscard]] std::optional<KeyStroke> key_for_character(char character);

// The key messages' lParam bits 16 to 24: the scan code and, for the grey
// keys, the extended-key bit.
[[nodiscard]] uint32_t scan_bits(WPARAM key);

// A key name in upper case with any of the modifiers SHIFT+, CTRL+, ALT+
// before it. A letter or digit counts only with a modifier: alone it is text.
[[nodiscard]] std::optional<KeyStroke> parse_key_name(std::string_view name);

}  // namespace session
