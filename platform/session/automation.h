#pragma once
// Driving the session as a user would, for tests and the console: which
// windows there are, waiting for one to come or go, clicks, drags, keys and
// screenshots. Input goes the way the display's does (deliver_input), one
// event at a time, and the session settles after each.
//
// Call without the baton, as Session::run.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/geometry.h"
#include "platform/gdi/surface.h"
#include "platform/session/input.h"
#include "platform/wintypes/types.h"

namespace session {

class Compositor;

class Session;

struct WindowInfo {
    HWND handle = 0;
    std::string class_name;
    std::string title;
    std::string program;  // of the task that owns it
    RECT rect{};          // screen coordinates
    RECT client{};        // screen coordinates
    bool visible = false;
    bool minimized = false;
};

// A control of a dialog, as the control's own code reports it.
struct ControlInfo {
    HWND handle = 0;
    std::string class_name;  // BUTTON, STATIC, LISTBOX, COMBOBOX, EDIT or the program's own
    int16_t id = 0;
    std::string text;
    bool enabled = false;
    bool visible = false;
    RECT rect{};                   // screen coordinates
    std::optional<int> check;      // check boxes and radio buttons
    std::optional<int> selection;  // list and combo boxes; -1 for none
    std::vector<std::string> items;
    // Where the items show: the first one shown, how many fit, their height,
    // and the rectangle they fill on the screen (a combo box's while dropped).
    int top_index = 0;
    int visible_items = 0;
    int item_height = 0;
    RECT list{};
    RECT scroll_up{};    // the arrows of the list's scroll bar; empty without one
    RECT scroll_down{};
    RECT drop_button{};  // a combo box's
    bool dropped = false;
};

struct DialogInfo {
    HWND handle = 0;
    std::string class_name;
    std::string caption;
    std::vector<ControlInfo> controls;  // in creation order
};

// USER fills in what only the controls know (check state, items); set once
// the control classes exist. Called holding the baton.
using ControlInspector = void (*)(Session&, HWND, ControlInfo&);
void set_control_inspector(ControlInspector inspector);

// What a step did: nothing to say, or why it could not.
struct [[nodiscard]] Outcome {
    std::string error;

    [[nodiscard]] bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

class Automation {
  public:
    explicit Automation(Session& session);
    ~Automation();

    // Top-level windows from the top of the screen down.
    [[nodiscard]] std::vector<WindowInfo> list_windows();
    // The top one of a class (any case), if there is one.
    [[nodiscard]] std::optional<WindowInfo> find_window(std::string_view class_name);

    // Lets the session run, on either clock, until a window of the class
    // exists (or none does), for at most `ms`.
    Outcome wait_window(std::string_view class_name, uint32_t ms);
    Outcome wait_gone(std::string_view class_name, uint32_t ms);

    // Screen coordinates.
    Outcome click(gdi::Point at);
    Outcome double_click(gdi::Point at);
    Outcome drag(gdi::Point from, gdi::Point to);
    // Client coordinates of the top window of the class.
    Outcome click_window(std::string_view class_name, gdi::Point at);

    // A list of key names ("ENTER", "ESCAPE TAB", "SHIFT+TAB", "ALT+F",
    // "F1", "LEFT"), or else plain text, typed character by character.
    // With `names_only` every word must be a key name (in any case) or a
    // single letter or digit (its key); any other word is an error.
    Outcome key(std::string_view keys, bool names_only = false);
    // Always text.
    Outcome type(std::string_view text);

    // The desktop composed now, and the same written as a PNG file.
    [[nodiscard]] gdi::Surface frame();
    // The desktop as it is now, composed again only when something on the
    // screen changed since the last call, in a framebuffer kept for it: for
    // one caller that looks often. The reference holds until the next call.
    [[nodiscard]] const gdi::Surface& current_frame();
    Outcome screenshot(const std::filesystem::path& path);

    // The active dialog (or message box) and its controls.
    Outcome press(std::string_view id_or_text);
    Outcome select(int16_t id, std::string_view item);
    Outcome text(int16_t id, std::string& description);
    Outcome dialog(std::string& description);
    Outcome active_dialog(DialogInfo& info);
    Outcome control(int16_t id, ControlInfo& info);

    // Delivers events one by one, letting the session settle after each.
    void feed(std::span<const InputEvent> events);

  private:
    Outcome check_on_screen(gdi::Point at);

    Session& session_;
    std::unique_ptr<Compositor> compositor_;
};

}  // namespace session
