// Driving dialogs as a user would: pressing a button by its id or text with
// a real click at its centre, choosing an item of a list or combo box by
// clicking (opening the drop-down and scrolling as needed), and reading
// what the controls show. What only a control knows (check state, items)
// USER reports through the control inspector.

#include <cctype>
#include <string>

#include "platform/base/text.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"

namespace session {

namespace {

// Shared by every Automation in the process. While it is null, active_dialog leaves check states,
// items and list geometry at their defaults, so select finds no item in any list.
ControlInspector inspector = nullptr;

// Gives a caption as it looks on the screen: an ampersand is dropped and the character after it
// kept as it is. "&Yes" becomes "Yes", "Save && Exit" becomes "Save & Exit", and a single
// ampersand at the very end stays.
std::string without_mnemonics(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

gdi::Point centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Also true for a rectangle turned inside out. A default RECT is empty, which is how a control
// without a scroll arrow shows up in select.
bool empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

std::string in_quotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

}  // namespace

// Replaces the earlier inspector; null switches inspection off.
void set_control_inspector(ControlInspector f) {
    inspector = f;
}

// Takes a fresh snapshot of the active window and its direct children under one hold of the baton;
// the other dialog methods all start from it. Any active window with children passes as a dialog,
// whatever its class. On failure info is left as it was.
Outcome Automation::active_dialog(DialogInfo& info) {
    BatonGuard guard(session_.baton());
    const HWND active = session_.window_manager().active();
    const Window* w = session_.windows().get(active);
    if (w == nullptr || w->children.empty()) {
        return {"no dialog is active"};
    }
    info = DialogInfo{};
    info.handle = active;
    info.class_name = w->window_class->name;
    info.caption = w->text;
    for (HWND child : w->children) {
        const Window* c = session_.windows().get(child);
        if (c == nullptr || c->destroying) {
            continue;
        }
        ControlInfo control;
        control.handle = child;
        // Upper case here lets press and select compare class names with plain equality.
        control.class_name = base::upper(c->window_class->name);
        // Narrowed to a signed 16-bit value to match the ids callers pass: 0xFFFF becomes -1.
        control.id = static_cast<int16_t>(c->id);
        control.text = c->text;
        control.enabled = !session_.window_manager().disabled(child);
        control.visible = session_.windows().visible(child);
        control.rect = c->rect;
        // Runs last, so the inspector sees the common fields filled in and may change them. The
        // baton is held, so it must not call anything that acquires it.
        if (inspector != nullptr) {
            inspector(session_, child, control);
        }
        info.controls.push_back(std::move(control));
    }
    return {};
}

Outcome Automation::control(int16_t id, ControlInfo& info) {
    DialogInfo dialog;
    if (Outcome bad = active_dialog(dialog); !bad) {
        return bad;
    }
    // Ids need not be unique; the first control in creation order wins, and later ones with the
    // same id cannot be reached this way.
    for (ControlInfo& c : dialog.controls) {
        if (c.id == id) {
            info = std::move(c);
            return {};
        }
    }
    return {"no control " + std::to_string(id)};
}

Outcome Automation::press(std::string_view id_or_text) {
    DialogInfo dialog;
    if (Outcome bad = active_dialog(dialog); !bad) {
        return bad;
    }
    const std::string wanted(id_or_text);
    // Input made only of digits and minus signs is taken as an id, so a button captioned "7" can
    // be pressed only by its id. Ids are compared as text: "07" does not match 7.
    const bool by_id =
        !wanted.empty() && wanted.find_first_not_of("-0123456789") == std::string::npos;
    const ControlInfo* found = nullptr;
    for (const ControlInfo& c : dialog.controls) {
        if (c.class_name != "BUTTON") {
            continue;
        }
        // The search stops at the first match even if that button is hidden or disabled, which is
        // then reported instead of trying another of the same name.
        if (by_id ? std::to_string(c.id) == wanted
                  : base::iequals(without_mnemonics(c.text), wanted)) {
            found = &c;
            break;
        }
    }
    if (found == nullptr) {
        return {by_id ? "no button " + wanted : "no button " + in_quotes(wanted)};
    }
    const std::string name = in_quotes(without_mnemonics(found->text));
    if (!found->visible) {
        return {"button " + name + " is hidden"};
    }
    if (!found->enabled) {
        return {"button " + name + " is disabled"};
    }
    return click(centre(found->rect));
}

// Finds the item's index, opens a combo box if it is closed, scrolls until the row shows and
// clicks it. Each click changes the control, so its state is read again before the next decision.
Outcome Automation::select(int16_t id, std::string_view item) {
    ControlInfo c;
    if (Outcome bad = control(id, c); !bad) {
        return bad;
    }
    if (c.class_name != "LISTBOX" && c.class_name != "COMBOBOX") {
        return {"control " + std::to_string(id) + " is a " + c.class_name +
                ", not a list or combo box"};
    }
    if (!c.visible || !c.enabled) {
        return {"control " + std::to_string(id) + (c.visible ? " is disabled" : " is hidden")};
    }
    // Blanks at an item's end cannot be seen, so they need not be typed.
    const auto trimmed = [](std::string_view text) {
        // For text of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, so the
        // result is empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    int index = -1;
    // Exact matches, apart from case, are tried over the whole list first, so that among items
    // differing only in trailing blanks the one asked for is chosen. The trimmed comparison runs
    // only if this finds nothing.
    for (size_t i = 0; i < c.items.size() && index < 0; ++i) {
        if (base::iequals(c.items[i], item)) {
            index = static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < c.items.size() && index < 0; ++i) {
        if (base::iequals(trimmed(c.items[i]), trimmed(item))) {
            index = static_cast<int>(i);
        }
    }
    if (index < 0) {
        return {"control " + std::to_string(id) + " has no item " + in_quotes(item)};
    }
    if (c.class_name == "COMBOBOX" && !c.dropped) {
        if (Outcome bad = click(centre(c.drop_button)); !bad) {
            return bad;
        }
        // The rows of a combo box have a place on the screen only while it is dropped, so the
        // state read before the click cannot be used for what follows.
        if (Outcome bad = control(id, c); !bad) {
            return bad;
        }
        if (!c.dropped) {
            return {"combo box " + std::to_string(id) + " did not open"};
        }
    }
    // Scroll with the arrows until the item shows.
    for (int guard = 0; guard < 10000; ++guard) {
        // The rows shown are top_index up to, but not including, top_index + visible_items: with 8
        // and 5, items 8 to 12.
        if (index >= c.top_index && index < c.top_index + c.visible_items) {
            break;
        }
        const RECT& arrow = index < c.top_index ? c.scroll_up : c.scroll_down;
        if (empty(arrow)) {
            return {"item " + in_quotes(item) + " of control " + std::to_string(id) +
                    " cannot be scrolled into view"};
        }
        if (Outcome bad = click(centre(arrow)); !bad) {
            return bad;
        }
        // Reads the new top_index; without it the loop would go on clicking by the old position.
        if (Outcome bad = control(id, c); !bad) {
            return bad;
        }
    }
    // Aims at the middle of the row. For item 12 with top_index 8, a list top of 100 and rows 16
    // high, row is 4 and y is 100 + 64 + 8 = 172.
    const int row = index - c.top_index;
    const gdi::Point at{(c.list.left + c.list.right) / 2,
                        c.list.top + row * c.item_height + c.item_height / 2};
    return click(at);
}

// Builds one line, such as LISTBOX 5 "" selection 2 "Blue" of 8. Check state and selection appear
// only if the inspector reported them.
Outcome Automation::text(int16_t id, std::string& description) {
    ControlInfo c;
    if (Outcome bad = control(id, c); !bad) {
        return bad;
    }
    description = c.class_name + " " + std::to_string(c.id) + " \"" + c.text + "\"";
    description += c.enabled ? "" : " disabled";
    description += c.visible ? "" : " hidden";
    if (c.check) {
        description += *c.check == 0 ? " unchecked" : (*c.check == 1 ? " checked" : " grey");
    }
    if (c.selection) {
        description += " selection " + std::to_string(*c.selection);
        // With no selection the index is -1: the number is still printed, but no item is looked
        // up.
        if (*c.selection >= 0 && *c.selection < static_cast<int>(c.items.size())) {
            description += " \"" + c.items[*c.selection] + "\"";
        }
        description += " of " + std::to_string(c.items.size());
    }
    return {};
}

// Writes a line for the dialog, then an indented one per control in creation order, hidden ones
// included. Captions keep their ampersands, unlike the names press compares.
Outcome Automation::dialog(std::string& description) {
    DialogInfo d;
    if (Outcome bad = active_dialog(d); !bad) {
        return bad;
    }
    description = "\"" + d.caption + "\" (" + d.class_name + ")\n";
    for (const ControlInfo& c : d.controls) {
        description += "  " + std::to_string(c.id) + "  " + c.class_name + " \"" + c.text + "\"" +
                       (c.enabled ? "" : " disabled") + (c.visible ? "" : " hidden") + "\n";
    }
    return {};
}

}  // namespace session
