// The message queues of the tasks: posting, sending, and what GetMessage,
// PeekMessage and DispatchMessage find there.

#include <algorithm>

#include "platform/session/session.h"

namespace session {

// Messages reach a task by two roads: posted ones are copied into its queue and the caller goes
// on, sent ones are handed over by pointer and the sender waits until the receiver has written the
// result. next_message first answers what was sent, then has fetch look through posted messages,
// input, quit, paint and timers in that order, and waits when asked to and nothing is found. The
// queues are shared between threads under the baton, and post and send notify it so that waiting
// tasks test their condition again.
bool Session::post_to_task(Task& task, const MSG& msg) {
    if (task.finished) {
        return false;
    }
    task.posted.push_back(msg);
    baton_.notify();
    return true;
}

bool Session::post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* target = windows_.get(window);
    if (target == nullptr || target->task == nullptr) {
        return false;
    }
    MSG msg{window, message, wparam, lparam, machine_.clock().now_ms(), {0, 0}};
    return post_to_task(*target->task, msg);
}

LRESULT Session::send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Window* target = windows_.get(window);
    if (target == nullptr || target->proc == nullptr) {
        return 0;
    }
    Task* self = current_task();
    // A window of the caller's own task is called directly: queueing the message would mean
    // waiting for one's own answer. A window without a task has no queue to put it in.
    if (target->task == self || target->task == nullptr) {
        return target->proc(window, message, wparam, lparam);
    }
    // The receiver writes through a pointer into this stack frame, so the function must not return
    // before `done` is set.
    SentMessage sent;
    sent.msg = MSG{window, message, wparam, lparam, machine_.clock().now_ms(), {0, 0}};
    target->task->incoming.push_back(&sent);
    baton_.notify();
    while (!sent.done) {
        // A waiting sender goes on answering its own sent messages. If A sends to B and B's
        // procedure sends back to A before replying, A answers here; otherwise both would wait
        // forever.
        if (self != nullptr) {
            handle_incoming(*self);
            // Answering may itself have waited, and the reply may have come in that time.
            if (sent.done) {
                break;
            }
            wait_task(*self, [&] { return sent.done || !self->incoming.empty(); });
        } else {
            baton_.wait_for_change(std::nullopt);
        }
    }
    return sent.result;
}

void Session::handle_incoming(Task& task) {
    while (!task.incoming.empty()) {
        SentMessage* sent = task.incoming.front();
        // Taken off the queue before the call: the procedure may send or fetch messages and so
        // come back into this loop, which would then find the same message again.
        task.incoming.pop_front();
        Window* target = windows_.get(sent->msg.hwnd);
        sent->result = target != nullptr && target->proc != nullptr
                           ? target->proc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam,
                                          sent->msg.lParam)
                           : 0;
        // Set after the result and as the last access to `sent`: once the sender sees it, the
        // structure may be gone.
        sent->done = true;
        baton_.notify();
    }
}

bool Session::fetch(Task& task, MSG& msg, HWND filter, bool remove) {
    const auto matches = [&](const MSG& m) {
        return filter == 0 || m.hwnd == filter || m.message == WM_QUIT;
    };
    // Most looks find both queues empty: a program's busy loop.
    if (!task.posted.empty() || !task.input.empty()) {
        // With WM_QUIT and then A in `posted` and a key in `input`, successive removing calls give
        // A, the key, and then the quit.
        for (auto* queue : {&task.posted, &task.input}) {
            const auto it = std::find_if(queue->begin(), queue->end(), [&](const MSG& m) {
                return m.message != WM_QUIT && matches(m);
            });
            if (it != queue->end()) {
                msg = *it;
                if (remove) {
                    queue->erase(it);
                }
                return true;
            }
        }
        // The quit message comes when nothing else is posted.
        const auto quit = std::find_if(task.posted.begin(), task.posted.end(),
                                       [](const MSG& m) { return m.message == WM_QUIT; });
        if (quit != task.posted.end()) {
            msg = *quit;
            if (remove) {
                task.posted.erase(quit);
            }
            return true;
        }
    }
    // WM_PAINT comes when nothing is queued, for a visible window that needs it.
    if (const HWND handle = windows_.paint_due(task, filter); handle != 0) {
        // `remove` changes nothing here: the message is made up on the spot, and asking again
        // gives it again for as long as paint_due names the window.
        msg = MSG{handle, WM_PAINT, 0, 0, machine_.clock().now_ms(), {0, 0}};
        return true;
    }
    return fetch_timer(task, msg, filter, remove);
}

bool Session::has_message(Task& task, HWND filter) {
    MSG ignored{};
    // A sent message counts although fetch would not return it, because the waiter has to wake to
    // answer it. Looking without removing leaves the queues and the timers as they were.
    return !task.incoming.empty() || fetch(task, ignored, filter, false);
}

bool Session::next_message(MSG& msg, HWND filter, bool wait, bool remove) {
    Task* task = current_task();
    if (task == nullptr) {
        return false;
    }
    task->started = true;
    // The wait may have ended for a sent message alone; then fetch finds nothing and the loop
    // waits again.
    for (;;) {
        handle_incoming(*task);
        if (fetch(*task, msg, filter, remove)) {
            return true;
        }
        if (!wait) {
            // PeekMessage lets every other thread in line run first. When
            // nobody was in line nothing can have changed: the queues only
            // change under the baton.
            task->tick_calls = 0;
            if (!baton_.yield()) {
                return false;
            }
            // The threads that ran meanwhile may have sent or posted something, so both are looked
            // at once more.
            handle_incoming(*task);
            return fetch(*task, msg, filter, remove);
        }
        wait_task(*task, [this, task, filter]() OVIRA_REQUIRES(the_baton) {
            return has_message(*task, filter);
        });
    }
}

void Session::wait_message() {
    Task* task = current_task();
    if (task == nullptr) {
        return;
    }
    task->started = true;
    handle_incoming(*task);
    wait_task(*task, [this, task]() OVIRA_REQUIRES(the_baton) { return has_message(*task, 0); });
}

LRESULT Session::dispatch(const MSG& msg) {
    if (msg.message == WM_TIMER) {
        for (const Timer& timer : timers_) {
            if (timer.window == msg.hwnd && timer.id == msg.wParam && timer.proc != nullptr) {
                timer.proc(msg.hwnd, WM_TIMER, timer.id, machine_.clock().now_ms());
                // Leaves the loop at once, as the procedure may have killed its own timer and
                // `timer` with it.
                return 0;
            }
        }
    }
    Window* target = windows_.get(msg.hwnd);
    if (target == nullptr || target->proc == nullptr) {
        return 0;
    }
    return target->proc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

}  // namespace session
