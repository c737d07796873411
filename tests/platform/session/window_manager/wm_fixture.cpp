/*
 * Runs a configurable test program in a session and gives tests a way to look at its windows. A
 * test puts an AppWindow into the shared World under a name; the program takes that name from its
 * command tail, builds the windows and stores their handles back in the World. The window
 * procedure acts on the posted test messages and appends what it hears to the log. World has no
 * lock, so the fixture settles the session after each start before it reads the results.
 */
#include "tests/platform/session/window_manager/wm_fixture.h"
#include "tests/support/test_program.h"

#include "platform/machine/memory.h"
#include "platform/win16/message_box.h"

namespace wm_test {

World& world() {
    static World w;
    return w;
}

namespace {

// The app's name for each of its windows, on the task's own thread.
thread_local std::map<HWND, std::string> names;

// Picks the messages worth logging. The rest, the test's own commands among them, are still
// handled but leave no entry.
bool logs(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_SYSCOMMAND:
        case WM_CLOSE:
        case WM_DESTROY:
        case WM_MOVE:
        case WM_ACTIVATE:
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            return true;
        default:
            return false;
    }
}

// Serves the main window and its children alike. Messages that arrive while CreateWindow is still
// running come before app_main has stored the name, so they are logged as "?". The entry is added
// before the message is acted on, so whatever the action causes is logged after it.
LRESULT CALLBACK_app(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const std::string name = names.count(window) != 0 ? names[window] : std::string("?");
    if (logs(message)) {
        world().log.push_back({window, name, message, wparam, lparam,
                               GetKeyState(static_cast<int16_t>(VK_SHIFT)) < 0});
    }
    switch (message) {
        case kShowBox:
            // MessageBox returns once the box is closed, so the result appears in the World only
            // after the test has answered it. The wParam is the box's type.
            world().box_results.push_back(
                MessageBox(window, world().box_text.c_str(), world().box_caption.c_str(), wparam));
            return 0;
        case kQuitThenBox:
            // The quit is posted first so that the box opens with it already pending.
            PostQuitMessage(7);
            world().box_results.push_back(MessageBox(window, "Late", "Late", MB_OK));
            return 0;
        case kSetTitle:
            SetWindowText(window, world().new_title.c_str());
            return 0;
        case kFault:
            throw machine::MemoryFault(0x110000, 1);
        case kFocus:
            SetFocus(static_cast<HWND>(wparam));
            return 0;
        case kTopmost:
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            return 0;
        case WM_DESTROY:
            // Children get WM_DESTROY as well, and destroying one of them must not end the
            // program, so only a window without a parent posts the quit.
            if (GetParent(window) == 0) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

int app_main(HINSTANCE instance, HINSTANCE, char* tail, int16_t) {
    const std::string key = tail;
    // A copy, which keeps the strings behind the c_str() pointers alive for the whole run. at()
    // throws if the command tail names no app.
    const AppWindow app = world().apps.at(key);
    WNDCLASS wc{};
    wc.style = app.class_style;
    wc.lpfnWndProc = CALLBACK_app;
    wc.hInstance = instance;
    wc.hbrBackground = app.background;
    wc.lpszMenuName = app.menu_name;
    wc.lpszClassName = app.class_name.c_str();
    RegisterClass(&wc);
    WNDCLASS child{};
    child.lpfnWndProc = CALLBACK_app;
    child.hInstance = instance;
    child.hbrBackground = COLOR_BTNFACE + 1;
    child.lpszClassName = "Child";
    RegisterClass(&child);
    const RECT& r = app.rect;
    const HWND window =
        CreateWindow(app.class_name.c_str(), app.title.c_str(), app.style, r.left, r.top,
                     static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top),
                     0, 0, instance, nullptr);
    if (window == 0) {
        return 1;
    }
    // Both maps are filled before ShowWindow, so that the activation and focus messages it brings
    // are logged under the right name.
    names[window] = key;
    world().windows[key] = window;
    for (const ChildWindow& c : app.children) {
        // A parent has to stand earlier in the list than its children, as at() throws for a name
        // not yet stored. The World's map is shared by all apps, so a repeated name replaces the
        // older handle.
        const HWND parent = c.parent.empty() ? window : world().windows.at(c.parent);
        const HWND handle = CreateWindow("Child", c.name.c_str(), c.style, c.rect.left, c.rect.top,
                                         static_cast<int16_t>(c.rect.right - c.rect.left),
                                         static_cast<int16_t>(c.rect.bottom - c.rect.top), parent,
                                         0, instance, nullptr);
        names[handle] = c.name;
        world().windows[c.name] = handle;
    }
    ShowWindow(window, app.show);
    UpdateWindow(window);
    const WPARAM quit = testing_support::message_loop();
    // Reached when the message loop ends; a task that dies of a fault does not get here, so this
    // counts orderly ends.
    ++world().quit_reached;
    return static_cast<int>(quit);
}

void WindowManagerTest::SetUp() {
    // Clears what the previous test left, before a task exists that could touch it. The boot must
    // succeed, since session_ is dereferenced right after it.
    world() = World{};
    ASSERT_NO_FATAL_FAILURE(boot(testing_support::MachineBuilder().program("app", app_main)));
    win16::show_fault_boxes(*session_);
}

UINT WindowManagerTest::start(const std::string& command_line) {
    const UINT result = testing_support::start_program(*session_, *machine_, command_line);
    session_->settle();
    return result;
}

// The entry must be in place before the start, because the program looks it up as it begins. Gives
// 0 if no window was stored under the name.
HWND WindowManagerTest::start_app(const std::string& name, const AppWindow& app) {
    world().apps[name] = app;
    EXPECT_GE(start("app " + name), 32u);
    const auto it = world().windows.find(name);
    return it == world().windows.end() ? HWND{0} : it->second;
}

// ADD_FAILURE does not stop the test, so a missing window yields an empty info and the test goes
// on, marked as failed.
session::WindowInfo WindowManagerTest::info(HWND window) {
    for (const session::WindowInfo& i : automation_->list_windows()) {
        if (i.handle == window) {
            return i;
        }
    }
    ADD_FAILURE() << "no window " << window;
    return {};
}

// The baton is held while the session's own tables are read, here and in the lookups below.
bool WindowManagerTest::exists(HWND window) {
    session::BatonGuard guard(session_->baton());
    return session_->windows().exists(window);
}

HWND WindowManagerTest::active() {
    session::BatonGuard guard(session_->baton());
    return session_->window_manager().active();
}

HWND WindowManagerTest::focus() {
    session::BatonGuard guard(session_->baton());
    return session_->window_manager().focus();
}

gdi::Rect WindowManagerTest::part(HWND window, session::HitArea area) {
    session::BatonGuard guard(session_->baton());
    const auto rect = session_->window_manager().part_rect(window, area);
    if (!rect) {
        ADD_FAILURE() << "window " << window << " has no such part";
        return {};
    }
    return *rect;
}

gdi::Point WindowManagerTest::middle_of(HWND window, session::HitArea area) {
    const gdi::Rect r = part(window, area);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Two thirds across and one pixel below the top: a caption starting at 100 and 300 wide gives x =
// 300.
gdi::Point WindowManagerTest::caption_point(HWND window) {
    const gdi::Rect caption = part(window, session::HitArea::caption);
    return {caption.left + caption.width() * 2 / 3, caption.top + 1};
}

// An empty name matches every window. The entries are copies, so they stay valid when the log
// grows or is cleared.
std::vector<Logged> WindowManagerTest::logged(UINT message, const std::string& name) {
    std::vector<Logged> found;
    for (const Logged& entry : world().log) {
        if (entry.message == message && (name.empty() || entry.name == name)) {
            found.push_back(entry);
        }
    }
    return found;
}

}  // namespace wm_test
