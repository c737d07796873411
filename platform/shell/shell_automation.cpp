// The taskbar and the Start menu as the automation sees them: the buttons
// with their titles, and items of the Start menu chosen with clicks.

#include "platform/base/text.h"
#include "platform/session/session.h"
#include "platform/shell/shell_internal.h"
#include "platform/win16/menu_objects.h"

namespace shell {

namespace {

RECT screen_rect(const RECT& tray, const gdi::Rect& r) {
    return RECT{static_cast<int16_t>(tray.left + r.left), static_cast<int16_t>(tray.top + r.top),
                static_cast<int16_t>(tray.left + r.right),
                static_cast<int16_t>(tray.top + r.bottom)};
}

gdi::Point centre(const gdi::Rect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A label as a user reads it: no '&'.
std::string plain(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '&') {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<TaskbarView> taskbar(session::Session& session) {
    session::BatonGuard guard(session.baton());
    // The taskbar's state and its menus are the session's.
    const session::Session::Visit visit(session);
    const detail::Tray& t = detail::tray();
    const session::Window* w = session.windows().get(t.window);
    if (t.window == 0 || w == nullptr) {
        return std::nullopt;
    }
    TaskbarView view;
    view.tray = t.window;
    view.start = screen_rect(w->rect, detail::start_button_rect());
    view.clock = t.clock;
    view.menu_open = !win16::menus::open_popups(t.window).empty();
    for (size_t i = 0; i < t.windows.size() && i < t.rects.size(); ++i) {
        TaskbarButton button;
        button.window = t.windows[i];
        button.title = t.titles[i];
        button.active = t.windows[i] == t.active;
        button.minimized = t.minimized[i];
        button.rect = screen_rect(w->rect, t.rects[i]);
        view.buttons.push_back(button);
    }
    return view;
}

session::Outcome choose_start_item(session::Automation& automation, session::Session& session,
                                   std::string_view path) {
    const auto view = taskbar(session);
    if (!view) {
        return {"there is no taskbar (this session runs without the shell)"};
    }
    std::vector<std::string> names;
    for (std::string_view rest = path;;) {
        const auto slash = rest.find('/');
        names.push_back(plain(base::trim(rest.substr(0, slash), base::kWhitespace)));
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    if (!view->menu_open) {
        const RECT& s = view->start;
        if (auto clicked = automation.click({(s.left + s.right) / 2, (s.top + s.bottom) / 2});
            !clicked) {
            return clicked;
        }
    }
    for (size_t depth = 0; depth < names.size(); ++depth) {
        gdi::Point at;
        {
            session::BatonGuard guard(session.baton());
            const session::Session::Visit visit(session);
            const auto popups = win16::menus::open_popups(view->tray);
            if (popups.size() <= depth) {
                return {depth == 0 ? std::string("the Start menu did not open")
                                   : "'" + names[depth - 1] + "' opened no menu"};
            }
            const win16::menus::Menu* menu = win16::menus::find(popups[depth].menu);
            std::string known;
            std::optional<size_t> index;
            for (size_t i = 0; menu != nullptr && i < menu->items.size(); ++i) {
                const win16::menus::Item& item = menu->items[i];
                if (item.separator()) {
                    continue;
                }
                const std::string label = plain(win16::menus::label(item));
                known += (known.empty() ? "" : ", ") + ("\"" + label + "\"");
                if (!index && base::iequals(label, names[depth])) {
                    index = i;
                }
            }
            if (!index || *index >= popups[depth].items.size()) {
                return {"no item \"" + names[depth] + "\" in the menu (it has " + known + ")"};
            }
            if (menu->items[*index].greyed()) {
                return {"\"" + names[depth] + "\" is greyed"};
            }
            at = centre(popups[depth].items[*index]);
        }
        if (auto clicked = automation.click(at); !clicked) {
            return clicked;
        }
    }
    return {};
}

}  // namespace shell
