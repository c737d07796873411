/*
 * Turns clicks, drags, key names and text into input events, waits for windows to come or go, and
 * copies out the window list and the composed picture. Input methods check their arguments, build
 * the whole event list and pass it to feed, which delivers it. Queries take the baton themselves
 * and give it back before they return. The baton is not recursive: a thread that holds it and asks
 * again waits for its own release, so callers must not hold it.
 */
#include "platform/session/automation.h"

#include <cctype>

#include "platform/base/text.h"
#include "platform/gdi/png.h"
#include "platform/session/compositor.h"
#include "platform/session/frame.h"
#include "platform/session/input_keys.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"

namespace session {

namespace {

// Tells a misspelt key combination from ordinary text when key cannot parse a word. The match is
// case-sensitive: "CTRL+FOO" counts, "ctrl+foo" does not.
bool is_modifier_combination(std::string_view token) {
    for (const std::string_view prefix : {"SHIFT+", "CTRL+", "ALT+"}) {
        if (token.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Keeps only a reference, so the session must outlive this object.
Automation::Automation(Session& session) : session_(session) {}

// Defined here because the header only declares Compositor, and the unique_ptr needs the complete
// type to delete it.
Automation::~Automation() = default;

// Copies everything under one hold of the baton, so the list is a consistent snapshot that stays
// readable afterwards, though the windows may have moved on by then.
std::vector<WindowInfo> Automation::list_windows() {
    BatonGuard guard(session_.baton());
    std::vector<WindowInfo> list;
    for (HWND handle : session_.window_manager().stacking()) {
        const Window* w = session_.windows().get(handle);
        // A handle in the stacking order may have no window behind it, or one being destroyed;
        // neither is listed.
        if (w == nullptr || w->destroying) {
            continue;
        }
        WindowInfo info;
        info.handle = handle;
        info.class_name = w->window_class->name;
        info.title = w->text;
        info.program = w->task == nullptr ? std::string() : w->task->program;
        info.rect = w->rect;
        info.client = w->client;
        info.visible = (w->style & WS_VISIBLE) != 0;
        info.minimized = (w->style & WS_MINIMIZE) != 0;
        list.push_back(std::move(info));
    }
    return list;
}

// Relies on list_windows going from the top down, so the first match is the topmost. Hidden and
// minimized windows match too; click_window tests for those itself.
std::optional<WindowInfo> Automation::find_window(std::string_view class_name) {
    for (WindowInfo& info : list_windows()) {
        if (base::iequals(info.class_name, class_name)) {
            return std::move(info);
        }
    }
    return std::nullopt;
}

Outcome Automation::wait_window(std::string_view class_name, uint32_t ms) {
    // The lookup takes a C string, and a string_view need not end in a null.
    const std::string name(class_name);
    // The condition runs with the baton already held, so it asks the window table directly;
    // calling find_window here would wait for the baton forever.
    const bool found = session_.run(ms, [&]() OVIRA_REQUIRES(the_baton) {
        return session_.windows().find(name.c_str(), nullptr) != 0;
    });
    if (!found) {
        return {"no window of class " + std::string(class_name) + " after " + std::to_string(ms) +
                " ms"};
    }
    return {};
}

Outcome Automation::wait_gone(std::string_view class_name, uint32_t ms) {
    const std::string name(class_name);
    const bool gone = session_.run(ms, [&]() OVIRA_REQUIRES(the_baton) {
        return session_.windows().find(name.c_str(), nullptr) == 0;
    });
    if (!gone) {
        return {"a window of class " + std::string(class_name) + " is still there after " +
                std::to_string(ms) + " ms"};
    }
    return {};
}

void Automation::feed(std::span<const InputEvent> events) {
    for (const InputEvent& event : events) {
        {
            BatonGuard guard(session_.baton());
            deliver_input(session_, event);
        }
        session_.settle();
    }
}

Outcome Automation::check_on_screen(gdi::Point at) {
    // The right and bottom limits are exclusive: on a screen 640 wide, x may be 0 to 639.
    if (at.x < 0 || at.y < 0 || at.x >= frame::kScreenWidth || at.y >= frame::kScreenHeight) {
        return {"point (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                ") is off the screen (" + std::to_string(frame::kScreenWidth) + " x " +
                std::to_string(frame::kScreenHeight) + ")"};
    }
    return {};
}

Outcome Automation::click(gdi::Point at) {
    // An Outcome converts to true on success, so !bad means that the check failed and its message
    // is passed on.
    if (Outcome bad = check_on_screen(at); !bad) {
        return bad;
    }
    const InputEvent events[] = {InputEvent::mouse_move(at), InputEvent::press(at),
                                 InputEvent::release(at)};
    feed(events);
    return {};
}

Outcome Automation::double_click(gdi::Point at) {
    if (Outcome bad = check_on_screen(at); !bad) {
        return bad;
    }
    // The presses differ in their last argument, 1 and then 2. The session settles between them,
    // so the effects of the first click come before the second press.
    const InputEvent events[] = {
        InputEvent::mouse_move(at), InputEvent::press(at, MouseButton::left, 1),
        InputEvent::release(at), InputEvent::press(at, MouseButton::left, 2),
        InputEvent::release(at)};
    feed(events);
    return {};
}

Outcome Automation::drag(gdi::Point from, gdi::Point to) {
    if (Outcome bad = check_on_screen(from); !bad) {
        return bad;
    }
    // The end may lie off the screen: windows can be dragged partly out.
    const gdi::Point middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // The pointer reaches the start before the press, and passes a point halfway so that the drag
    // is seen as movement. From (10, 10) to (110, 50) it goes through (60, 30).
    const InputEvent events[] = {InputEvent::mouse_move(from), InputEvent::press(from),
                                 InputEvent::mouse_move(middle), InputEvent::mouse_move(to),
                                 InputEvent::release(to)};
    feed(events);
    return {};
}

Outcome Automation::click_window(std::string_view class_name, gdi::Point at) {
    const std::optional<WindowInfo> info = find_window(class_name);
    if (!info) {
        return {"no window of class " + std::string(class_name)};
    }
    if (!info->visible || info->minimized) {
        return {"the window of class " + std::string(class_name) + " is not shown"};
    }
    // The client rectangle is in screen coordinates, so its left top corner is the offset to add.
    // With a client area from (100, 80) to (300, 230), the point (5, 5) is clicked at (105, 85),
    // and x = 200 is refused.
    const int width = info->client.right - info->client.left;
    const int height = info->client.bottom - info->client.top;
    if (at.x < 0 || at.y < 0 || at.x >= width || at.y >= height) {
        return {"(" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                ") is outside the client area of " + std::string(class_name) + " (" +
                std::to_string(width) + " x " + std::to_string(height) + ")"};
    }
    // click still checks the result against the screen, since a window may lie partly off it.
    return click({info->client.left + at.x, info->client.top + at.y});
}

Outcome Automation::key(std::string_view keys, bool names_only) {
    const std::vector<std::string_view> words = base::split_words(keys);
    const std::vector<std::string> tokens(words.begin(), words.end());
    if (tokens.empty()) {
        return {"no keys given"};
    }
    // All words are parsed before any event is sent, so a bad word late in the list leaves the
    // session untouched.
    std::vector<KeyStroke> strokes;
    for (const std::string& token : tokens) {
        auto stroke = parse_key_name(names_only ? base::upper(token) : token);
        // A lone letter or digit that is no key name gets the key of its character, looked up in
        // the case it was given. The cast is needed because isalnum is undefined for negative char
        // values.
        if (!stroke && names_only && token.size() == 1 &&
            std::isalnum(static_cast<unsigned char>(token[0])) != 0) {
            stroke = key_for_character(token[0]);
        }
        if (!stroke && names_only) {
            return {"unknown key " + token +
                    " (keys: ENTER, ESCAPE, TAB, SPACE, F1 to F12, LEFT, A, 1 ..., with SHIFT+, "
                    "CTRL+, ALT+; type TEXT types text)"};
        }
        if (!stroke) {
            if (is_modifier_combination(token)) {
                return {"unknown key " + token};
            }
            // One unknown word turns the whole input into text: the strokes gathered so far are
            // dropped and the original string is typed, key names and blanks included.
            return type(keys);  // not a list of keys: text
        }
        strokes.push_back(*stroke);
    }
    struct Modifier {
        BYTE bit;
        WPARAM key;
    };
    constexpr Modifier kModifiers[] = {
        {kModifierControl, VK_CONTROL}, {kModifierAlt, VK_MENU}, {kModifierShift, VK_SHIFT}};
    std::vector<InputEvent> events;
    // Modifiers go down in table order and come up in reverse, as fingers would. A modifier's bit
    // is in held from its own key-down until just before its key-up: SHIFT+TAB gives Shift down
    // with the bit set, Tab down and up with it set, then Shift up with it clear.
    for (const KeyStroke& stroke : strokes) {
        BYTE held = 0;
        for (const Modifier& m : kModifiers) {
            if ((stroke.modifiers & m.bit) != 0) {
                held |= m.bit;
                events.push_back(InputEvent::key_down(m.key, held));
            }
        }
        events.push_back(InputEvent::key_down(stroke.key, held));
        events.push_back(InputEvent::key_up(stroke.key, held));
        for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
            if ((stroke.modifiers & it->bit) != 0) {
                held = static_cast<BYTE>(held & ~it->bit);
                events.push_back(InputEvent::key_up(it->key, held));
            }
        }
    }
    feed(events);
    return {};
}

// Sends one typed event per char, without interpreting key names. Empty text sends nothing and
// still succeeds.
Outcome Automation::type(std::string_view text) {
    std::vector<InputEvent> events;
    events.reserve(text.size());
    for (const char c : text) {
        events.push_back(InputEvent::typed(c));
    }
    feed(events);
    return {};
}

// Composes from scratch with a compositor of its own, leaving the one kept for current_frame
// alone, and returns a surface that belongs to the caller.
gdi::Surface Automation::frame() {
    BatonGuard guard(session_.baton());
    Compositor compositor(session_);
    compositor.compose();
    return compositor.frame();
}

const gdi::Surface& Automation::current_frame() {
    BatonGuard guard(session_.baton());
    // Made at the first call and then kept, so that update can compare against what it composed
    // before and the returned reference stays valid after this method ends.
    if (!compositor_) {
        compositor_ = std::make_unique<Compositor>(session_);
    }
    compositor_->update();
    return compositor_->frame();
}

Outcome Automation::screenshot(const std::filesystem::path& path) {
    // The baton is held only while frame composes; encoding and writing the file do not hold up
    // the session.
    const gdi::Surface shot = frame();
    std::string error;
    if (!gdi::write_png(shot, path, error)) {
        return {"cannot write the screenshot: " + error};
    }
    return {};
}

}  // namespace session
