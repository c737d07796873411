#pragma once
// The menu code's own view of menus: the handle table, the layout of a
// menu bar and of a popup, and the menu loop. Touched only with the baton.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/geometry.h"
#include "platform/gdi/painter.h"
#include "platform/win16/menu.h"

namespace session {
class Session;
struct Window;
}  // namespace session

namespace win16::menus {

struct Item {
    std::string text;  // '&' mnemonics kept; a leading 0x08 right-aligns on a bar
    UINT id = 0;
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
    HMENU popup = 0;

    [[nodiscard]] bool separator() const { return (flags & MF_SEPARATOR) != 0; }
    [[nodiscard]] bool greyed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    [[nodiscard]] bool checked() const { return (flags & MF_CHECKED) != 0; }
};

struct Menu {
    std::vector<Item> items;
};

[[nodiscard]] Menu* find(HMENU menu);

struct Located {
    Menu* menu = nullptr;
    size_t index = 0;
    [[nodiscard]] Item& item() const { return menu->items[index]; }
};
// An item by command id (searching popups, depth first) or by position.
[[nodiscard]] std::optional<Located> locate(HMENU menu, UINT item, UINT flags);

// The text to draw (without the right-align mark) and the mnemonic letter
// in lower case, or 0.
[[nodiscard]] std::string_view label(const Item& item);
[[nodiscard]] char mnemonic(const Item& item);

// --- The bar (menu_bar.cpp) --------------------------------------------

// The items' rectangles in the strip, in the strip's coordinates.
[[nodiscard]] std::vector<gdi::Rect> bar_layout(const Menu& bar, const gdi::Rect& strip);
// Makes the window manager draw menu bars with the items.
void install_bar_painter();

// --- Popups and the loop (menu_loop.cpp) ---------------------------------

// The item of the bar that the menu loop of `window` shows selected, and
// whether its popup is open.
struct BarSelection {
    size_t index = 0;
    bool open = false;
};
[[nodiscard]] std::optional<BarSelection> bar_selection(HWND window);

// The menu loop of a top-level window, from a press on its bar at `press`
// (screen) or from the keyboard with an optional mnemonic.
void track_mouse(HWND window, gdi::Point press);
void track_keys(HWND window, char mnemonic);

// How a popup of its own looks: a banner down its left side and an icon
// before each item (the desktop's Start menu); plain by default.
struct PopupLook {
    int banner_width = 0;
    void (*banner)(gdi::Painter& painter, const gdi::Rect& rect) = nullptr;
    int item_height = 0;  // 0: the standard height
    int icon_size = 16;
    // Draws the icon of the item with this command id (or of a popup).
    void (*icon)(gdi::Painter& painter, const gdi::Rect& rect, UINT id, bool popup) = nullptr;
};

// The menu loop for a popup of its own at `at` (screen; its bottom-left
// corner with `above`), owned by `owner`, whose task it runs in; a chosen
// item's id is posted to the owner as WM_COMMAND. Returns once the menu
// has closed; false when it could not open.
bool track_popup(HWND owner, HMENU menu, gdi::Point at, bool above, const PopupLook& look,
                 const PopupLook& nested);

// The popups open now in the menu loop of `owner`, outermost first.
struct OpenPopup {
    HMENU menu = 0;
    HWND window = 0;
    gdi::Rect rect;                // screen
    std::vector<gdi::Rect> items;  // screen
    std::optional<size_t> selected;
};
[[nodiscard]] std::vector<OpenPopup> open_popups(HWND owner);

// The window's menu handle, or 0.
[[nodiscard]] HMENU menu_of(HWND window);

}  // namespace win16::menus
