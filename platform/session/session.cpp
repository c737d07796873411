// The session itself: its program table, its handles, and how it ends.

#include "platform/session/session.h"

#include "platform/base/text.h"
#include "platform/session/window_manager.h"

namespace session {

namespace {
thread_local Session* made_here = nullptr;
}  // namespace

Session::Session(pcsys::Machine& machine)
    : machine_(machine),
      virtual_clock_(machine.clock().is_virtual()),
      version_(machine.setting("windows", "95") == "3.1" ? kVersionWindows31 : kVersionWindows95),
      window_manager_(std::make_unique<WindowManager>(*this)) {
    if (made_here == nullptr) {
        made_here = this;
    }
}

Session::~Session() {
    shut_down();
    if (made_here == this) {
        made_here = nullptr;
    }
}

Session* Session::driven() {
    return made_here;
}

size_t Session::new_local_slot() {
    static std::atomic<size_t> slots{0};
    return slots.fetch_add(1);
}

void Session::register_program(std::string name, WINMAIN entry,
                               const ovira::resources::ResourceTable* resources) {
    programs_[base::lower(name)] = Program{entry, resources};
}

const ovira::resources::ResourceTable* Session::resources_of(std::string_view program) const {
    const auto found = programs_.find(base::lower(program));
    return found == programs_.end() ? nullptr : found->second.resources;
}

bool Session::has_program(std::string_view name) const {
    return programs_.count(base::lower(name)) != 0;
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
    // No task starts once every task is told to quit, so the threads to
    // wait for are known then.
    std::vector<std::thread*> threads;
    {
        BatonGuard guard(baton_);
        quit_every_task();
        for (auto& task : tasks_) {
            threads.push_back(&task->thread);
        }
    }
    for (std::thread* thread : threads) {
        if (thread->joinable()) {
            thread->join();
        }
    }
}

}  // namespace session
