// USER: message queues and timers.

#include "platform/session/input_keys.h"
#include "platform/session/session.h"
#include "platform/win16/user.h"

using session::Session;

namespace {
// Message ranges as GetMessage and PeekMessage filter them: 0, 0 is all.
bool in_range(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The keyboard and the mouse buttons as they were when the input message
// the program took last was made: GetKeyState's answer, one per program.
thread_local BYTE taken_modifiers = 0;
thread_local WPARAM taken_buttons = 0;

void took(const MSG& msg) {
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        taken_modifiers = msg.modifiers;
    } else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
        taken_modifiers = msg.modifiers;
        taken_buttons = msg.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    }
}
}  // namespace

BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last) {
    Session* s = Session::current();
    if (s == nullptr || msg == nullptr) {
        return FALSE;
    }
    do {
        s->next_message(*msg, window, true, true);
    } while (msg->message != WM_QUIT && !in_range(msg->message, first, last));
    took(*msg);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

namespace {
// PeekMessage past its first look, which saw a timer or something to do: a
// call of its own, taking the session, that look and PeekMessage's own
// arguments, so that the empty queue's answer calls nothing and saves no
// registers.
[[gnu::noinline]] BOOL peek_the_long_way(Session* s, Session::PeekLook look, MSG* msg,
                                         HWND window, UINT first, UINT last, UINT remove)
    OVIRA_REQUIRES(session::the_baton) {
    if (look == Session::PeekLook::quiet_unless_a_timer_is_due && s->no_timer_due_after_all()) {
        return FALSE;
    }
    MSG found{};
    if (!s->next_message(found, window, false, false) || !in_range(found.message, first, last)) {
        return FALSE;
    }
    if ((remove & PM_REMOVE) != 0) {
        s->next_message(found, window, false, true);
        took(found);
    }
    *msg = found;
    return TRUE;
}
}  // namespace

BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    Session* s = Session::current();
    if (s == nullptr || msg == nullptr) {
        return FALSE;
    }
    const Session::PeekLook look = s->first_peek_look();
    if (look == Session::PeekLook::quiet) {
        return FALSE;
    }
    return peek_the_long_way(s, look, msg, window, first, last, remove);
}

BOOL TranslateMessage(const MSG* msg) {
    Session* s = Session::current();
    if (s == nullptr || msg == nullptr ||
        (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    // The character comes from the key and the Shift and Ctrl keys as they
    // were when it was pressed.
    const char character = session::character_of_key(msg->wParam, msg->modifiers);
    session::Task* task = Session::current_task();
    if (character == 0 || task == nullptr) {
        return FALSE;
    }
    MSG translated = *msg;
    translated.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    translated.wParam = static_cast<unsigned char>(character);
    task->input.push_front(translated);
    return TRUE;
}

int16_t GetKeyState(int16_t virtual_key) {
    constexpr auto kDown = static_cast<int16_t>(0x8000);
    const auto key = static_cast<WPARAM>(virtual_key);
    bool down = false;
    switch (key) {
        case VK_SHIFT:
            down = (taken_modifiers & kModifierShift) != 0;
            break;
        case VK_CONTROL:
            down = (taken_modifiers & kModifierControl) != 0;
            break;
        case VK_MENU:
            down = (taken_modifiers & kModifierAlt) != 0;
            break;
        case VK_LBUTTON:
            down = (taken_buttons & MK_LBUTTON) != 0;
            break;
        case VK_RBUTTON:
            down = (taken_buttons & MK_RBUTTON) != 0;
            break;
        case VK_MBUTTON:
            down = (taken_buttons & MK_MBUTTON) != 0;
            break;
        default:
            break;
    }
    return down ? kDown : 0;
}

LONG DispatchMessage(const MSG* msg) {
    Session* s = Session::current();
    return s == nullptr || msg == nullptr ? 0 : s->dispatch(*msg);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Session* s = Session::current();
    return s != nullptr && s->post(window, message, wparam, lparam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Session* s = Session::current();
    return s == nullptr ? 0 : s->send(window, message, wparam, lparam);
}

void PostQuitMessage(int16_t exit_code) {
    Session* s = Session::current();
    session::Task* task = Session::current_task();
    if (s == nullptr || task == nullptr) {
        return;
    }
    task->quit_posted = true;
    task->quit_code = exit_code;
    s->post_to_task(*task, MSG{0, WM_QUIT, static_cast<WPARAM>(exit_code), 0, 0, {0, 0}});
}

void WaitMessage() {
    if (Session* s = Session::current()) {
        s->wait_message();
    }
}

UINT SetTimer(HWND window, UINT id, UINT elapse_ms, TIMERPROC proc) {
    Session* s = Session::current();
    return s == nullptr ? 0 : s->set_timer(window, id, elapse_ms, proc);
}

BOOL KillTimer(HWND window, UINT id) {
    Session* s = Session::current();
    return s != nullptr && s->kill_timer(window, id) ? TRUE : FALSE;
}
