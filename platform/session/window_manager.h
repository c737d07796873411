#pragma once
// The window manager: which window is active and which has the focus, what
// stacks above what, where windows go when they move, shrink to an icon or
// fill the screen, and the frames and captions around top-level windows.
//
// The API (SetActiveWindow, SetFocus, MoveWindow, ShowWindow ...) and the
// input path both come here, always holding the baton. What it tells a
// window it sends from a task, as SendMessage does; from a thread that is
// no task (the display, the console) it hands the message to the window's
// task without waiting for the answer, so that input never waits on a
// program, which may be in a modal loop that waits for input.

#include <bitset>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/painter.h"
#include "platform/session/baton.h"
#include "platform/session/frame.h"
#include "platform/session/task.h"
#include "platform/wintypes/types.h"

namespace session {

class Session;
struct Window;
struct WindowClass;

// The parts of a top-level window that a point can be on.
enum class HitArea : uint8_t {
    nowhere,
    client,
    caption,
    system_menu,
    minimize,
    maximize,
    close,
    menu_bar,
    border,
};

// The mouse and the keys as the input path sees them, and what a mouse
// press that began on a window is doing until the button comes up again.
// The frame painter shows a caption button held down, the compositor the
// outline of a window being dragged.
struct InputState {
    enum class Press : uint8_t {
        none,
        client,          // messages go to `window` until the release
        caption_drag,    // `window` follows the outline when the button comes up
        caption_button,  // `area` acts when released over it
        swallowed,       // the press did its work; the rest of it goes nowhere
    };

    gdi::Point at;  // where the mouse is, on the screen
    bool left_down = false;
    bool right_down = false;
    Press press = Press::none;
    HWND window = 0;
    HitArea area = HitArea::nowhere;
    bool shows_pressed = false;  // a held caption button while the mouse is over it
    gdi::Point press_at;
    RECT start_rect{};                 // the dragged window's rectangle when the drag began
    std::optional<gdi::Rect> outline;  // where it would go now
    // The last press, for double clicks.
    HWND last_window = 0;
    HitArea last_area = HitArea::nowhere;
    std::bitset<256> keys_down;  // by virtual-key code, for the repeat bit
};

// The window manager is the session's: it is used with the baton held.
class WindowManager {
  public:
    explicit WindowManager(Session& session);
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Something on the screen changed: the desktop is composed again, and
    // the shell's window (when there is one) hears of it with `message`,
    // one message at a time: it calls shell_heard() once it has looked.
    void screen_changed() OVIRA_REQUIRES(the_baton);
    void set_shell_window(HWND window, UINT message) OVIRA_REQUIRES(the_baton);
    void shell_heard() OVIRA_REQUIRES(the_baton) { shell_told_ = false; }
    [[nodiscard]] HWND shell_window() const OVIRA_REQUIRES(the_baton) { return shell_window_; }

    // --- Activation and focus -------------------------------------------

    // The active top-level window, or 0.
    [[nodiscard]] HWND active() OVIRA_REQUIRES(the_baton);
    // Makes a top-level window active and brings it (and the windows it
    // owns) to the top; tells both windows with WM_ACTIVATE. Returns the
    // window that was active.
    HWND activate(HWND window, WPARAM how = WA_ACTIVE) OVIRA_REQUIRES(the_baton);
    // Activates the window that should be active once `leaving` is gone or
    // hidden: its owner when it can take it, else the top visible one.
    void activate_next(HWND leaving) OVIRA_REQUIRES(the_baton);

    [[nodiscard]] HWND focus() OVIRA_REQUIRES(the_baton);
    // SetFocus: WM_KILLFOCUS to the old, WM_SETFOCUS to the new; a window
    // of another top-level window activates that one first. Returns the
    // window that had the focus, or 0 when `window` does not exist.
    HWND set_focus(HWND window) OVIRA_REQUIRES(the_baton);
    // DefWindowProc's answer to WM_ACTIVATE: the focus goes back to where it
    // was when `window` was last active, or to the window itself.
    void restore_focus(HWND window) OVIRA_REQUIRES(the_baton);

    [[nodiscard]] HWND capture() OVIRA_REQUIRES(the_baton);
    HWND set_capture(HWND window) OVIRA_REQUIRES(the_baton);
    void release_capture() OVIRA_REQUIRES(the_baton);

    // --- Stacking ---------------------------------------------------------

    // Top-level windows from the top down: the topmost ones first, then the
    // rest, each group in z-order.
    [[nodiscard]] std::vector<HWND> stacking() OVIRA_REQUIRES(the_baton);
    [[nodiscard]] HWND top_level_of(HWND window) OVIRA_REQUIRES(the_baton);
    // The visible top-level window under a point of the screen, or 0; a
    // minimised one counts where its icon is.
    [[nodiscard]] HWND window_at(gdi::Point screen) OVIRA_REQUIRES(the_baton);
    // The deepest visible, enabled child of `top` under the point, else `top`.
    [[nodiscard]] HWND child_at(HWND top, gdi::Point screen) OVIRA_REQUIRES(the_baton);
    // Disabled itself or through a parent.
    [[nodiscard]] bool disabled(HWND window) OVIRA_REQUIRES(the_baton);

    // --- Placement --------------------------------------------------------

    // Moves and sizes a window to `rect` (screen coordinates), telling it
    // with WM_MOVE and WM_SIZE.
    void place(HWND window, const RECT& rect, bool repaint) OVIRA_REQUIRES(the_baton);
    // The whole client area of the window and its children needs painting.
    void invalidate(HWND window) OVIRA_REQUIRES(the_baton);
    // Where a window's icon goes while it is minimised: the first free slot
    // along the bottom of the work area; off the screen while a taskbar
    // shows minimised windows as its buttons.
    [[nodiscard]] RECT icon_slot(HWND window) OVIRA_REQUIRES(the_baton);
    // The part of the screen that maximised windows fill and new windows go
    // to: the whole screen, less what a taskbar keeps for itself.
    [[nodiscard]] RECT work_area() const OVIRA_REQUIRES(the_baton) { return work_area_; }
    void set_work_area(const RECT& area) OVIRA_REQUIRES(the_baton) { work_area_ = area; }
    void set_icons_off_screen(bool off) OVIRA_REQUIRES(the_baton) { icons_off_screen_ = off; }
    // The rectangle to go back to from minimised or maximised.
    void save_restore_rect(HWND window, const RECT& rect) OVIRA_REQUIRES(the_baton);
    [[nodiscard]] std::optional<RECT> take_restore_rect(HWND window) OVIRA_REQUIRES(the_baton);

    // --- Frames -----------------------------------------------------------

    // Paints the frame, caption and menu-bar strip of a top-level window
    // again, after its title, style, size or activation changed.
    void frame_changed(HWND window) OVIRA_REQUIRES(the_baton);
    [[nodiscard]] HitArea hit_test(HWND window, gdi::Point screen) OVIRA_REQUIRES(the_baton);
    // Where a part of a top-level window's frame is on the screen.
    [[nodiscard]] std::optional<gdi::Rect> part_rect(HWND window, HitArea area)
        OVIRA_REQUIRES(the_baton);

    // --- Windows coming and going -----------------------------------------

    // DestroyWindow, before the window leaves the store.
    void window_destroyed(HWND window) OVIRA_REQUIRES(the_baton);
    // A window the session dropped without DestroyWindow (its task ended).
    void forget_window(HWND window) OVIRA_REQUIRES(the_baton);

    [[nodiscard]] InputState& input() OVIRA_REQUIRES(the_baton) { return input_; }
    // MessageBeep and the clicks that go nowhere; counted, for the tests.
    void beep() OVIRA_REQUIRES(the_baton) { ++beeps_; }
    [[nodiscard]] int beeps() const OVIRA_REQUIRES(the_baton) { return beeps_; }

  private:
    [[nodiscard]] Window* get(HWND window) OVIRA_REQUIRES(the_baton);
    [[nodiscard]] bool is_descendant(HWND window, HWND ancestor) OVIRA_REQUIRES(the_baton);
    void raise(HWND window) OVIRA_REQUIRES(the_baton);
    void paint_frame(Window& window) OVIRA_REQUIRES(the_baton);
    void tell(HWND window, UINT message, WPARAM wparam, LPARAM lparam) OVIRA_REQUIRES(the_baton);

    Session& session_;
    HWND active_ OVIRA_GUARDED_BY(the_baton) = 0;
    HWND focus_ OVIRA_GUARDED_BY(the_baton) = 0;
    HWND capture_ OVIRA_GUARDED_BY(the_baton) = 0;
    std::map<HWND, HWND> last_focus_
        OVIRA_GUARDED_BY(the_baton);  // top-level window -> its focus when it was left
    std::map<HWND, RECT> restore_rects_ OVIRA_GUARDED_BY(the_baton);
    std::list<SentMessage> told_
        OVIRA_GUARDED_BY(the_baton);  // sent without waiting, until handled
    InputState input_;
    int beeps_ = 0;
    RECT work_area_{0, 0, frame::kScreenWidth, frame::kScreenHeight};
    HWND shell_window_ = 0;
    UINT shell_message_ = 0;
    bool shell_told_ = false;
    bool icons_off_screen_ = false;
};

// The fonts of the session's own drawing: the bold caption font and the
// dialog font (MS Sans Serif 8 and its bold face); null when the font files
// are missing.
[[nodiscard]] const gdi::Font* caption_font();
[[nodiscard]] const gdi::Font* dialog_font();

// Draws the items of a window's menu bar into `strip` (coordinates of the
// window's surface). The menu code installs it; without it the strip is plain.
using MenuBarPainter = void (*)(Session& session, gdi::Painter& painter, const gdi::Rect& strip,
                                const Window& window);
void set_menu_bar_painter(MenuBarPainter painter);

// A class's icon in `rect` (16 x 16 in captions, 32 x 32 on the desktop).
// Icon resources are not read yet: every class shows the standard picture
// of a program, a white window with a title bar.
void draw_class_icon(gdi::Painter& painter, const gdi::Rect& rect, const WindowClass* window_class);

}  // namespace session
