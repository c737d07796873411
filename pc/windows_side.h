#pragma once
// The console's Windows 95 session: started by "win", shown in a window or
// kept headless, and driven by the automation commands.

#include <memory>
#include <string>
#include <vector>

#include "pc/disc_app.h"
#include "platform/display/display_loop.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"

namespace pc {

class WindowsSide {
  public:
    // Starts the session; with `show` the desktop is shown in a window when
    // the machine has a screen (else headless, and `note` says why). With
    // `shell` the desktop has its taskbar, whose MS-DOS Prompt runs `programs`.
    WindowsSide(pcsys::Machine& machine, bool show, std::string& note, bool shell = false,
                const pcsys::ProgramTable* programs = nullptr);
    ~WindowsSide();
    WindowsSide(const WindowsSide&) = delete;
    WindowsSide& operator=(const WindowsSide&) = delete;

    session::Session& session() { return *session_; }
    session::Automation& automation() { return *automation_; }
    // The background application ("app").
    DiscApp& app() { return *app_; }
    [[nodiscard]] bool shown() const { return loop_ != nullptr && shown_in_window_; }
    // Shows the desktop on another display as well, with a loop of its own
    // (the web view); it goes before the session does.
    void add_display(display::DisplayLoop::Factory make_display);
    // The user closed the desktop window.
    [[nodiscard]] bool close_requested() const { return loop_ && loop_->close_requested(); }

  private:
    std::unique_ptr<session::Session> session_;
    std::unique_ptr<session::Automation> automation_;
    std::unique_ptr<DiscApp> app_;
    std::unique_ptr<display::DisplayLoop> loop_;
    std::vector<std::unique_ptr<display::DisplayLoop>> more_loops_;
    bool shown_in_window_ = false;
};

}  // namespace pc
