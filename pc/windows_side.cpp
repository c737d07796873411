#include "pc/windows_side.h"

#include <future>

#include "pc/main_job.h"
#include "pc/windows_programs.h"
#include "platform/shell/shell.h"
#include "platform/win16/message_box.h"

namespace pc {

WindowsSide::WindowsSide(pcsys::Machine& machine, bool show, std::string& note, bool shell,
                         const pcsys::ProgramTable* programs)
    : session_(std::make_unique<session::Session>(machine)),
      automation_(std::make_unique<session::Automation>(*session_)),
      app_(std::make_unique<DiscApp>(*session_)) {
    win16::show_fault_boxes(*session_);
    register_windows_programs(*session_);
    if (shell) {
        shell::ShellOptions options;
        options.dos_programs = programs;
        options.monitor_folder = kMonitorFolder;
        shell::start_shell(*session_, std::move(options));
    }
    if (show) {
        // The display is made on the loop's thread; whether it became a
        // window is known once it exists.
        auto made = std::make_shared<std::promise<bool>>();
        auto shown = made->get_future();
        loop_ = std::make_unique<display::DisplayLoop>(*session_, [made, &note] {
            auto display = display::make_display(true, &note);
            made->set_value(display->is_window());
            return display;
        });
        shown_in_window_ = shown.get();
        if (!shown_in_window_) {
            // A headless display here is shown to nobody, and its loop would
            // wake the process many times a second for it; the screen file
            // and the web view compose their own frames.
            loop_.reset();
        }
    }
}

void WindowsSide::add_display(display::DisplayLoop::Factory make_display) {
    more_loops_.push_back(std::make_unique<display::DisplayLoop>(*session_, std::move(make_display)));
}

WindowsSide::~WindowsSide() {
    more_loops_.clear();
    if (loop_) {
        loop_->stop();
    }
    session_->shut_down();
}

}  // namespace pc
