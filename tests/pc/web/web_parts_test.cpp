// The web view's parts that need no machine: the browser's input words,
// the address option, the changed rectangle and its PNG, the window list.

#include <gtest/gtest.h>

#include "pc/cache_report.h"
#include "pc/web/frame_png.h"
#include "pc/web/web_server.h"
#include "pc/web_view.h"
#include "platform/gdi/png.h"
#include "platform/win16/types.h"
#include "tests/support/iso_fixture.h"

namespace web_test {

namespace {

using session::InputEvent;
using Kind = InputEvent::Kind;

// The words are "move X Y", "down X Y BUTTON CLICKS", "up X Y BUTTON" and "keydown" or "keyup"
// with KEY MODIFIERS. Buttons are numbered as browsers do it: 0 left, 1 middle, 2 right.
TEST(BrowserInput, WordsBecomeTheSessionsEvents) {
    // Positions are held to this size: x ends at 799 and y at 599, so "move 800 600" lands on
    // {799, 599}.
    const gdi::Size screen{800, 600};
    const struct {
        const char* message;
        Kind kind;
        gdi::Point at;
        session::MouseButton button;
        // A third click in a row starts again at 1, as "down 5 6 2 3" shows.
        int clicks;
        // A Windows virtual key code; for letters it is the code of the capital, so 65 is 'A'.
        WPARAM key;
        // The browser's sum of 1 for Shift, 2 for Control and 4 for Alt; 7 is all three.
        BYTE modifiers;
    } cases[] = {
        {"move 10 20", Kind::mouse_move, {10, 20}, session::MouseButton::left, 1, 0, 0},
        {"down 5 6 0 1", Kind::button_down, {5, 6}, session::MouseButton::left, 1, 0, 0},
        {"down 5 6 0 2", Kind::button_down, {5, 6}, session::MouseButton::left, 2, 0, 0},
        {"down 5 6 2 3", Kind::button_down, {5, 6}, session::MouseButton::right, 1, 0, 0},
        {"up 7 8 1", Kind::button_up, {7, 8}, session::MouseButton::middle, 1, 0, 0},
        // Off the canvas (a drag let go outside it): at the nearest edge.
        {"up -40 9000 0", Kind::button_up, {0, 599}, session::MouseButton::left, 1, 0, 0},
        {"move 800 600", Kind::mouse_move, {799, 599}, session::MouseButton::left, 1, 0, 0},
        {"keydown 65 0", Kind::key_down, {}, session::MouseButton::left, 1, 'A', 0},
        {"keydown 9 1", Kind::key_down, {}, session::MouseButton::left, 1, VK_TAB, kModifierShift},
        {"keyup 70 4", Kind::key_up, {}, session::MouseButton::left, 1, 'F', kModifierAlt},
        {"keydown 13 7", Kind::key_down, {}, session::MouseButton::left, 1, VK_RETURN,
         kModifierShift | kModifierControl | kModifierAlt},
    };
    for (const auto& c : cases) {
        const auto event = web::parse_input(c.message, screen);
        ASSERT_TRUE(event) << c.message;
        EXPECT_EQ(event->kind, c.kind) << c.message;
        // Compares what the kind of event carries. The other columns of the row are there to fill
        // the table and are not checked, such as the button of a key event.
        if (c.kind == Kind::key_down || c.kind == Kind::key_up) {
            EXPECT_EQ(event->key, c.key) << c.message;
            EXPECT_EQ(event->modifiers, c.modifiers) << c.message;
        } else {
            EXPECT_EQ(event->at, c.at) << c.message;
            EXPECT_EQ(event->button, c.button) << c.message;
            if (c.kind == Kind::button_down) {
                EXPECT_EQ(event->clicks, c.clicks) << c.message;
            }
        }
    }
}

// The refused messages lack a number, have a word in its place, or go out of range: a button below
// 0 or above 2, key 0 or 300, modifiers outside 0 to 7. Unknown words are refused too, and
// capitals make a word unknown.
TEST(BrowserInput, AnythingElseIsIgnored) {
    for (const char* message :
         {"", "move", "move 1", "move a b", "down 1 2", "down 1 2 3 1", "down 1 2 -1 1",
          "keydown", "keydown 0 0", "keydown 300 0", "keydown 65 8", "keyup 65 -1", "click 1 2",
          "MOVE 1 2"}) {
        EXPECT_FALSE(web::parse_input(message, {800, 600})) << message;
    }
}

// The host may be left out, with or without the colon, and is then 127.0.0.1. An IPv6 address
// stands in brackets, which keep its colons apart from the port's and are not part of the result.
// Port 0 is valid: it asks the system for a free one.
TEST(WebAddress, HostAndPort) {
    const struct {
        const char* text;
        const char* address;
        uint16_t port;
    } good[] = {
        {"127.0.0.1:8420", "127.0.0.1", 8420},
        {"0.0.0.0:80", "0.0.0.0", 80},
        {":9000", "127.0.0.1", 9000},
        {"9001", "127.0.0.1", 9001},
        {"[::1]:8080", "::1", 8080},
        {"192.168.1.5:0", "192.168.1.5", 0},
    };
    for (const auto& c : good) {
        web::Endpoint endpoint;
        std::string error;
        ASSERT_TRUE(web::parse_endpoint(c.text, endpoint, error)) << c.text << ": " << error;
        EXPECT_EQ(endpoint.address, c.address) << c.text;
        EXPECT_EQ(endpoint.port, c.port) << c.text;
    }
    // Two kinds of error: the text has not the form HOST:PORT with a port up to 65535, and then
    // all of it is quoted; or the host is no IP address, and then the host alone is. Names are not
    // looked up, so "localhost" is refused as well.
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"", "'' is not HOST:PORT (a port is 0 to 65535)"},
        {"localhost:80", "'localhost' is not an IP address"},
        {"127.0.0.1:", "'127.0.0.1:' is not HOST:PORT (a port is 0 to 65535)"},
        {"127.0.0.1:65536", "'127.0.0.1:65536' is not HOST:PORT (a port is 0 to 65535)"},
        {"127.0.0.1:80x", "'127.0.0.1:80x' is not HOST:PORT (a port is 0 to 65535)"},
        {"300.1.1.1:80", "'300.1.1.1' is not an IP address"},
    };
    // The message is compared whole, so a change of its wording has to be made here too.
    for (const auto& c : bad) {
        web::Endpoint endpoint;
        std::string error;
        EXPECT_FALSE(web::parse_endpoint(c.text, endpoint, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(web::is_loopback("127.0.0.1"));
    EXPECT_TRUE(web::is_loopback("127.1.2.3"));
    EXPECT_TRUE(web::is_loopback("::1"));
    EXPECT_FALSE(web::is_loopback("0.0.0.0"));
    EXPECT_FALSE(web::is_loopback("192.168.1.5"));
}

TEST(WebFrames, OnlyTheChangedRectangleGoes) {
    gdi::Surface before(40, 30, gdi::Depth::colour, gdi::Color{0, 128, 128});
    gdi::Surface after = before;
    // Equal frames give no rectangle at all, rather than an empty one.
    EXPECT_FALSE(web::changed_rect(before, after));
    // Three single pixels spread out so that each side of the rectangle is set by one of them:
    // left by x = 5, top by y = 3, right and bottom by (39, 29).
    after.set_pixel(5, 7, 0xFF0000);
    after.set_pixel(20, 3, 0x00FF00);
    after.set_pixel(39, 29, 0x0000FF);
    const auto rect = web::changed_rect(before, after);
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->left, 5);
    EXPECT_EQ(rect->top, 3);
    // Right and bottom lie one past the last changed pixel: 39 + 1 and 29 + 1.
    EXPECT_EQ(rect->right, 40);
    EXPECT_EQ(rect->bottom, 30);
    // A new size is a new screen: all of it.
    const auto whole = web::changed_rect(gdi::Surface(10, 10), after);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width(), 40);
    EXPECT_EQ(whole->height(), 30);
}

// A message begins with six 16-bit words, 12 bytes: width and height of the whole frame, left and
// top of the part, width and height of the part. The PNG of the part follows.
TEST(WebFrames, AMessageIsItsPlaceAndThePixelsThere) {
    gdi::Surface frame(40, 30, gdi::Depth::colour, gdi::Color{0, 128, 128});
    frame.set_pixel(12, 9, 0x123456);
    frame.set_pixel(14, 10, 0xABCDEF);
    // From column 12 up to but not including 15, and from row 9 up to 11: a part of 3 by 2 pixels
    // that holds both marked ones.
    const std::vector<uint8_t> message = web::frame_message(frame, {12, 9, 15, 11});
    ASSERT_GT(message.size(), 12u);
    // The low byte comes first, so 40 is sent as 0x28, 0x00.
    const auto word = [&](size_t i) { return message[2 * i] | message[2 * i + 1] << 8; };
    EXPECT_EQ(word(0), 40);
    EXPECT_EQ(word(1), 30);
    EXPECT_EQ(word(2), 12);
    EXPECT_EQ(word(3), 9);
    EXPECT_EQ(word(4), 3);
    EXPECT_EQ(word(5), 2);
    testing_support::TempDir dir;
    const auto file = dir.path() / "part.png";
    // Only the bytes after the 12 of the head are the picture. They go through a file because
    // read_png takes a path.
    testing_support::write_file(file, std::string(message.begin() + 12, message.end()));
    std::string error;
    const auto part = gdi::read_png(file, error);
    ASSERT_TRUE(part) << error;
    EXPECT_EQ(part->width(), 3);
    EXPECT_EQ(part->height(), 2);
    // Positions in the picture count from the part's corner: (12, 9) is (0, 0) here and (14, 10)
    // is (2, 1).
    EXPECT_EQ(part->pixel(0, 0), 0x123456u);
    EXPECT_EQ(part->pixel(2, 1), 0xABCDEFu);
    // A pixel inside the part that was not marked keeps the background's colour.
    EXPECT_EQ(part->pixel(1, 0), gdi::Color(0, 128, 128).pixel());
}

TEST(WebWindows, TheListAsJson) {
    session::WindowInfo w;
    // JSON has no hex numbers, so 0x2004 is written in decimal, 8196.
    w.handle = 0x2004;
    w.class_name = "ovimon";
    w.title = "Say \"hi\"\\ \x01\xE9";
    w.program = "ovimon";
    w.rect = {1, 2, 3, 4};
    w.client = {5, 6, 7, 8};
    w.visible = true;
    // No windows still make a valid list, closed by a line end.
    EXPECT_EQ(pc::windows_json({}), "[]\n");
    EXPECT_EQ(pc::windows_json({w}),
              "[\n  {\"handle\": 8196, \"class\": \"ovimon\", \"title\": \"Say \\\"hi\\\"\\\\ "
              "\\u0001\\u00e9\", \"program\": \"ovimon\", \"rect\": [1, 2, 3, 4], \"client\": "
              "[5, 6, 7, 8], \"visible\": true, \"minimized\": false}\n]\n");
}

// With no driver the counters are left out rather than given as 0, which would look like a driver
// that has seen no requests.
TEST(WebMetrics, WithoutADriverOnlyThatIsSaid) {
    EXPECT_EQ(pc::metrics_text(std::nullopt),
              "# HELP ovira_cache_driver_loaded 1 while a cache driver is loaded.\n"
              "# TYPE ovira_cache_driver_loaded gauge\n"
              "ovira_cache_driver_loaded 0\n");
    EXPECT_EQ(pc::stats_text(std::nullopt), "No cache driver is loaded.\n");
}

}  // namespace

}  // namespace web_test
