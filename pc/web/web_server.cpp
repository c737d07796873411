/*
 * Runs an HTTP and WebSocket server on one thread and passes frames and input between it and the
 * display loop. A Connection answers requests until one asks for /ws, then gives its socket to a
 * Viewer. show() stores a frame, encodes the change once and posts it to each viewer; a viewer's
 * text goes through parse_input() into a queue that take_input() empties. The frame, viewer list,
 * input and waker are shared under one mutex, while a viewer's own queue needs no lock because it
 * is touched only on the server's thread.
 */
#include "pc/web/web_server.h"

// Boost 1.74 takes std::exchange for granted.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <charconv>
#include <chrono>
#include <deque>
#include <sstream>
#include <thread>

#include "pc/web/frame_png.h"
#include "pc/web/web_page.h"
#include "platform/wintypes/types.h"

namespace web {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// Messages waiting for a slow page past this are dropped; it gets the
// whole desktop again instead.
constexpr size_t kMostQueued = 6;

// The bytes are shared and constant, so one encoded frame can wait in the queues of several
// viewers without being copied. `binary` picks the WebSocket frame type, by which the page tells a
// picture from the word "gone".
struct Message {
    std::shared_ptr<const std::string> data;
    bool binary = true;
};

std::shared_ptr<const std::string> to_shared(const std::vector<uint8_t>& bytes) {
    return std::make_shared<const std::string>(bytes.begin(), bytes.end());
}

}  // namespace

class Viewer;

struct WebServer::Impl {
    // The hint of 1 says that a single thread runs this context. Viewers rely on that: their
    // queues have no lock of their own.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    std::thread thread;
    PageHandler pages;

    mutable std::mutex mutex;  // guards what follows
    gdi::Surface frame;
    bool have_frame = false;
    // Shared ownership, since a posted send or a pending read may still hold a viewer after it has
    // left this list.
    std::vector<std::shared_ptr<Viewer>> viewers;
    std::deque<session::InputEvent> input;
    // Called with the mutex held, so it must not call back into the server: the mutex is not
    // recursive, and take_input() or viewers() from inside it would deadlock.
    std::function<void()> waker;

    void accept();
    void add_viewer(const std::shared_ptr<Viewer>& viewer);
    void remove_viewer(const Viewer* viewer);
    // The whole desktop as a message, or "gone" without one. Call holding the mutex.
    [[nodiscard]] Message whole_desktop() const {
        if (!have_frame) {
            return {std::make_shared<const std::string>("gone"), false};
        }
        return {to_shared(frame_message(frame, frame.bounds())), true};
    }
    // Size and queue are used under one lock, so a point is clamped to the frame that is current
    // when it is queued, and clear() cannot slip in between. A message that does not parse is
    // dropped and wakes nobody.
    void queue_input(std::string_view text) {
        std::lock_guard lock(mutex);
        const gdi::Size size = have_frame ? frame.size() : gdi::Size{0, 0};
        // parse_input() clamps to width - 1, and std::clamp needs an upper bound that is not below
        // the lower one, so an empty size must not get that far.
        if (size.width == 0) {
            return;  // nothing shown, nothing to point at
        }
        if (const auto event = parse_input(text, size)) {
            input.push_back(*event);
            if (waker) {
                waker();
            }
        }
    }
};

// One open page's WebSocket. Lives on the server's thread.
class Viewer : public std::enable_shared_from_this<Viewer> {
  public:
    Viewer(tcp::socket socket, WebServer::Impl& server)
        : ws_(std::move(socket)), server_(server) {}

    void accept(http::request<http::string_body> request) {
        // Kept in a member because async_accept() works on the request by reference after this
        // function has returned.
        request_ = std::move(request);
        // The WebSocket stream has timeouts of its own, set on the next line; a deadline on the
        // TCP stream below would interfere with them and cut off a healthy page.
        beast::get_lowest_layer(ws_).expires_never();
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept(request_, [self = shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->server_.add_viewer(self);
                self->read();
            }
        });
    }

    // Must run on the server's thread, without the mutex held, as the overflow branch takes it.
    // The front of the queue is the message being written, so a write is started here only when
    // the new message is alone; otherwise the completion of the current write goes on to it.
    void send(Message message) {
        if (closed_) {
            return;
        }
        // With seven messages queued, six are dropped and the whole desktop and the new message
        // follow the one in flight, leaving three. The new rectangle may be older than that whole,
        // but the rectangles posted after it paint over whatever it sets back.
        if (queue_.size() > kMostQueued) {
            // Keep the one being written; the rest is overtaken by the whole.
            queue_.erase(queue_.begin() + 1, queue_.end());
            std::lock_guard lock(server_.mutex);
            queue_.push_back(server_.whole_desktop());
        }
        queue_.push_back(std::move(message));
        if (queue_.size() == 1) {
            write();
        }
    }

  private:
    // Keeps one read pending at a time, each completion starting the next. The captured `self`
    // keeps the viewer alive meanwhile. Binary messages are read and ignored.
    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->close();
                return;
            }
            if (self->ws_.got_text()) {
                const auto data = self->buffer_.cdata();
                self->server_.queue_input(
                    std::string_view(static_cast<const char*>(data.data()), data.size()));
            }
            // async_read() appends to the buffer, so without this the next command would arrive
            // glued to the last.
            self->buffer_.consume(self->buffer_.size());
            self->read();
        });
    }

    // A WebSocket stream allows one outstanding write, so the next message is begun only from the
    // completion of the one before.
    void write() {
        const Message& next = queue_.front();
        ws_.binary(next.binary);
        ws_.async_write(asio::buffer(*next.data),
                        [self = shared_from_this()](beast::error_code ec, size_t) {
                            if (ec) {
                                self->close();
                                return;
                            }
                            self->queue_.pop_front();
                            if (!self->queue_.empty()) {
                                self->write();
                            }
                        });
    }

    // The pending read and the pending write can both fail on one broken connection; the flag lets
    // only the first of them take the viewer off the list. The caller's `self` keeps this object
    // alive when the list lets go of it.
    void close() {
        if (!closed_) {
            closed_ = true;
            queue_.clear();
            server_.remove_viewer(this);
        }
    }

    websocket::stream<beast::tcp_stream> ws_;
    WebServer::Impl& server_;
    http::request<http::string_body> request_;
    beast::flat_buffer buffer_;
    std::deque<Message> queue_;
    bool closed_ = false;
};

namespace {

// One HTTP connection: requests answered in turn until it closes, or
// handed over to a viewer when it asks for the WebSocket.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket socket, WebServer::Impl& server)
        : stream_(std::move(socket)), server_(server) {}

    void read() {
        request_ = {};
        // The deadline is not renewed before the answer is written, so 30 seconds cover an idle
        // wait, the request and its reply together.
        stream_.expires_after(std::chrono::seconds(30));
        http::async_read(stream_, buffer_, request_,
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (ec) {
                                 self->stream_.socket().close(ec);
                                 return;
                             }
                             self->answer();
                         });
    }

  private:
    // The tests run in order: upgrade, method, the built-in page, then the launcher's handler.
    // Built-in paths are compared without the query, while the handler gets the full target:
    // "/stats.csv?a=1" gives the path "/stats.csv".
    void answer() {
        const std::string target(request_.target());
        const std::string path = target.substr(0, target.find('?'));
        Reply reply;
        if (websocket::is_upgrade(request_) && path == "/ws") {
            if (own_page()) {
                // No further read is started here, so this connection ends when its handler
                // returns and the viewer alone owns the socket.
                std::make_shared<Viewer>(stream_.release_socket(), server_)
                    ->accept(std::move(request_));
                return;
            }
            // Any page a browser shows could open a WebSocket to the
            // loopback address; only our own page may drive the desktop.
            reply = {403, "text/plain; charset=utf-8",
                     "the desktop is shown only to its own page\n"};
        } else if (request_.method() != http::verb::get && request_.method() != http::verb::head) {
            reply = {405, "text/plain; charset=utf-8", "only GET is served here\n"};
        } else if (path == "/" || path == "/index.html") {
            reply = {200, "text/html; charset=utf-8", std::string(page_html())};
        } else if (auto page = server_.pages ? server_.pages(target) : std::nullopt) {
            reply = std::move(*page);
        } else {
            reply = {404, "text/plain; charset=utf-8", "no such page: " + path + "\n"};
        }
        // async_write() keeps only a reference to the response, so the completion handler holds a
        // share of it until the write is over.
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), request_.version());
        response->set(http::field::server, "ovirapc");
        response->set(http::field::content_type, reply.content_type);
        response->set(http::field::cache_control, "no-store");
        response->keep_alive(request_.keep_alive());
        if (request_.method() != http::verb::head) {
            response->body() = std::move(reply.body);
        }
        response->prepare_payload();
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](beast::error_code ec, size_t) {
                              if (ec || !response->keep_alive()) {
                                  self->stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
                                  return;
                              }
                              self->read();
                          });
    }

    // A browser names the page that opens a WebSocket (Origin); programs
    // that are not browsers name none.
    [[nodiscard]] bool own_page() const {
        const auto origin = request_[http::field::origin];
        const std::string host(request_[http::field::host]);
        return origin.empty() || origin == "http://" + host || origin == "https://" + host;
    }

    beast::tcp_stream stream_;
    WebServer::Impl& server_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
};

}  // namespace

// Each completion asks for the next connection, after a failed accept as well; only an aborted
// operation ends the chain.
void WebServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted) {
            return;
        }
        if (!ec) {
            // A frame's last segment must not wait for the page's delayed
            // acknowledgement of the one before (some 40 ms).
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Connection>(std::move(socket), *this)->read();
        }
        accept();
    });
}

// Joining the list and taking the picture happen under one lock, so no change can fall between
// them. A later show() only posts its rectangle, which cannot run before this handler ends, so the
// whole desktop is queued first. The send itself waits until the lock is released, because send()
// may take the same mutex.
void WebServer::Impl::add_viewer(const std::shared_ptr<Viewer>& viewer) {
    Message first;
    {
        std::lock_guard lock(mutex);
        viewers.push_back(viewer);
        first = whole_desktop();
        // The display's loop rests while no page is open: what changed since
        // follows the first picture at once.
        if (waker) {
            waker();
        }
    }
    viewer->send(std::move(first));
}

void WebServer::Impl::remove_viewer(const Viewer* viewer) {
    std::lock_guard lock(mutex);
    std::erase_if(viewers, [viewer](const auto& v) { return v.get() == viewer; });
}

bool is_loopback(std::string_view address) {
    beast::error_code ec;
    const auto parsed = asio::ip::make_address(std::string(address), ec);
    return !ec && parsed.is_loopback();
}

// Splits at the last colon, so "[::1]:8420" gives the host "::1" and the port 8420. "8420" and
// ":8420" have no host and leave the endpoint's address as it was. The endpoint is written only
// after both parts have passed, so a failure leaves it unchanged.
bool parse_endpoint(std::string_view text, Endpoint& endpoint, std::string& error) {
    std::string_view host;
    std::string_view port = text;
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    uint16_t number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    // Requiring the whole text to be used up rejects "80x"; 65536 fails because it does not fit 16
    // bits.
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size()) {
        error = "'" + std::string(text) + "' is not HOST:PORT (a port is 0 to 65535)";
        return false;
    }
    if (!host.empty()) {
        beast::error_code bad;
        (void)asio::ip::make_address(std::string(host), bad);
        if (bad) {
            error = "'" + std::string(host) + "' is not an IP address";
            return false;
        }
        endpoint.address = std::string(host);
    }
    endpoint.port = number;
    return true;
}

// Needs a size of at least 1 by 1. The helpers below read from one stream in the order of the
// words, and `word ==` is tested first so that only the matching command consumes them. On an 800
// by 600 screen "down 900 10 2 2" becomes a double press of the right button at (799, 10).
std::optional<session::InputEvent> parse_input(std::string_view message, gdi::Size size) {
    using session::InputEvent;
    std::istringstream in{std::string(message)};
    std::string word;
    in >> word;
    const auto point = [&](gdi::Point& at) {
        int x = 0;
        int y = 0;
        if (!(in >> x >> y)) {
            return false;
        }
        at = {std::clamp(x, 0, size.width - 1), std::clamp(y, 0, size.height - 1)};
        return true;
    };
    const auto button = [&](session::MouseButton& which) {
        int number = -1;
        if (!(in >> number) || number < 0 || number > 2) {
            return false;
        }
        which = number == 0   ? session::MouseButton::left
                : number == 1 ? session::MouseButton::middle
                              : session::MouseButton::right;
        return true;
    };
    const auto key = [&](WPARAM& vk, BYTE& modifiers) {
        int code = 0;
        int mods = 0;
        if (!(in >> code >> mods) || code <= 0 || code > 0xFE || mods < 0 || mods > 7) {
            return false;
        }
        vk = static_cast<WPARAM>(code);
        // The page's bits are mapped one by one, so the wire format does not depend on the values
        // of the session's constants: 5 means Shift and Alt.
        modifiers = static_cast<BYTE>(((mods & 1) != 0 ? kModifierShift : 0) |
                                      ((mods & 2) != 0 ? kModifierControl : 0) |
                                      ((mods & 4) != 0 ? kModifierAlt : 0));
        return true;
    };
    gdi::Point at;
    session::MouseButton which = session::MouseButton::left;
    WPARAM vk = 0;
    BYTE modifiers = 0;
    if (word == "move" && point(at)) {
        return InputEvent::mouse_move(at);
    }
    if (word == "down" && point(at) && button(which)) {
        // Lenient on purpose of the format: a missing count, or one such as 3, is a single press.
        int clicks = 1;
        in >> clicks;
        return InputEvent::press(at, which, clicks == 2 ? 2 : 1);
    }
    if (word == "up" && point(at) && button(which)) {
        return InputEvent::release(at, which);
    }
    if (word == "keydown" && key(vk, modifiers)) {
        return InputEvent::key_down(vk, modifiers);
    }
    if (word == "keyup" && key(vk, modifiers)) {
        return InputEvent::key_up(vk, modifiers);
    }
    return std::nullopt;
}

WebServer::WebServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<WebServer> WebServer::start(const Endpoint& endpoint, PageHandler pages,
                                            std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->pages = std::move(pages);
    beast::error_code ec;
    const auto address = asio::ip::make_address(endpoint.address, ec);
    if (ec) {
        error = "'" + endpoint.address + "' is not an IP address";
        return nullptr;
    }
    uint16_t port = endpoint.port;
    // Any failure to open, bind or listen moves on to the next port. With port 8420 and more_ports
    // 2 the tries are 8420, 8421 and 8422. Port 0 is not retried, and 65535 stops the loop before
    // the number wraps to 0.
    for (int tries = 0;; ++tries, ++port) {
        ec = {};
        tcp::acceptor& acceptor = impl->acceptor;
        if (acceptor.is_open()) {
            // An acceptor that is already open cannot be opened again, so the one from the failed
            // try is closed first.
            acceptor.close(ec);
        }
        const tcp::endpoint where(address, port);
        acceptor.open(where.protocol(), ec);
        if (!ec) {
            acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        }
        if (!ec) {
            acceptor.bind(where, ec);
        }
        if (!ec) {
            acceptor.listen(asio::socket_base::max_listen_connections, ec);
        }
        if (!ec) {
            break;
        }
        if (tries >= endpoint.more_ports || port == 0 || port == 65535) {
            error = "cannot listen on " + endpoint.address + ":" + std::to_string(port) + ": " +
                    ec.message();
            return nullptr;
        }
    }
    std::unique_ptr<WebServer> server(new WebServer(std::move(impl)));
    server->address_ = endpoint.address;
    // Asked of the socket because port 0 lets the system choose, and the loop may have moved past
    // the first port.
    server->port_ = server->impl_->acceptor.local_endpoint().port();
    // Must come before the thread starts: run() returns at once when the context has no work.
    server->impl_->accept();
    server->impl_->thread = std::thread([raw = server->impl_.get()] { raw->io.run(); });
    return server;
}

WebServer::~WebServer() {
    stop();
}

// Joins the server's thread, so it must not be called from there, which rules out a PageHandler or
// the waker. After the join no handler runs any more. A second call finds nothing to join.
void WebServer::stop() {
    impl_->io.stop();
    if (impl_->thread.joinable()) {
        impl_->thread.join();
    }
    std::lock_guard lock(impl_->mutex);
    impl_->viewers.clear();
}

std::string WebServer::url() const {
    const bool v6 = address_.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + address_ + "]" : address_) + ":" + std::to_string(port_) + "/";
}

// Called by the display loop. The frame is stored even when no page is open, so that the next
// viewer's first picture is current. Viewers belong to the server's thread, hence the posts
// instead of direct calls.
void WebServer::show(const gdi::Surface& frame) {
    std::vector<std::shared_ptr<Viewer>> targets;
    Message message;
    {
        std::lock_guard lock(impl_->mutex);
        std::optional<gdi::Rect> changed =
            impl_->have_frame ? changed_rect(impl_->frame, frame) : frame.bounds();
        impl_->frame = frame;
        impl_->have_frame = true;
        if (!changed || impl_->viewers.empty()) {
            return;
        }
        targets = impl_->viewers;
        message = {to_shared(frame_message(frame, *changed)), true};
    }
    for (auto& viewer : targets) {
        asio::post(impl_->io, [viewer, message] { viewer->send(message); });
    }
}

// Viewers stay registered, so the same pages show the next session; with have_frame false its
// first frame is sent whole. Waiting input is dropped so that it cannot reach that session.
void WebServer::clear() {
    std::vector<std::shared_ptr<Viewer>> targets;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->have_frame = false;
        impl_->frame = gdi::Surface();
        impl_->input.clear();
        targets = impl_->viewers;
    }
    const Message gone{std::make_shared<const std::string>("gone"), false};
    for (auto& viewer : targets) {
        asio::post(impl_->io, [viewer, gone] { viewer->send(gone); });
    }
}

void WebServer::take_input(std::vector<session::InputEvent>& events) {
    std::lock_guard lock(impl_->mutex);
    events.insert(events.end(), impl_->input.begin(), impl_->input.end());
    impl_->input.clear();
}

// The waker runs under this mutex, so once this returns the previous one is neither running nor
// called again, and what it refers to may be destroyed.
void WebServer::set_waker(std::function<void()> wake) {
    std::lock_guard lock(impl_->mutex);
    impl_->waker = std::move(wake);
}

size_t WebServer::viewers() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->viewers.size();
}

}  // namespace web
