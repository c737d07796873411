// USER: what the mouse and the keys do in the menu loop.

#include <cctype>

#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/win16/menu_loop.h"

namespace win16::menus::detail {

// The bar's rectangles are in screen coordinates, so the point must be too. They are laid out
// once, before the loop runs; a popup of its own has none, and the answer is then always empty.
std::optional<size_t> Loop::bar_item_at(gdi::Point at) {
    for (size_t i = 0; i < t_.bar_items.size(); ++i) {
        if (t_.bar_items[i].contains(at)) {
            return i;
        }
    }
    return std::nullopt;
}

// Moves the selection of level l to an item, closing whatever popups lie deeper first. A separator
// clears the selection because selectable() refuses it; a greyed item is highlighted but its popup
// does not open.
void Loop::hover(size_t l, size_t index, bool open_nested) {
    Level& level = t_.levels[l];
    const Menu* menu = find(level.menu);
    if (menu == nullptr || index >= menu->items.size()) {
        return;
    }
    const Item& item = menu->items[index];
    // The item is selected and a deeper popup is open. Without this early return, every further
    // mouse move over the item would close that popup and open it again.
    const bool already = level.selected == index && t_.levels.size() > l + 1;
    if (already) {
        return;
    }
    close_from(l + 1);
    Level& same = t_.levels[l];
    same.selected = selectable(item) ? std::optional<size_t>(index) : std::nullopt;
    paint_level(same);
    if (open_nested && item.popup != 0 && !item.greyed()) {
        const gdi::Rect rect = same.items[index];
        // The nested popup overlaps this one by kEdge: with a right edge at 200 and the item's top
        // at 60, it is asked to open at (197, 57). The mouse passes select_first as false, where
        // the keys pass true.
        open_popup(item.popup, {same.rect.right - kEdge, rect.top - kEdge}, static_cast<int>(index),
                   false, t_.nested);
    }
}

void Loop::mouse(const MSG& msg) {
    const gdi::Point at{msg.pt.x, msg.pt.y};
    const auto on_item = item_at(at);
    const auto on_bar = bar_item_at(at);
    switch (msg.message) {
        case WM_MOUSEMOVE:
            // The index from item_at is checked against the level's item count before it is used.
            // A press with an index past the end does nothing and leaves the menu open.
            if (on_item && on_item->second < t_.levels[on_item->first].items.size()) {
                hover(on_item->first, on_item->second, true);
            } else if (on_bar && on_bar != t_.bar_selected && !t_.levels.empty()) {
                // Sliding along the bar switches popups only while one is open.
                select_bar(*on_bar, true);
            }
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (on_item) {
                if (on_item->second < t_.levels[on_item->first].items.size()) {
                    hover(on_item->first, on_item->second, true);
                }
            } else if (on_bar) {
                if (on_bar == t_.bar_selected && !t_.levels.empty()) {
                    t_.done = true;  // a second press on the open item closes the menu
                } else {
                    select_bar(*on_bar, true);
                }
            } else {
                t_.done = true;  // a press elsewhere closes the menu and does nothing else
            }
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // A release chooses only items without a popup, so letting go over an item that opens
            // one leaves it open. Separators and greyed items are turned away by choose().
            if (on_item && on_item->second < t_.levels[on_item->first].items.size()) {
                const Menu* menu = find(t_.levels[on_item->first].menu);
                if (menu != nullptr && menu->items[on_item->second].popup == 0) {
                    choose(menu->items[on_item->second]);
                }
            } else if (on_bar && on_bar == t_.bar_selected) {
                const Menu* bar = find(t_.bar);
                if (bar != nullptr && bar->items[*on_bar].popup == 0) {
                    choose(bar->items[*on_bar]);
                }
            }
            return;
        default:
            return;
    }
}

void Loop::step(Level& level, int direction) {
    const Menu* menu = find(level.menu);
    if (menu == nullptr || menu->items.empty()) {
        return;
    }
    const auto count = static_cast<int>(menu->items.size());
    // With nothing selected, the start lies just outside the list so that the first step lands on
    // an end: in a menu of five, Down goes from -1 to 0 and Up from 5 to 4.
    int index = level.selected ? static_cast<int>(*level.selected) : (direction > 0 ? -1 : count);
    // One full round at most, so a menu of nothing but separators ends the search with the
    // selection unchanged.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the dividend from going negative: Up from 0 of 5 gives (0 - 1 + 5) %
        // 5 = 4, and Down from 4 gives 10 % 5 = 0.
        index = (index + direction + count) % count;
        if (selectable(menu->items[static_cast<size_t>(index)])) {
            level.selected = static_cast<size_t>(index);
            break;
        }
    }
    paint_level(level);
}

void Loop::bar_step(int direction) {
    const Menu* bar = find(t_.bar);
    if (bar == nullptr || bar->items.empty()) {
        return;
    }
    const auto count = static_cast<int>(bar->items.size());
    const int from = t_.bar_selected ? static_cast<int>(*t_.bar_selected) : 0;
    // Must be read before close_all() empties the levels; the neighbour's popup opens only if one
    // was open already.
    const bool was_open = !t_.levels.empty();
    close_all();
    t_.bar_selected = static_cast<size_t>((from + direction + count) % count);
    if (was_open) {
        open_bar_item(*t_.bar_selected, true);
    }
    redraw_bar();
}

// Searches the innermost open popup, or the bar when none is open, and takes the first match. The
// letter must be lower case, as mnemonic() returns it. True means an item matched, even a greyed
// one that choose() then turns away; on false the callers beep.
bool Loop::mnemonic_key(char letter) {
    const HMENU in = t_.levels.empty() ? t_.bar : t_.levels.back().menu;
    const Menu* menu = find(in);
    if (menu == nullptr) {
        return false;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& item = menu->items[i];
        if (item.separator() || mnemonic(item) != letter) {
            continue;
        }
        if (t_.levels.empty()) {
            t_.bar_selected = i;
            if (item.popup != 0) {
                open_bar_item(i, true);
            } else {
                choose(item);
            }
            redraw_bar();
            return true;
        }
        Level& level = t_.levels.back();
        level.selected = i;
        paint_level(level);
        if (item.popup != 0) {
            open_popup(item.popup, {level.rect.right - kEdge, level.items[i].top - kEdge},
                       static_cast<int>(i), true, t_.nested);
        } else {
            choose(item);
        }
        return true;
    }
    return false;
}

void Loop::key(WPARAM key) {
    const Menu* bar = find(t_.bar);
    switch (key) {
        case VK_ESCAPE:
            if (!t_.levels.empty()) {
                // Escape goes back one level at a time: from a bar item's popup to the bar, with
                // the loop still running, and from there out of the loop. A popup of its own has
                // no bar to return to, so closing its last level ends the loop.
                close_from(t_.levels.size() - 1);
                redraw_bar();
                t_.done = t_.bar == 0 && t_.levels.empty();
            } else {
                t_.done = true;
            }
            return;
        case VK_MENU:
        case VK_F10:
            t_.done = true;
            return;
        case VK_LEFT:
            if (t_.levels.size() > 1) {
                close_from(t_.levels.size() - 1);
            } else {
                bar_step(-1);
            }
            return;
        case VK_RIGHT: {
            if (!t_.levels.empty()) {
                Level& level = t_.levels.back();
                const Menu* menu = find(level.menu);
                // Right enters the selected item's popup if it has one; otherwise control falls to
                // bar_step() below.
                if (menu != nullptr && level.selected && menu->items[*level.selected].popup != 0) {
                    const size_t i = *level.selected;
                    open_popup(menu->items[i].popup,
                               {level.rect.right - kEdge, level.items[i].top - kEdge},
                               static_cast<int>(i), true, t_.nested);
                    return;
                }
            }
            bar_step(1);
            return;
        }
        case VK_UP:
        case VK_DOWN:
            if (t_.levels.empty()) {
                if (t_.bar_selected) {
                    open_bar_item(*t_.bar_selected, true);
                }
            } else {
                step(t_.levels.back(), key == VK_DOWN ? 1 : -1);
            }
            return;
        case VK_RETURN:
            if (t_.levels.empty()) {
                if (bar != nullptr && t_.bar_selected && *t_.bar_selected < bar->items.size()) {
                    const Item& item = bar->items[*t_.bar_selected];
                    if (item.popup != 0) {
                        open_bar_item(*t_.bar_selected, true);
                    } else {
                        choose(item);
                    }
                }
                return;
            }
            if (Level& level = t_.levels.back(); level.selected) {
                const Menu* menu = find(level.menu);
                const Item& item = menu->items[*level.selected];
                if (item.popup != 0) {
                    // Handled as Right, so both keys open the nested popup at the same place and
                    // with select_first set.
                    this->key(VK_RIGHT);
                } else {
                    choose(item);
                }
            }
            return;
        default:
            break;
    }
    // Virtual key codes of letters and digits equal their upper-case ASCII codes, so the F key
    // arrives as 'F' and is looked up as 'f'. Other keys not handled above are dropped without a
    // beep.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        const char letter = static_cast<char>(std::tolower(static_cast<int>(key)));
        if (!mnemonic_key(letter)) {
            s_.window_manager().beep();
        }
    }
}

}  // namespace win16::menus::detail
