#pragma once
// The launcher's web view: one HTTP server on its own thread that serves
// the page showing the desktop, a WebSocket (/ws) that pushes the desktop's
// changed rectangles as they change and takes the browser's mouse and keys
// back, and whatever other pages the launcher hands it (/metrics ...).
//
// Frames come from a display loop (web_display.h) through show(); input
// waits in a queue until that loop takes it, so it reaches the session the
// way the window's input does.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/session/input.h"

namespace web {

struct Reply {
    int status = 200;
    std::string content_type = "text/plain; charset=utf-8";
    std::string body;
};

// Answers GET of a path (the query left on it); nothing for "not found".
// Runs on the server's thread.
using PageHandler = std::function<std::optional<Reply>(std::string_view target)>;

// Where to listen: an address and the first port to try, and how many
// ports after it may be tried when one is taken (0: only that one). Port 0
// takes any free port.
struct Endpoint {
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    int more_ports = 0;
};

// "HOST:PORT" (or ":PORT", or "PORT") into an endpoint; false with `error`
// when it is not one. IPv6 addresses are written in brackets.
[[nodiscard]] bool parse_endpoint(std::string_view text, Endpoint& endpoint, std::string& error);
// Whether the address is one only this machine reaches.
[[nodiscard]] bool is_loopback(std::string_view address);

// The browser's words for input, one WebSocket text message each:
//   move X Y | down X Y BUTTON CLICKS | up X Y BUTTON | keydown VK MODS | keyup VK MODS
// BUTTON 0 left, 1 middle, 2 right (the browser's numbering); MODS bits 1
// Shift, 2 Ctrl, 4 Alt. Points are clamped to the screen `size`.
[[nodiscard]] std::optional<session::InputEvent> parse_input(std::string_view message,
                                                             gdi::Size size);

class WebServer {
  public:
    // Listens and starts serving; nothing, with `error`, when the address
    // cannot be had.
    [[nodiscard]] static std::unique_ptr<WebServer> start(const Endpoint& endpoint,
                                                          PageHandler pages, std::string& error);
    // Stops serving (stop()).
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    [[nodiscard]] const std::string& address() const { return address_; }
    [[nodiscard]] uint16_t port() const { return port_; }
    // "http://127.0.0.1:8420/"
    [[nodiscard]] std::string url() const;

    // A frame of the desktop: what changed since the last one goes to every
    // page open now; a page opened later gets the whole of it first.
    void show(const gdi::Surface& frame);
    // Forgets the desktop (the session ended): pages show that it is gone.
    void clear();
    // Adds the input the pages sent since the last call.
    void take_input(std::vector<session::InputEvent>& events);
    // Called (on the server's thread) whenever input came.
    void set_waker(std::function<void()> wake);
    [[nodiscard]] size_t viewers() const;
    // Closes every connection and answers no more; frames and input are
    // still taken (and go nowhere), so a display may outlive this.
    void stop();

    struct Impl;

  private:
    explicit WebServer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
    std::string address_;
    uint16_t port_ = 0;
};

}  // namespace web
