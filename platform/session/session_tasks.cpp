// Tasks: starting a program as a task on its own thread, waiting in it,
// and ending it with everything it owned.

#include <algorithm>
#include <cassert>

#include "platform/base/text.h"
#include "platform/machine/memory.h"
#include "platform/session/session.h"
#include "platform/session/window_manager.h"
#include "platform/system/programs.h"

namespace session {

// Turns a command line into a task with a thread of its own, runs the program's entry there, and
// clears up once it returns, exits or faults. start finds the program by name, launch sets up the
// task and waits until it has looked at its queue or ended, run_task is the body of the new
// thread, and end_task takes away the timers, windows and unanswered messages. The threads share
// the session's state by holding the baton; wait_task lets others have it until the task's
// condition holds.
Session::Visit::Visit(Session& session) : previous_(this_session_) {
    this_session_ = &session;
}

// Restoring the earlier value lets visits nest: leaving an inner visit to one session brings back
// the outer one.
Session::Visit::~Visit() {
    this_session_ = previous_;
}

Task* Session::find_task(HTASK handle) {
    for (auto& task : tasks_) {
        // end_task leaves the finished task in the list, so its handle has to be passed over here.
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

// The line `C:\OVIRA\OVIREC.EXE  notes.txt` starts "ovirec" with the tail "notes.txt". The cut at
// the first blank comes before the search for a slash, so a path among the arguments does not
// disturb the name. The directory plays no part in finding the program.
UINT Session::start(std::string_view command_line, int16_t show, const dos::Process& process) {
    command_line = base::trim(command_line, base::kWhitespace);
    const auto blank = command_line.find_first_of(" \t");
    std::string name(command_line.substr(0, blank));
    const std::string tail =
        blank == std::string_view::npos
            ? ""
            : std::string(base::trim(command_line.substr(blank), base::kWhitespace));
    // "C:\OVIRA\OVIREC.EXE" names the program "ovirec".
    const auto slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    name = base::lower(name);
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
            // With several copies running, the one latest in the list wins.
            task.previous_instance = other->instance;
        }
    }
    task.program = name;
    task.command_tail = tail;
    task.show = show;
    task.entry = entry;
    task.process = process;
    // The list holds pointers, so `task` stays valid for the new thread while other tasks are
    // added.
    tasks_.push_back(std::move(owned));
    // Reserved before the thread exists and redeemed in run_task, so the claim on the baton does
    // not depend on how soon the system gets the thread going.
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
    this_task_ = &task;
    this_session_ = this;
    auto& context = pcsys::current_program();
    context.machine = &machine_;
    context.process = &task.process;
    context.name = task.program;
    baton_.acquire(ticket);
    // The entry takes a writable string; with a copy, whatever the program does to it leaves
    // `command_tail` as it was.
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
    // The reporter gets the name of the faulted program as its command tail. It starts after
    // end_task, when the windows and timers of that program are gone.
    if (faulted && fault_reporter_ != nullptr && !shutting_down_) {
        launch("system", fault_reporter_, task.program, SW_SHOWNORMAL, machine_.shell());
    }
    baton_.release();
    context = pcsys::ProgramContext{};
    this_task_ = nullptr;
    this_session_ = nullptr;
}

void Session::end_task(Task& task) {
    // What the platform API keeps for the task goes first, while the task
    // still counts as running.
    auto hooks = std::move(task.at_end);
    task.at_end.clear();
    for (auto& hook : hooks) {
        hook();
    }
    // From here on post_to_task refuses messages and find_task passes the task over. It must come
    // before the search for other running copies below, which would otherwise count this one.
    task.finished = true;
    task.started = true;
    timers_.remove_if([&](const Timer& timer) { return timer.task == &task; });
    earliest_due_.reset();
    for (HWND handle : windows_.windows_of(task)) {
        window_manager_->forget_window(handle);
        windows_.remove(handle);
    }
    for (SentMessage* sent : task.incoming) {
        // The sender stops waiting and gets the 0 that the result started with. Without this it
        // would wait for a task that no longer answers.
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

void Session::wait_task(Task& task, std::function<bool()> wake) {
    // idle() calls `wake` from other threads, so it must stay callable for as long as `waiting` is
    // set. The notify lets run and settle see that this task now waits.
    task.waiting = true;
    task.wake = wake;
    task.tick_calls = 0;
    baton_.notify();
    while (!wake()) {
        // Worked out anew on each pass, as timers may have been set or killed during the wait.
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

}  // namespace session
