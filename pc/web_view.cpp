/*
 * Joins the console's Windows sessions to the web server. start() brings the server up with page()
 * as its handler and arranges for attach() to run for a session already there and for those
 * started later. attach() gives the session a WebDisplay, and the end of that display clears
 * session_ again. Requests arrive on the server's thread, so session_ is touched only under
 * mutex_.
 */
#include "pc/web_view.h"

#include <cstdio>

#include "pc/cache_report.h"
#include "pc/web/web_display.h"
#include "platform/session/automation.h"

namespace pc {

namespace {

// Titles are ANSI text: bytes past ASCII are taken as Latin-1.
std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The last two numbers are the right and bottom edges, not a width and height.
std::string json_rect(const RECT& r) {
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "]";
}

}  // namespace

std::string windows_json(const std::vector<session::WindowInfo>& windows) {
    std::string out = "[";
    for (const session::WindowInfo& w : windows) {
        // More than the opening bracket means an entry precedes this one; the same test at the end
        // makes an empty list "[]".
        if (out.size() > 1) {
            out += ",";
        }
        out += "\n  {\"handle\": " + std::to_string(w.handle) +
               ", \"class\": " + json_string(w.class_name) +
               ", \"title\": " + json_string(w.title) +
               ", \"program\": " + json_string(w.program) + ", \"rect\": " + json_rect(w.rect) +
               ", \"client\": " + json_rect(w.client) + ", \"visible\": " + (w.visible ? "true" : "false") +
               ", \"minimized\": " + (w.minimized ? "true" : "false") + "}";
    }
    return out + (out.size() > 1 ? "\n]\n" : "]\n");
}

std::unique_ptr<WebView> WebView::start(Console& console, const web::Endpoint& endpoint,
                                        std::string& error) {
    std::unique_ptr<WebView> view(new WebView(console));
    view->server_ = web::WebServer::start(
        endpoint, [raw = view.get()](std::string_view target) { return raw->page(target); },
        error);
    if (!view->server_) {
        return nullptr;
    }
    // The console keeps a raw pointer to the view, so the destructor must take this callback back.
    console.set_windows_started([raw = view.get()](WindowsSide& side) { raw->attach(side); });
    if (WindowsSide* side = console.windows()) {
        view->attach(*side);
    }
    return view;
}

WebView::~WebView() {
    if (server_) {
        // Stopping joins the server's thread, so no page() call is still using this view when its
        // members go.
        server_->stop();
        console_.set_windows_started(nullptr);
    }
}

void WebView::stop() {
    server_->stop();
}

void WebView::attach(WindowsSide& side) {
    {
        std::lock_guard lock(mutex_);
        session_ = &side.session();
    }
    side.add_display([this]() -> std::unique_ptr<display::Display> {
        return std::make_unique<web::WebDisplay>(*server_, [this] {
            std::lock_guard lock(mutex_);
            session_ = nullptr;
        });
    });
}

std::string WebView::windows_json() {
    // Held while the windows are listed: the display's `gone` callback needs the same mutex, so a
    // session that is ending waits here until the listing is done.
    std::lock_guard lock(mutex_);
    if (session_ == nullptr) {
        return "[]\n";
    }
    // The qualifier is needed, as the member of the same name hides the free function.
    return pc::windows_json(session::Automation(*session_).list_windows());
}

std::optional<web::Reply> WebView::page(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/metrics") {
        return web::Reply{200, "text/plain; version=0.0.4; charset=utf-8",
                          metrics_text(read_cache_report(console_.machine()))};
    }
    if (path == "/stats.csv") {
        console_.sample_stats();
        return web::Reply{200, "text/csv; charset=utf-8", console_.stats().csv()};
    }
    if (path == "/stats") {
        return web::Reply{200, "text/plain; charset=utf-8",
                          stats_text(read_cache_report(console_.machine()))};
    }
    if (path == "/windows") {
        return web::Reply{200, "application/json", windows_json()};
    }
    // The server turns an empty result into a 404.
    return std::nullopt;
}

}  // namespace pc
