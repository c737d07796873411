#pragma once
// Window classes and windows of the session, by handle.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/wintypes/types.h"

namespace session {

class Task;

struct WindowClass {
    std::string name;
    std::string program;  // classes belong to the program, shared by its instances
    HINSTANCE instance = 0;
    WNDCLASS info{};
    std::vector<uint8_t> extra;
};

// Whether a window still needs painting. The store counts the windows
// that do, so that a look at an empty queue (a program's busy loop) need
// not walk them all.
class PaintFlag {
public:
    explicit PaintFlag(size_t& count) : count_(&count) {}
    PaintFlag(const PaintFlag&) = delete;
    PaintFlag& operator=(const PaintFlag&) = delete;
    ~PaintFlag() { *this = false; }

    PaintFlag& operator=(bool value) {
        if (value != set_) {
            set_ = value;
            set_ ? ++*count_ : --*count_;
        }
        return *this;
    }
    operator bool() const { return set_; }  // NOLINT: reads as the bool it was

private:
    size_t* count_;
    bool set_ = false;
};

// What a window's class keeps of one window (a control's state). It goes
// with the window, however the window goes: by DestroyWindow, or with its
// task when the task ends or faults.
struct ClassState {
    ClassState() = default;
    ClassState(const ClassState&) = delete;
    ClassState& operator=(const ClassState&) = delete;
    virtual ~ClassState() = default;
};

struct Window {
    explicit Window(size_t& paint_count) : needs_paint(paint_count) {}

    HWND handle = 0;
    WindowClass* window_class = nullptr;
    Task* task = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    HWND parent = 0;
    HWND owner = 0;
    DWORD style = 0;
    UINT id = 0;  // a child's control id
    HMENU menu = 0;
    std::string text;
    std::vector<uint8_t> extra;
    // Screen coordinates of the whole window and of its client area.
    RECT rect{};
    RECT client{};
    bool destroying = false;
    bool topmost = false;
    // What still needs painting, in client coordinates.
    PaintFlag needs_paint;
    bool needs_erase = false;
    RECT update{};
    std::vector<HWND> children;  // creation order
    // A top-level window's pixels, frame included; children draw into the
    // surface of their top-level window.
    std::shared_ptr<gdi::Surface> surface;
    std::unique_ptr<ClassState> class_state;
};

class WindowStore {
public:
    // Returns false when the program already has a class of that name.
    bool register_class(const WNDCLASS& info, std::string_view program);
    bool unregister_class(std::string_view name, std::string_view program);
    // Drops every class of a program whose last instance ended.
    void forget_program(std::string_view program);
    // A class of the program, else one of the system's own (program "").
    [[nodiscard]] WindowClass* find_class(std::string_view name, std::string_view program);

    // A handle no window has: the multiples of four from 0x2004 to 0xFFFC in
    // turn, round again once past the last, so that the numbers of windows
    // and of everything else never meet; 0 when every one is taken.
    [[nodiscard]] HWND new_handle();
    Window& add(HWND handle);
    void remove(HWND handle);
    [[nodiscard]] Window* get(HWND handle);
    [[nodiscard]] bool exists(HWND handle) const { return windows_.count(handle) != 0; }
    // Shown, and so are all its parents.
    [[nodiscard]] bool visible(HWND handle);

    // Top-level windows, topmost first.
    [[nodiscard]] const std::vector<HWND>& z_order() const { return z_order_; }
    void bring_to_top(HWND handle);
    // A top-level window whose class and title match (null means any).
    [[nodiscard]] HWND find(const char* class_name, const char* title);
    [[nodiscard]] std::vector<HWND> windows_of(const Task& task) const;
    // The first of the task's windows (in handle order) that is shown,
    // needs painting and is not being destroyed, and that `filter` (0 for
    // any) names; 0 when there is none. Asked at every look at a queue, so
    // it allocates nothing.
    [[nodiscard]] HWND paint_due(const Task& task, HWND filter);
    // Whether any window at all needs painting.
    [[nodiscard]] bool paint_pending() const { return paint_count_ != 0; }

private:
    std::map<std::pair<std::string, std::string>, std::unique_ptr<WindowClass>> classes_;
    // Windows whose needs_paint is set; before windows_, which it outlives.
    size_t paint_count_ = 0;
    std::map<HWND, std::unique_ptr<Window>> windows_;
    std::vector<HWND> z_order_;
    HWND last_handle_ = 0;
};

}  // namespace session
