#pragma once
// The menu loop's own state, shared by its parts: the open popups of a
// loop (menu_popup.cpp draws them, menu_popup_window.cpp makes their
// windows), the tracker of each loop running now and the loop's steps
// (menu_loop.cpp, menu_loop_input.cpp). Touched only with the baton.

#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/geometry.h"
#include "platform/session/baton.h"
#include "platform/win16/menu_objects.h"

namespace session {
class Session;
}  // namespace session

namespace win16::menus::detail {

inline constexpr const char* kPopupClass = "#32768";
inline constexpr int kEdge = 3;  // the raised edge and one pixel of face
inline constexpr int kItemHeight = 17;
inline constexpr int kSeparatorHeight = 8;
inline constexpr int kMarkColumn = 17;  // check marks
inline constexpr int kArrowColumn = 17;
inline constexpr int kAcceleratorGap = 12;

struct Level {
    HMENU menu = 0;
    HWND window = 0;
    PopupLook look;
    gdi::Rect rect;                  // screen
    std::vector<gdi::Rect> items;    // screen
    std::optional<size_t> selected;  // an item of this popup
};

struct Tracker {
    HWND owner = 0;
    HMENU bar = 0;                     // 0 for a popup of its own (TrackPopupMenu)
    std::vector<gdi::Rect> bar_items;  // screen
    std::optional<size_t> bar_selected;
    std::vector<Level> levels;
    bool done = false;
    UINT command = 0;
    bool chose = false;
    PopupLook nested;  // of the popups that items open
};

// The loops running now, by window; one per task at most.
std::map<HWND, Tracker*>& trackers();

// The width of a text in the menu font.
[[nodiscard]] int measure(std::string_view text);
// The text before a tab, and the accelerator text after it.
[[nodiscard]] std::pair<std::string_view, std::string_view> split_tab(std::string_view text);
[[nodiscard]] bool selectable(const Item& item);
[[nodiscard]] bool choosable(const Item& item);

// Draws an open popup into its window.
void paint_level(const Level& level);
// The popups' window class, registered once per session.
bool register_popup_class(session::Session& s) OVIRA_REQUIRES(session::the_baton);

// The steps of one menu loop on its tracker.
class Loop {
  public:
    Loop(session::Session& s, Tracker& t) : s_(s), t_(t) {}

    void open_bar_item(size_t index, bool select_first) OVIRA_REQUIRES(session::the_baton);
    void open_popup(HMENU menu, gdi::Point at, int index, bool select_first,
                    const PopupLook& look = {}, bool above = false)
        OVIRA_REQUIRES(session::the_baton);
    void close_from(size_t level) OVIRA_REQUIRES(session::the_baton);
    void close_all() OVIRA_REQUIRES(session::the_baton) { close_from(0); }
    void select_bar(size_t index, bool open) OVIRA_REQUIRES(session::the_baton);
    void choose(const Item& item) OVIRA_REQUIRES(session::the_baton);
    void mouse(const MSG& msg) OVIRA_REQUIRES(session::the_baton);
    void key(WPARAM key) OVIRA_REQUIRES(session::the_baton);
    void redraw_bar() OVIRA_REQUIRES(session::the_baton);
    bool mnemonic_key(char letter) OVIRA_REQUIRES(session::the_baton);

  private:
    std::optional<std::pair<size_t, size_t>> item_at(gdi::Point at)
        OVIRA_REQUIRES(session::the_baton);
    std::optional<size_t> bar_item_at(gdi::Point at) OVIRA_REQUIRES(session::the_baton);
    void hover(size_t level, size_t index, bool open_nested) OVIRA_REQUIRES(session::the_baton);
    void step(Level& level, int direction) OVIRA_REQUIRES(session::the_baton);
    void bar_step(int direction) OVIRA_REQUIRES(session::the_baton);

    session::Session& s_;
    Tracker& t_;
};

// Runs the loop until an item is chosen or the menu is closed, then
// posts the choice to `top`.
void run_loop(session::Session& s, Tracker& tracker, Loop& loop, HWND top)
    OVIRA_REQUIRES(session::the_baton) OVIRA_EXCLUDES(pcsys::the_machine_lock);

}  // namespace win16::menus::detail
