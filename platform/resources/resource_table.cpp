#include "platform/resources/resource_table.h"

#include <algorithm>

#include "platform/base/text.h"

namespace ovira::resources {
namespace {

template <typename Resource>
const Resource* find_named(const std::vector<Resource>& resources, std::string_view name) {
    const auto found = std::find_if(resources.begin(), resources.end(), [name](const Resource& r) {
        return same_resource_name(r.name, name);
    });
    return found == resources.end() ? nullptr : &*found;
}

}  // namespace

const BitmapResource* ResourceTable::find_bitmap(std::string_view name) const {
    return find_named(bitmaps, name);
}

const IconResource* ResourceTable::find_icon(std::string_view name) const {
    return find_named(icons, name);
}

const DialogTemplate* ResourceTable::find_dialog(std::string_view name) const {
    return find_named(dialogs, name);
}

const MenuTemplate* ResourceTable::find_menu(std::string_view name) const {
    return find_named(menus, name);
}

const BitmapResource* ResourceTable::find_bitmap(uint16_t id) const {
    return find_bitmap(integer_resource_name(id));
}

const IconResource* ResourceTable::find_icon(uint16_t id) const {
    return find_icon(integer_resource_name(id));
}

const DialogTemplate* ResourceTable::find_dialog(uint16_t id) const {
    return find_dialog(integer_resource_name(id));
}

const MenuTemplate* ResourceTable::find_menu(uint16_t id) const {
    return find_menu(integer_resource_name(id));
}

std::optional<std::string_view> ResourceTable::find_string(uint16_t id) const {
    const auto found = std::find_if(strings.begin(), strings.end(),
                                    [id](const StringEntry& s) { return s.id == id; });
    if (found == strings.end()) {
        return std::nullopt;
    }
    return std::string_view(found->text);
}

std::string integer_resource_name(uint16_t id) {
    return "#" + std::to_string(id);
}

std::optional<uint16_t> integer_resource_id(std::string_view name) {
    if (name.size() < 2 || name.front() != '#') {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const char c : name.substr(1)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 0xFFFF) {
            return std::nullopt;
        }
    }
    return static_cast<uint16_t>(value);
}

bool same_resource_name(std::string_view a, std::string_view b) {
    const auto id_a = integer_resource_id(a);
    const auto id_b = integer_resource_id(b);
    if (id_a || id_b) {
        return id_a == id_b;
    }
    return base::iequals(a, b);
}

bool is_right_aligned(const MenuItem& item) {
    return !item.text.empty() && item.text.front() == kRightAlignMark;
}

std::string_view menu_label(const MenuItem& item) {
    std::string_view text = item.text;
    if (is_right_aligned(item)) {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace ovira::resources
