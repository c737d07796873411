#include "platform/session/session.h"

#include <algorithm>

#include "platform/machine/memory.h"
#include "platform/session/window_manager.h"
#include "platform/system/programs.h"
#include "platform/system/text.h"

namespace session {

namespace {

thread_local Task* this_task = nullptr;
thread_local Session* this_session = nullptr;

// A task that reads the tick count this often without waiting is taken to
// busy-wait on it; on the virtual clock each further read moves time 1 ms.
constexpr uint32_t kBusyWaitReads = 64;

}  // namespace

Session::Session(pcsys::Machine& machine)
    : machine_(machine),
      version_(machine.setting("windows", "95") == "3.1" ? kVersionWindows31 : kVersionWindows95),
      window_manager_(std::make_unique<WindowManager>(*this)) {}

Session::~Session() {
    shut_down();
}

Task* Session::current_task() {
    return this_task;
}
Session* Session::current() {
    return this_session;
}

void Session::register_program(std::string name, WINMAIN entry,
                               const ovira::resources::ResourceTable* resources) {
    programs_[pcsys::to_lower(name)] = Program{entry, resources};
}

const ovira::resources::ResourceTable* Session::resources_of(std::string_view program) const {
    const auto found = programs_.find(pcsys::to_lower(program));
    return found == programs_.end() ? nullptr : found->second.resources;
}

bool Session::has_program(std::string_view name) const {
    return programs_.count(pcsys::to_lower(name)) != 0;
}

HANDLE Session::new_handle() {
    // Handles are even numbers from 0x100 up, never reused within a session
    // until the 16-bit range runs out.
    next_handle_ = static_cast<HANDLE>(next_handle_ + 2);
    if (next_handle_ < 0x100) {
        next_handle_ = 0x100;
    }
    return next_handle_;
}

Task* Session::find_task(HTASK handle) {
    for (auto& task : tasks_) {
        if (task->handle == handle && !task->finished) {
            return task.get();
        }
    }
    return nullptr;
}

size_t Session::running_tasks() const {
    return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                             [](const auto& task) { return !task->finished; }));
}

UINT Session::start(std::string_view command_line, int16_t show, const dos::Process& process) {
    command_line = pcsys::trim(command_line);
    const auto blank = command_line.find_first_of(" \t");
    std::string name(command_line.substr(0, blank));
    const std::string tail =
        blank == std::string_view::npos ? "" : std::string(pcsys::trim(command_line.substr(blank)));
    // "C:\OVIRA\OVIREC.EXE" names the program "ovirec".
    const auto slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    name = pcsys::to_lower(name);
    if (name.ends_with(".exe")) {
        name.resize(name.size() - 4);
    }
    const auto program = programs_.find(name);
    if (program == programs_.end() || shutting_down_) {
        return ERROR_FILE_NOT_FOUND_EXEC;
    }
    return launch(name, program->second.entry, tail, show, process);
}

UINT Session::launch(const std::string& name, WINMAIN entry, const std::string& tail, int16_t show,
                     const dos::Process& process) {
    auto owned = std::make_unique<Task>();
    Task& task = *owned;
    task.handle = new_handle();
    task.instance = new_handle();
    for (const auto& other : tasks_) {
        if (!other->finished && other->program == name) {
            task.previous_instance = other->instance;
        }
    }
    task.program = name;
    task.command_tail = tail;
    task.show = show;
    task.entry = entry;
    task.process = process;
    tasks_.push_back(std::move(owned));
    const uint64_t ticket = baton_.reserve();
    task.thread = std::thread([this, &task, ticket] { run_task(task, ticket); });
    // As in 16-bit Windows, the new task runs until it first looks at its
    // queue before WinExec returns. A task that starts another keeps
    // answering what is sent to it meanwhile: the new task's first window
    // takes the activation from the caller's, which is told so.
    Task* self = current_task();
    while (!task.started && !task.finished) {
        if (self != nullptr) {
            handle_incoming(*self);
            if (task.started || task.finished) {
                break;
            }
            wait_task(*self,
                      [&] { return task.started || task.finished || !self->incoming.empty(); });
        } else {
            baton_.wait_for_change(std::nullopt);
        }
    }
    return task.instance;
}

void Session::run_task(Task& task, uint64_t ticket) {
    this_task = &task;
    this_session = this;
    auto& context = pcsys::current_program();
    context.machine = &machine_;
    context.process = &task.process;
    context.name = task.program;
    baton_.acquire(ticket);
    std::string command_line = task.command_tail;
    bool faulted = false;
    try {
        task.exit_code =
            task.entry(task.instance, task.previous_instance, command_line.data(), task.show);
    } catch (const machine::MemoryFault& fault) {
        faults_.push_back({task.program, fault.what()});
        faulted = true;
    } catch (const pcsys::ProgramExit& exit) {
        task.exit_code = exit.code;
    }
    end_task(task);
    if (faulted && fault_reporter_ != nullptr && !shutting_down_) {
        launch("system", fault_reporter_, task.program, SW_SHOWNORMAL, machine_.shell());
    }
    baton_.release();
    context = pcsys::ProgramContext{};
    this_task = nullptr;
    this_session = nullptr;
}

void Session::end_task(Task& task) {
    // What the platform API keeps for the task goes first, while the task
    // still counts as running.
    auto hooks = std::move(task.at_end);
    task.at_end.clear();
    for (auto& hook : hooks) {
        hook();
    }
    task.finished = true;
    task.started = true;
    timers_.remove_if([&](const Timer& timer) { return timer.task == &task; });
    earliest_due_.reset();
    for (HWND handle : windows_.windows_of(task)) {
        window_manager_->forget_window(handle);
        windows_.remove(handle);
    }
    for (SentMessage* sent : task.incoming) {
        sent->done = true;
    }
    task.incoming.clear();
    const bool last = std::none_of(tasks_.begin(), tasks_.end(), [&](const auto& other) {
        return !other->finished && other->program == task.program;
    });
    if (last) {
        windows_.forget_program(task.program);
    }
    baton_.notify();
}

void Session::quit_every_task() {
    shutting_down_ = true;
    for (auto& task : tasks_) {
        if (!task->finished) {
            post_to_task(*task, MSG{0, WM_QUIT, 0, 0, 0, {0, 0}});
            task->quit_posted = true;
        }
    }
    baton_.notify();
}

void Session::request_end(EndRequest what) {
    if (what == EndRequest::none || end_request_ != EndRequest::none) {
        return;
    }
    end_request_ = what;
    quit_every_task();
}

void Session::shut_down() {
    {
        BatonGuard guard(baton_);
        quit_every_task();
    }
    for (auto& task : tasks_) {
        if (task->thread.joinable()) {
            task->thread.join();
        }
    }
}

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
    if (target->task == self || target->task == nullptr) {
        return target->proc(window, message, wparam, lparam);
    }
    SentMessage sent;
    sent.msg = MSG{window, message, wparam, lparam, machine_.clock().now_ms(), {0, 0}};
    target->task->incoming.push_back(&sent);
    baton_.notify();
    while (!sent.done) {
        if (self != nullptr) {
            handle_incoming(*self);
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
        task.incoming.pop_front();
        Window* target = windows_.get(sent->msg.hwnd);
        sent->result = target != nullptr && target->proc != nullptr
                           ? target->proc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam,
                                          sent->msg.lParam)
                           : 0;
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
        msg = MSG{handle, WM_PAINT, 0, 0, machine_.clock().now_ms(), {0, 0}};
        return true;
    }
    if (timers_.empty()) {
        return false;
    }
    const uint32_t now = machine_.clock().now_ms();
    if (!earliest_due_) {
        for (const Timer& timer : timers_) {
            if (!earliest_due_ || static_cast<int32_t>(timer.due_ms - *earliest_due_) < 0) {
                earliest_due_ = timer.due_ms;
            }
        }
    }
    if (static_cast<int32_t>(now - *earliest_due_) < 0) {
        return false;
    }
    for (Timer& timer : timers_) {
        if (timer.task != &task || (filter != 0 && timer.window != filter)) {
            continue;
        }
        if (static_cast<int32_t>(now - timer.due_ms) >= 0) {
            msg = MSG{timer.window,
                      WM_TIMER,
                      timer.id,
                      static_cast<LPARAM>(reinterpret_cast<intptr_t>(timer.proc) != 0 ? 1 : 0),
                      now,
                      {0, 0}};
            if (remove) {
                // Late timers do not pile up: one WM_TIMER, then a full period.
                timer.due_ms = now + timer.period_ms;
                earliest_due_.reset();
            }
            return true;
        }
    }
    return false;
}

bool Session::has_message(Task& task, HWND filter) {
    MSG ignored{};
    return !task.incoming.empty() || fetch(task, ignored, filter, false);
}

Baton::Deadline Session::real_deadline(std::optional<uint32_t> due_ms) {
    if (!due_ms || machine_.clock().is_virtual()) {
        return std::nullopt;
    }
    const int32_t wait = static_cast<int32_t>(*due_ms - machine_.clock().now_ms());
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(wait, 0) + 1);
}

void Session::wait_task(Task& task, std::function<bool()> wake) {
    task.waiting = true;
    task.wake = wake;
    task.tick_calls = 0;
    baton_.notify();
    while (!wake()) {
        std::optional<uint32_t> due;
        for (const Timer& timer : timers_) {
            if (timer.task == &task && (!due || static_cast<int32_t>(timer.due_ms - *due) < 0)) {
                due = timer.due_ms;
            }
        }
        baton_.wait_for_change(real_deadline(due));
    }
    task.waiting = false;
    task.wake = nullptr;
}

bool Session::next_message(MSG& msg, HWND filter, bool wait, bool remove) {
    Task* task = current_task();
    if (task == nullptr) {
        return false;
    }
    task->started = true;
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
            handle_incoming(*task);
            return fetch(*task, msg, filter, remove);
        }
        wait_task(*task, [this, task, filter] { return has_message(*task, filter); });
    }
}

void Session::wait_message() {
    Task* task = current_task();
    if (task == nullptr) {
        return;
    }
    task->started = true;
    handle_incoming(*task);
    wait_task(*task, [this, task] { return has_message(*task, 0); });
}

LRESULT Session::dispatch(const MSG& msg) {
    if (msg.message == WM_TIMER) {
        for (const Timer& timer : timers_) {
            if (timer.window == msg.hwnd && timer.id == msg.wParam && timer.proc != nullptr) {
                timer.proc(msg.hwnd, WM_TIMER, timer.id, machine_.clock().now_ms());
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

UINT Session::set_timer(HWND window, UINT id, uint32_t period_ms, TIMERPROC proc) {
    Task* task = current_task();
    if (task == nullptr || (window != 0 && !windows_.exists(window))) {
        return 0;
    }
    if (window == 0) {
        id = static_cast<UINT>(new_handle());
    }
    const uint32_t due = machine_.clock().now_ms() + period_ms;
    earliest_due_.reset();
    for (Timer& timer : timers_) {
        if (timer.window == window && timer.id == id && timer.task == task) {
            timer.period_ms = period_ms;
            timer.due_ms = due;
            timer.proc = proc;
            return id;
        }
    }
    timers_.push_back({task, window, id, period_ms, due, proc});
    baton_.notify();
    return id == 0 ? 1 : id;
}

bool Session::kill_timer(HWND window, UINT id) {
    const auto before = timers_.size();
    timers_.remove_if([&](const Timer& timer) { return timer.window == window && timer.id == id; });
    earliest_due_.reset();
    return timers_.size() != before;
}

void Session::kill_timers_of(HWND window) {
    timers_.remove_if([&](const Timer& timer) { return timer.window == window; });
    earliest_due_.reset();
}

DWORD Session::tick_count() {
    auto& clock = machine_.clock();
    Task* task = current_task();
    if (task != nullptr && clock.is_virtual() && ++task->tick_calls > kBusyWaitReads) {
        clock.pass_ms(1);
    }
    return clock.now_ms();
}

bool Session::idle() {
    return std::all_of(tasks_.begin(), tasks_.end(), [](const auto& task) {
        return task->finished || (task->waiting && !task->wake());
    });
}

std::optional<uint32_t> Session::next_timer_due() const {
    std::optional<uint32_t> due;
    const uint32_t now = machine_.clock().now_ms();
    for (const Timer& timer : timers_) {
        if (timer.task->finished) {
            continue;
        }
        if (!due || static_cast<int32_t>(timer.due_ms - *due) < 0) {
            due = timer.due_ms;
        }
    }
    if (due && static_cast<int32_t>(*due - now) < 0) {
        due = now;
    }
    return due;
}

bool Session::run(uint32_t ms, const std::function<bool()>& done) {
    BatonGuard guard(baton_);
    auto& clock = machine_.clock();
    const uint32_t deadline = clock.now_ms() + ms;
    const auto left = [&] { return static_cast<int32_t>(deadline - clock.now_ms()); };
    for (;;) {
        if (done && done()) {
            return true;
        }
        if (interrupted_ && interrupted_()) {
            return false;
        }
        if (!clock.is_virtual()) {
            if (left() <= 0) {
                return !done;
            }
            const auto step = std::chrono::milliseconds(std::min<int32_t>(left(), 20));
            baton_.wait_for_change(std::chrono::steady_clock::now() + step);
            continue;
        }
        if (!idle()) {
            baton_.wait_for_change(std::nullopt);
            continue;
        }
        const auto due = next_timer_due();
        if (due && static_cast<int32_t>(deadline - *due) >= 0) {
            clock.pass_ms(*due - clock.now_ms());
            baton_.notify();
            // Tasks whose timers came due now run; wait until all wait again.
            if (!idle()) {
                baton_.wait_for_change(std::nullopt);
            }
            continue;
        }
        if (left() > 0) {
            clock.pass_ms(static_cast<uint32_t>(left()));
            baton_.notify();
            continue;
        }
        return !done;
    }
}

void Session::settle() {
    BatonGuard guard(baton_);
    while (!idle()) {
        baton_.wait_for_change(std::nullopt);
    }
}

}  // namespace session
