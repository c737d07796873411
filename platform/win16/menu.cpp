// USER: menu objects. Menus live in one table of the session by handle;
// an item that opens a popup holds the popup's handle, so a menu bar and
// its popups form a tree that DestroyMenu takes down together.

#include <cctype>
#include <cstring>
#include <map>

#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/gdi_resources.h"
#include "platform/win16/menu_objects.h"
#include "platform/win16/user.h"

namespace win16::menus {

namespace {

// The session's menus, which go with it. Only touched with the baton.
struct MenuTable {
    std::map<HMENU, Menu> menus;
    HMENU last = 0;
};

MenuTable& menu_table() {
    return session::Session::local_of_thread<MenuTable>();
}

std::map<HMENU, Menu>& table() {
    return menu_table().menus;
}

// Odd numbers from 0x0F01 to 0xFFFF, round again past the last: window
// handles are multiples of four, so a menu handle is never mistaken for a
// window. 0 when every one is taken.
HMENU new_menu() {
    MenuTable& t = menu_table();
    constexpr HMENU kFirst = 0x0F01;
    constexpr HMENU kLast = 0xFFFF;
    for (int tried = 0; tried < (kLast - kFirst) / 2 + 1; ++tried) {
        t.last = t.last < kFirst || t.last >= kLast ? kFirst : static_cast<HMENU>(t.last + 2);
        if (t.menus.count(t.last) == 0) {
            t.menus[t.last];
            return t.last;
        }
    }
    return 0;
}

HMENU from_template(const std::vector<ovira::resources::MenuItem>& items) {
    const HMENU handle = new_menu();
    if (handle == 0) {
        return 0;
    }
    std::vector<Item> built;
    for (const ovira::resources::MenuItem& source : items) {
        Item item;
        item.text = source.text;
        item.id = source.id;
        item.flags = source.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK |
                                     MF_MENUBARBREAK | MF_HELP);
        switch (source.kind) {
            case ovira::resources::MenuItemKind::separator:
                item.flags |= MF_SEPARATOR;
                break;
            case ovira::resources::MenuItemKind::popup:
                item.flags |= MF_POPUP;
                item.popup = from_template(source.children);
                break;
            case ovira::resources::MenuItemKind::item:
                break;
        }
        built.push_back(std::move(item));
    }
    table()[handle].items = std::move(built);
    return handle;
}

std::optional<Located> by_command(HMENU handle, UINT id, int depth) {
    Menu* menu = find(handle);
    if (menu == nullptr || depth > 16) {
        return std::nullopt;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if (item.popup == 0 && !item.separator() && item.id == id) {
            return Located{menu, i};
        }
        if (item.popup != 0) {
            if (auto found = by_command(item.popup, id, depth + 1)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

session::Window* window_of(HWND window) {
    session::Session* s = session::Session::current();
    return s == nullptr ? nullptr : s->windows().get(window);
}

}  // namespace

Menu* find(HMENU menu) {
    const auto it = table().find(menu);
    return it == table().end() ? nullptr : &it->second;
}

std::optional<Located> locate(HMENU menu, UINT item, UINT flags) {
    if ((flags & MF_BYPOSITION) != 0) {
        Menu* m = find(menu);
        if (m == nullptr || item >= m->items.size()) {
            return std::nullopt;
        }
        return Located{m, item};
    }
    return by_command(menu, item, 0);
}

std::string_view label(const Item& item) {
    std::string_view text = item.text;
    if (!text.empty() && text.front() == ovira::resources::kRightAlignMark) {
        text.remove_prefix(1);
    }
    return text;
}

char mnemonic(const Item& item) {
    const std::string_view text = label(item);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&') {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            }
            ++i;
        }
    }
    return 0;
}

HMENU menu_of(HWND window) {
    const session::Window* w = window_of(window);
    return w == nullptr || (w->style & WS_CHILD) != 0 ? HMENU{0} : w->menu;
}

}  // namespace win16::menus

using win16::menus::find;
using win16::menus::locate;

HMENU CreateMenu() {
    return win16::menus::new_menu();
}

HMENU CreatePopupMenu() {
    return win16::menus::new_menu();
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id_or_popup, const char* text) {
    win16::menus::Menu* m = find(menu);
    if (m == nullptr || ((flags & MF_POPUP) != 0 && find(id_or_popup) == nullptr)) {
        return FALSE;
    }
    win16::menus::Item item;
    item.flags = flags & ~MF_BYPOSITION;
    if ((flags & MF_SEPARATOR) == 0) {
        item.text = text == nullptr ? "" : text;
    }
    if ((flags & MF_POPUP) != 0) {
        item.popup = id_or_popup;
    } else {
        item.id = id_or_popup;
    }
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    win16::menus::Menu* m = find(menu);
    if (m == nullptr) {
        return FALSE;
    }
    std::vector<HMENU> popups;
    for (const auto& item : m->items) {
        if (item.popup != 0 && item.popup != menu) {
            popups.push_back(item.popup);
        }
    }
    win16::menus::table().erase(menu);
    for (const HMENU popup : popups) {
        DestroyMenu(popup);
    }
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return find(menu) != nullptr ? TRUE : FALSE;
}

HMENU LoadMenu(HINSTANCE instance, const char* name) {
    session::Session* s = session::Session::current();
    if (s == nullptr || name == nullptr) {
        return 0;
    }
    std::string program;
    for (const auto& task : s->tasks()) {
        if (task->instance == instance && !task->finished) {
            program = task->program;
        }
    }
    if (program.empty() && session::Session::current_task() != nullptr) {
        program = session::Session::current_task()->program;
    }
    const ovira::resources::ResourceTable* resources = win16::program_resources(program);
    if (resources == nullptr) {
        return 0;
    }
    // MAKEINTRESOURCE: an id in the low word of a pointer whose high part is 0.
    const auto value = reinterpret_cast<uintptr_t>(name);
    const ovira::resources::MenuTemplate* found =
        value < 0x10000 ? resources->find_menu(static_cast<uint16_t>(value))
                        : resources->find_menu(std::string_view(name));
    return found == nullptr ? HMENU{0} : win16::menus::from_template(found->items);
}

HMENU GetMenu(HWND window) {
    return win16::menus::menu_of(window);
}

BOOL SetMenu(HWND window, HMENU menu) {
    session::Window* w = win16::menus::window_of(window);
    if (w == nullptr || (w->style & WS_CHILD) != 0 || (menu != 0 && find(menu) == nullptr)) {
        return FALSE;
    }
    const bool had_bar = w->menu != 0;
    w->menu = menu;
    win16::menus::install_bar_painter();
    if (had_bar != (menu != 0)) {
        // The client area grows or shrinks by the bar.
        session::Session::current()->window_manager().place(window, w->rect, true);
    }
    DrawMenuBar(window);
    return TRUE;
}

void DrawMenuBar(HWND window) {
    if (session::Session* s = session::Session::current()) {
        s->window_manager().frame_changed(window);
    }
}

HMENU GetSubMenu(HMENU menu, int16_t position) {
    const auto found = locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return position < 0 || !found ? HMENU{0} : found->item().popup;
}

int16_t GetMenuItemCount(HMENU menu) {
    const win16::menus::Menu* m = find(menu);
    return m == nullptr ? int16_t{-1} : static_cast<int16_t>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int16_t position) {
    const auto found = locate(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (position < 0 || !found || found->item().popup != 0) {
        return 0xFFFF;
    }
    return found->item().id;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    const auto found = locate(menu, item, flags);
    if (!found) {
        return -1;
    }
    UINT& state = found->item().flags;
    const UINT previous = state & (MF_GRAYED | MF_DISABLED);
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    const auto found = locate(menu, item, flags);
    if (!found) {
        return -1;
    }
    UINT& state = found->item().flags;
    const UINT previous = state & MF_CHECKED;
    state = (state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return static_cast<BOOL>(previous);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const auto found = locate(menu, item, flags);
    if (!found) {
        return 0xFFFF;
    }
    const win16::menus::Item& it = found->item();
    if (it.popup != 0) {
        const win16::menus::Menu* popup = find(it.popup);
        const auto count = popup == nullptr ? 0u : static_cast<UINT>(popup->items.size());
        return static_cast<UINT>((count << 8) | (it.flags & 0xFF) | MF_POPUP);
    }
    return it.flags;
}

int16_t GetMenuString(HMENU menu, UINT item, char* buffer, int16_t size, UINT flags) {
    const auto found = locate(menu, item, flags);
    if (!found || buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string& text = found->item().text;
    const auto count = static_cast<int16_t>(std::min<size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}
