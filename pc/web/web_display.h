#pragma once
// The desktop as the web view shows it: a display for the session's display
// loop whose frames go to the web server's pages and whose input is what
// those pages sent, so that a browser drives the session exactly as the
// desktop's window does.

#include <functional>

#include "pc/web/web_server.h"
#include "platform/display/display.h"

namespace web {

class WebDisplay final : public display::Display {
  public:
    // `gone` runs when the display goes (the session ends).
    WebDisplay(WebServer& server, std::function<void()> gone)
        : server_(server), gone_(std::move(gone)) {}
    ~WebDisplay() override {
        server_.set_waker(nullptr);
        server_.clear();
        if (gone_) {
            gone_();
        }
    }
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    void present(const gdi::Surface& frame) override { server_.show(frame); }
    void poll(std::vector<session::InputEvent>& events) override { server_.take_input(events); }
    [[nodiscard]] bool is_window() const override { return false; }
    // With no page open the loop rests; a page that opens wakes it.
    [[nodiscard]] bool watched() const override { return server_.viewers() > 0; }
    void set_waker(std::function<void()> wake) override { server_.set_waker(std::move(wake)); }

  private:
    WebServer& server_;
    std::function<void()> gone_;
};

}  // namespace web
