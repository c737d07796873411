#pragma once
// The launcher's web view (--web): the web server, the desktop of each
// Windows session the console starts shown on it, and the pages of the
// machine's own: /metrics, /stats.csv, /stats and /windows.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "pc/console.h"
#include "pc/web/web_server.h"

namespace pc {

class WebView {
  public:
    // Nothing, with `error`, when the address cannot be had.
    [[nodiscard]] static std::unique_ptr<WebView> start(Console& console,
                                                        const web::Endpoint& endpoint,
                                                        std::string& error);
    // Call stop() and end the Windows session first.
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    [[nodiscard]] std::string url() const { return server_->url(); }
    [[nodiscard]] web::WebServer& server() { return *server_; }
    // Stops answering; the console may go after this.
    void stop();

    // The answer to GET `target`, as the server's thread asks for it.
    [[nodiscard]] std::optional<web::Reply> page(std::string_view target);

  private:
    explicit WebView(Console& console) : console_(console) {}
    void attach(WindowsSide& side);
    [[nodiscard]] std::string windows_json();

    Console& console_;
    std::unique_ptr<web::WebServer> server_;
    std::mutex mutex_;
    session::Session* session_ = nullptr;  // while its desktop is shown here
};

// The top-level windows as JSON, from the top down.
[[nodiscard]] std::string windows_json(const std::vector<session::WindowInfo>& windows);

}  // namespace pc
