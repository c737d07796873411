#pragma once
// A program's compiled resources and the lookups LoadBitmap, LoadIcon,
// DialogBox, LoadMenu and LoadString make in them. The session's program
// table carries each program's table.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_types.h"

namespace ovira::resources {

struct ResourceTable {
    std::vector<BitmapResource> bitmaps;
    std::vector<IconResource> icons;
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<StringEntry> strings;

    // By name, case-insensitively, or by "#123" for the integer id 123.
    // Null when the table has no such resource.
    [[nodiscard]] const BitmapResource* find_bitmap(std::string_view name) const;
    [[nodiscard]] const IconResource* find_icon(std::string_view name) const;
    [[nodiscard]] const DialogTemplate* find_dialog(std::string_view name) const;
    [[nodiscard]] const MenuTemplate* find_menu(std::string_view name) const;

    // By integer id, as MAKEINTRESOURCE(id) names a resource.
    [[nodiscard]] const BitmapResource* find_bitmap(uint16_t id) const;
    [[nodiscard]] const IconResource* find_icon(uint16_t id) const;
    [[nodiscard]] const DialogTemplate* find_dialog(uint16_t id) const;
    [[nodiscard]] const MenuTemplate* find_menu(uint16_t id) const;

    [[nodiscard]] std::optional<std::string_view> find_string(uint16_t id) const;
};

// The name under which a resource with an integer id is stored: "#123".
[[nodiscard]] std::string integer_resource_name(uint16_t id);

// The integer id a name stands for: 123 for "#123"; nothing for other names.
[[nodiscard]] std::optional<uint16_t> integer_resource_id(std::string_view name);

// Whether two resource names name the same resource: equal ids, or equal
// names regardless of letter case.
[[nodiscard]] bool same_resource_name(std::string_view a, std::string_view b);

// A menu-bar popup whose text begins with a backspace (0x08) stands, with
// the entries after it, at the right end of the bar. Scripts write it "\a"
// (which the resource compiler turns into 0x08, as the compilers of the time
// did) or "\b".
inline constexpr char kRightAlignMark = '\x08';
[[nodiscard]] bool is_right_aligned(const MenuItem& item);
// The text to draw: without the right-align mark.
[[nodiscard]] std::string_view menu_label(const MenuItem& item);

}  // namespace ovira::resources
