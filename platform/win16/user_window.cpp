// USER: window classes and windows.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/base/le_bytes.h"
#include "platform/session/far_pointers.h"
#include "platform/session/frame.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/session/window_surface.h"
#include "platform/win16/menu_objects.h"
#include "platform/win16/dialog.h"
#include "platform/win16/user.h"

using session::Session;
using session::Window;

namespace {

Session* active() OVIRA_ASSERT_CAPABILITY(session::the_baton) { return Session::current(); }

Window* window_of(HWND handle) {
    Session* s = active();
    return s == nullptr ? nullptr : s->windows().get(handle);
}

std::string program_of_current_task() {
    const session::Task* task = Session::current_task();
    return task == nullptr ? std::string() : task->program;
}

int16_t copy_text(const std::string& text, char* buffer, int16_t size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const auto count = static_cast<int16_t>(std::min<size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

// What USER counts for the session: the atoms of the classes it registered,
// and the step of the cascade in which overlapped windows without a
// position go down from the top left.
struct Counters {
    ATOM next_atom = 0xC000;
    int16_t cascade_step = 0;
};

Counters& counters(Session& s) {
    return s.local<Counters>();
}

}  // namespace

LPARAM PtrToLParam(const void* pointer) { return session::far_pointer_token(pointer); }
void* LParamToVoidPtr(LPARAM lparam) { return session::far_pointer_of(lparam); }

ATOM RegisterClass(const WNDCLASS* wc) {
    Session* s = active();
    if (s == nullptr || wc == nullptr || wc->lpfnWndProc == nullptr) {
        return 0;
    }
    return s->windows().register_class(*wc, program_of_current_task()) ? counters(*s).next_atom++
                                                                        : 0;
}

BOOL UnregisterClass(const char* class_name, HINSTANCE) {
    Session* s = active();
    return s != nullptr && class_name != nullptr &&
           s->windows().unregister_class(class_name, program_of_current_task());
}

BOOL GetClassInfo(HINSTANCE, const char* class_name, WNDCLASS* out) {
    Session* s = active();
    if (s == nullptr || class_name == nullptr || out == nullptr) {
        return FALSE;
    }
    const session::WindowClass* found = s->windows().find_class(class_name, program_of_current_task());
    if (found == nullptr) {
        return FALSE;
    }
    *out = found->info;
    return TRUE;
}

namespace {

// The system's control classes answer GetClassName in the spelling Windows
// gives them; programs compare that name exactly.
std::string_view system_class_spelling(const session::WindowClass& wc) {
    static constexpr std::pair<std::string_view, std::string_view> kSpellings[] = {
        {"BUTTON", "Button"},   {"STATIC", "Static"},     {"EDIT", "Edit"},
        {"LISTBOX", "ListBox"}, {"COMBOBOX", "ComboBox"},
    };
    if (wc.program.empty()) {
        for (const auto& [registered, spelling] : kSpellings) {
            if (wc.name == registered) {
                return spelling;
            }
        }
    }
    return wc.name;
}

}  // namespace

int16_t GetClassName(HWND window, char* buffer, int16_t size) {
    const Window* w = window_of(window);
    return w == nullptr
               ? 0
               : copy_text(std::string(system_class_spelling(*w->window_class)), buffer, size);
}

WORD GetClassWord(HWND window, int16_t offset) {
    const Window* w = window_of(window);
    if (w == nullptr || offset < 0 ||
        static_cast<size_t>(offset) + 2 > w->window_class->extra.size()) {
        return 0;
    }
    return base::read_le16(w->window_class->extra.data() + offset);
}

WORD SetClassWord(HWND window, int16_t offset, WORD value) {
    Window* w = window_of(window);
    if (w == nullptr || offset < 0 ||
        static_cast<size_t>(offset) + 2 > w->window_class->extra.size()) {
        return 0;
    }
    const WORD old = GetClassWord(window, offset);
    base::write_le16(w->window_class->extra.data() + offset, value);
    return old;
}

HWND CreateWindow(const char* class_name, const char* title, DWORD style, int16_t x, int16_t y,
                  int16_t width, int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                  void* param) {
    Session* s = active();
    session::Task* task = Session::current_task();
    if (s == nullptr || task == nullptr || class_name == nullptr) {
        return 0;
    }
    win16::register_dialog_classes(*s);  // the system's control classes
    session::WindowClass* cls = s->windows().find_class(class_name, task->program);
    const Window* parent_window = window_of(parent);
    if (cls == nullptr || ((style & WS_CHILD) != 0 && parent_window == nullptr)) {
        return 0;
    }
    const bool default_place = x == CW_USEDEFAULT;
    const RECT area = s->window_manager().work_area();
    if (default_place) {
        int16_t& step = counters(*s).cascade_step;
        x = static_cast<int16_t>(area.left + 20 + 22 * (step % 8));
        y = static_cast<int16_t>(area.top + 20 + 22 * (step % 8));
        ++step;
    }
    if (width == CW_USEDEFAULT) {
        width = static_cast<int16_t>((area.right - area.left) * 3 / 5);
        height = static_cast<int16_t>((area.bottom - area.top) * 3 / 5);
    }
    if (default_place && (style & WS_CHILD) == 0) {
        // The default place keeps the window on the work area, clear of the taskbar.
        if (y + height > area.bottom) {
            y = static_cast<int16_t>(std::max<int>(area.top, area.bottom - height));
        }
        if (x + width > area.right) {
            x = static_cast<int16_t>(std::max<int>(area.left, area.right - width));
        }
    }
    RECT rect{x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
    if ((style & WS_CHILD) != 0) {
        const RECT& origin = parent_window->client;
        rect = RECT{static_cast<int16_t>(rect.left + origin.left),
                    static_cast<int16_t>(rect.top + origin.top),
                    static_cast<int16_t>(rect.right + origin.left),
                    static_cast<int16_t>(rect.bottom + origin.top)};
    }
    const HWND handle = s->windows().new_handle();
    if (handle == 0) {
        return 0;
    }
    Window& w = s->windows().add(handle);
    w.window_class = cls;
    w.task = task;
    w.proc = cls->info.lpfnWndProc;
    w.instance = instance;
    w.style = style & ~WS_VISIBLE;
    w.text = title == nullptr ? "" : title;
    w.extra.assign(static_cast<size_t>(std::max<int16_t>(cls->info.cbWndExtra, 0)), 0);
    if ((style & WS_CHILD) != 0) {
        w.parent = parent;
        w.id = menu;
        s->windows().get(parent)->children.push_back(handle);
    } else {
        w.owner = parent;
        w.menu = menu;
        // The class's menu is the window's menu bar unless one is given.
        const char* menu_name = cls->info.lpszMenuName;
        if (w.menu == 0 && menu_name != nullptr &&
            (reinterpret_cast<uintptr_t>(menu_name) < 0x10000 || *menu_name != '\0')) {
            w.menu = LoadMenu(instance, menu_name);
        }
        if (w.menu != 0) {
            win16::menus::install_bar_painter();
        }
        s->windows().bring_to_top(handle);
    }
    // A class menu that does not load leaves the window without a menu bar.
    const bool menu_bar = (style & WS_CHILD) == 0 && w.menu != 0;
    w.rect = rect;
    w.client = session::frame::client_rect(w.style, menu_bar, rect);
    session::fit_surface(w);
    s->window_manager().frame_changed(handle);
    s->baton().notify();

    CREATESTRUCT create{param,  instance, menu,         parent,     height,     width, y, x,
                        static_cast<LONG>(style), title, class_name, 0};
    const LPARAM create_param = PtrToLParam(&create);
    if (SendMessage(handle, WM_NCCREATE, 0, create_param) == 0 ||
        SendMessage(handle, WM_CREATE, 0, create_param) == -1) {
        if (IsWindow(handle)) {
            DestroyWindow(handle);
        }
        return 0;
    }
    if (!IsWindow(handle)) {
        return 0;
    }
    const int16_t client_width = static_cast<int16_t>(w.client.right - w.client.left);
    const int16_t client_height = static_cast<int16_t>(w.client.bottom - w.client.top);
    SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client_width, client_height));
    if (!IsWindow(handle)) {
        return 0;
    }
    if ((style & WS_VISIBLE) != 0) {
        w.style |= WS_VISIBLE;
        w.needs_paint = w.needs_erase = true;
        s->window_manager().screen_changed();
        // A top-level window that is visible from the start is active, as
        // if it had been shown.
        if ((style & WS_CHILD) == 0) {
            s->window_manager().activate(handle);
        }
        s->baton().notify();
    }
    return IsWindow(handle) ? handle : 0;
}

BOOL DestroyWindow(HWND window) {
    Session* s = active();
    Window* w = window_of(window);
    if (w == nullptr || w->destroying) {
        return FALSE;
    }
    w->destroying = true;
    s->kill_timers_of(window);
    // Hidden from the input and the screen, and another window made active,
    // before it hears of its end.
    s->window_manager().window_destroyed(window);
    // Owned top-level windows go first, then the window, then its children.
    for (HWND other : std::vector<HWND>(s->windows().z_order())) {
        const Window* owned = window_of(other);
        if (owned != nullptr && owned->owner == window) {
            DestroyWindow(other);
        }
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    for (HWND child : std::vector<HWND>(w->children)) {
        DestroyWindow(child);
    }
    SendMessage(window, WM_NCDESTROY, 0, 0);
    // A window's menu bar goes with it.
    if (w->parent == 0 && w->menu != 0) {
        DestroyMenu(w->menu);
        w->menu = 0;
    }
    if (Window* parent = window_of(w->parent)) {
        std::erase(parent->children, window);
    }
    s->windows().remove(window);
    s->baton().notify();
    return TRUE;
}

BOOL IsWindow(HWND window) { return window_of(window) != nullptr ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) {
    Session* s = active();
    return s != nullptr && s->windows().visible(window) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    const Window* w = window_of(window);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
    const Window* w = window_of(window);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
    const Window* w = window_of(window);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = window_of(window);
    if (w == nullptr) {
        return FALSE;
    }
    const bool was_disabled = (w->style & WS_DISABLED) != 0;
    if (enable != was_disabled) {
        return was_disabled ? TRUE : FALSE;
    }
    w->style = enable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
    SendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    w->needs_paint = true;
    return was_disabled ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    const Window* w = window_of(window);
    if (w == nullptr) {
        return 0;
    }
    return w->parent != 0 ? w->parent : w->owner;
}

HWND GetDesktopWindow() { return 1; }

HWND FindWindow(const char* class_name, const char* title) {
    Session* s = active();
    return s == nullptr ? 0 : s->windows().find(class_name, title);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
    const Window* w = window_of(parent);
    if (w == nullptr || proc == nullptr) {
        return FALSE;
    }
    for (HWND child : std::vector<HWND>(w->children)) {
        if (!IsWindow(child)) {
            continue;
        }
        if (proc(child, lparam) == FALSE) {
            return FALSE;
        }
        const Window* c = window_of(child);
        if (c != nullptr && !c->children.empty() && EnumChildWindows(child, proc, lparam) == FALSE) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lparam) {
    Session* s = active();
    if (s == nullptr || proc == nullptr) {
        return FALSE;
    }
    for (HWND handle : std::vector<HWND>(s->windows().z_order())) {
        if (IsWindow(handle) && proc(handle, lparam) == FALSE) {
            return FALSE;
        }
    }
    return TRUE;
}

HTASK GetWindowTask(HWND window) {
    const Window* w = window_of(window);
    return w == nullptr || w->task == nullptr ? 0 : w->task->handle;
}

int16_t GetWindowText(HWND window, char* buffer, int16_t size) {
    const Window* w = window_of(window);
    return w == nullptr ? 0 : copy_text(w->text, buffer, size);
}

int16_t GetWindowTextLength(HWND window) {
    const Window* w = window_of(window);
    return w == nullptr ? 0 : static_cast<int16_t>(w->text.size());
}

void SetWindowText(HWND window, const char* text) {
    SendMessage(window, WM_SETTEXT, 0, PtrToLParam(text == nullptr ? "" : text));
}

namespace {
template <typename T>
bool extra_range(const Window* w, int16_t offset) {
    return w != nullptr && offset >= 0 && static_cast<size_t>(offset) + sizeof(T) <= w->extra.size();
}
}  // namespace

LONG GetWindowLong(HWND window, int16_t offset) {
    const Window* w = window_of(window);
    if (w != nullptr && offset == GWL_STYLE) {
        return static_cast<LONG>(w->style);
    }
    if (!extra_range<LONG>(w, offset)) {
        return 0;
    }
    LONG value = 0;
    std::memcpy(&value, w->extra.data() + offset, sizeof value);
    return value;
}

LONG SetWindowLong(HWND window, int16_t offset, LONG value) {
    Window* w = window_of(window);
    if (w != nullptr && offset == GWL_STYLE) {
        const LONG old = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        active()->window_manager().frame_changed(window);
        active()->window_manager().screen_changed();
        return old;
    }
    if (!extra_range<LONG>(w, offset)) {
        return 0;
    }
    const LONG old = GetWindowLong(window, offset);
    std::memcpy(w->extra.data() + offset, &value, sizeof value);
    return old;
}

WORD GetWindowWord(HWND window, int16_t offset) {
    const Window* w = window_of(window);
    if (w == nullptr) {
        return 0;
    }
    switch (offset) {
        case GWW_HINSTANCE:
            return w->instance;
        case GWW_HWNDPARENT:
            return GetParent(window);
        case GWW_ID:
            return w->id;
        default:
            break;
    }
    if (!extra_range<WORD>(w, offset)) {
        return 0;
    }
    WORD value = 0;
    std::memcpy(&value, w->extra.data() + offset, sizeof value);
    return value;
}

WORD SetWindowWord(HWND window, int16_t offset, WORD value) {
    Window* w = window_of(window);
    if (w != nullptr && offset == GWW_ID) {
        const WORD old = w->id;
        w->id = value;
        return old;
    }
    if (!extra_range<WORD>(w, offset)) {
        return 0;
    }
    const WORD old = GetWindowWord(window, offset);
    std::memcpy(w->extra.data() + offset, &value, sizeof value);
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return proc == nullptr ? 0 : proc(window, message, wparam, lparam);
}

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}
