#include "platform/win16/menu_automation.h"

#include <charconv>
#include <vector>

#include "platform/base/text.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/menu_objects.h"

namespace win16::menus {

namespace {

// A label as a user reads it: no '&', no right-align mark, no shortcut text.
std::string plain(const Item& item) {
    std::string text;
    for (const char c : label(item)) {
        if (c == '\t') {
            break;
        }
        if (c != '&') {
            text.push_back(c);
        }
    }
    return text;
}

std::string plain(std::string_view words) {
    std::string text;
    for (const char c : words) {
        if (c != '&') {
            text.push_back(c);
        }
    }
    return text;
}

// The positions from the bar down to the item, or nothing.
bool path_to_id(HMENU menu, UINT id, std::vector<size_t>& path) {
    const Menu* m = find(menu);
    if (m == nullptr) {
        return false;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        path.push_back(i);
        if (item.popup == 0 && !item.separator() && item.id == id) {
            return true;
        }
        if (item.popup != 0 && path_to_id(item.popup, id, path)) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

bool path_to_text(HMENU menu, std::string_view text, std::vector<size_t>& path) {
    std::vector<std::string> names;
    for (std::string_view rest = text;;) {
        const auto slash = rest.find('/');
        names.push_back(plain(rest.substr(0, slash)));
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    HMENU level = menu;
    for (const std::string& name : names) {
        const Menu* m = find(level);
        if (m == nullptr) {
            return false;
        }
        bool found = false;
        for (size_t i = 0; i < m->items.size() && !found; ++i) {
            if (!m->items[i].separator() && base::iequals(plain(m->items[i]), name)) {
                path.push_back(i);
                level = m->items[i].popup;
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

struct Found {
    std::vector<size_t> path;
    const Item* item = nullptr;
    HWND window = 0;
};

session::Outcome locate_item(session::Session& session, std::string_view class_name,
                             std::string_view id_or_path, Found& found)
    OVIRA_REQUIRES(session::the_baton) {
    const std::string name(class_name);
    found.window = session.windows().find(name.c_str(), nullptr);
    const session::Window* window = session.windows().get(found.window);
    if (window == nullptr) {
        return {"no window of class " + name};
    }
    if (window->menu == 0 || find(window->menu) == nullptr) {
        return {"the " + name + " window has no menu"};
    }
    UINT id = 0;
    const auto [end, error] =
        std::from_chars(id_or_path.data(), id_or_path.data() + id_or_path.size(), id);
    const bool by_id = error == std::errc{} && end == id_or_path.data() + id_or_path.size();
    const bool known = by_id ? path_to_id(window->menu, id, found.path)
                             : path_to_text(window->menu, id_or_path, found.path);
    if (!known) {
        return {"the " + name + " window's menu has no item " + std::string(id_or_path)};
    }
    HMENU level = window->menu;
    for (const size_t index : found.path) {
        found.item = &find(level)->items[index];
        level = found.item->popup;
    }
    if (found.item->popup != 0) {
        return {"menu item " + std::string(id_or_path) + " opens a menu; name an item in it"};
    }
    return {};
}

// How many Down presses take the selection from the first selectable item
// of a popup to `index` (separators are passed over).
size_t steps_to(const Menu& menu, size_t index) {
    size_t first = 0;
    while (first < menu.items.size() && menu.items[first].separator()) {
        ++first;
    }
    size_t steps = 0;
    for (size_t i = first; i < index; ++i) {
        steps += menu.items[i].separator() ? 0 : 1;
    }
    return steps;
}

}  // namespace

session::Outcome choose_menu_item(session::Automation& automation, session::Session& session,
                                  std::string_view class_name, std::string_view id_or_path) {
    std::string keys;
    {
        session::BatonGuard guard(session.baton());
        const session::Session::Visit visit(session);
        Found found;
        if (auto failed = locate_item(session, class_name, id_or_path, found); !failed.ok()) {
            return failed;
        }
        const session::Window* window = session.windows().get(found.window);
        if ((window->style & WS_DISABLED) != 0) {
            return {"the " + std::string(class_name) + " window is disabled (a dialog is open)"};
        }
        if (found.item->greyed()) {
            return {"menu item " + std::string(id_or_path) + " is greyed"};
        }
        if (session.window_manager().active() != found.window) {
            return {"the " + std::string(class_name) + " window is not the active window"};
        }
        // Alt selects the bar's first item; Right moves along the bar; Down
        // opens a popup at its first item; Right opens a nested one.
        keys = "ALT";
        for (size_t i = 0; i < found.path.front(); ++i) {
            keys += " RIGHT";
        }
        HMENU level = window->menu;
        const Item* item = &find(level)->items[found.path.front()];
        for (size_t depth = 1; depth < found.path.size(); ++depth) {
            keys += depth == 1 ? " DOWN" : " RIGHT";
            level = item->popup;
            const Menu& menu = *find(level);
            for (size_t i = 0; i < steps_to(menu, found.path[depth]); ++i) {
                keys += " DOWN";
            }
            item = &menu.items[found.path[depth]];
        }
        keys += " ENTER";
    }
    return automation.key(keys);
}

session::Outcome menu_item_state(session::Session& session, std::string_view class_name,
                                 std::string_view id_or_path, ItemState& state) {
    session::BatonGuard guard(session.baton());
    const session::Session::Visit visit(session);
    Found found;
    if (auto failed = locate_item(session, class_name, id_or_path, found); !failed.ok()) {
        return failed;
    }
    state.enabled = !found.item->greyed();
    state.checked = found.item->checked();
    state.text = std::string(label(*found.item));
    return {};
}

}  // namespace win16::menus
