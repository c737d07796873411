// The displays: the headless one keeps what it was shown, a round of the
// display loop feeds input and shows only what changed, and the SDL window
// opens and shows a frame (under an X server, as xvfb-run gives one).

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <optional>
#include <string>

#include "platform/display/display_loop.h"
#include "platform/display/headless_display.h"
#include "platform/display/sdl_display.h"
#include "platform/session/compositor.h"
#include "tests/platform/session/window_manager/wm_fixture.h"

namespace wm_test {
namespace {

using session::InputEvent;

TEST(HeadlessDisplay, PresentKeepsTheFrame) {
    display::HeadlessDisplay headless;
    EXPECT_EQ(headless.frames_presented(), 0u);
    gdi::Surface frame(800, 600, gdi::Depth::colour, kTeal);
    frame.set_pixel(5, 7, kWhite.pixel());
    headless.present(frame);
    frame.fill(kBlack);  // the display kept a copy
    ASSERT_EQ(headless.last_frame().width(), 800);
    EXPECT_EQ(headless.last_frame().color_at(0, 0), kTeal);
    EXPECT_EQ(headless.last_frame().color_at(5, 7), kWhite);
    EXPECT_EQ(headless.frames_presented(), 1u);
}

TEST(HeadlessDisplay, PollHandsOutQueuedEventsOnce) {
    display::HeadlessDisplay headless;
    headless.queue(InputEvent::key_down(VK_RETURN));
    headless.queue(InputEvent::key_up(VK_RETURN));
    std::vector<InputEvent> events;
    headless.poll(events);
    EXPECT_EQ(events.size(), 2u);
    headless.poll(events);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(WindowManagerTest, DisplayRoundFeedsInputAndShowsOnlyWhatChanged) {
    const HWND window = start_app("a", AppWindow{});
    display::HeadlessDisplay headless;
    session::Compositor compositor(*session_);
    EXPECT_TRUE(display::show_round(*session_, compositor, headless));
    EXPECT_EQ(headless.last_frame().color_at(200, 200), kWhite);
    EXPECT_FALSE(display::show_round(*session_, compositor, headless)) << "nothing changed";
    EXPECT_EQ(headless.frames_presented(), 1u);

    headless.queue(InputEvent::press({200, 200}));
    headless.queue(InputEvent::release({200, 200}));
    display::show_round(*session_, compositor, headless);
    session_->settle();
    EXPECT_EQ(logged(WM_LBUTTONDOWN).size(), 1u);

    world().new_title = "Changed";
    post(window, kSetTitle);
    EXPECT_TRUE(display::show_round(*session_, compositor, headless));
}

// A display nobody watches until told, whose waker is called under its own
// lock, as the web view's is when a page opens or sends input.
class UnwatchedDisplay final : public display::Display {
  public:
    void present(const gdi::Surface&) override { ++presented; }
    void poll(std::vector<InputEvent>&) override {}
    [[nodiscard]] bool is_window() const override { return false; }
    [[nodiscard]] bool watched() const override {
        std::lock_guard lock(mutex);
        return watching;
    }
    void set_waker(std::function<void()> wake) override {
        std::lock_guard lock(mutex);
        waker = std::move(wake);
    }
    // Someone comes (or only knocks, with `watch` false).
    bool knock(bool watch) {
        std::lock_guard lock(mutex);
        watching = watch;
        if (waker) {
            waker();
        }
        return static_cast<bool>(waker);
    }

    std::atomic<int> presented{0};

  private:
    mutable std::mutex mutex;
    bool watching = false;
    std::function<void()> waker;
};

// The loop rests while nobody watches, and wakes for whoever comes; many
// knocks while it asks whether anyone watches leave nothing stuck.
TEST_F(WindowManagerTest, ALoopWithNobodyWatchingWakesForWhoeverComes) {
    const HWND window = start_app("a", AppWindow{});
    UnwatchedDisplay* shown = nullptr;
    std::atomic<bool> made{false};
    display::DisplayLoop loop(*session_, [&] {
        auto d = std::make_unique<UnwatchedDisplay>();
        shown = d.get();
        made = true;
        return d;
    });
    while (!made) {
        std::this_thread::yield();
    }
    // The first round shows the desktop, watched or not.
    while (shown->presented.load() == 0) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 20000; ++i) {
        shown->knock(false);
    }
    const int before = shown->presented.load();
    shown->knock(true);
    world().new_title = "Changed";
    post(window, kSetTitle);
    while (shown->presented.load() == before) {
        std::this_thread::yield();
    }
    loop.stop();
}

class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }
    ~EnvironmentVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(MakeDisplay, WithoutAnXServerTheDisplayIsHeadlessAndSaysSo) {
    const EnvironmentVariable display("DISPLAY", nullptr);
    const EnvironmentVariable wayland("WAYLAND_DISPLAY", nullptr);
    std::string note;
    const auto shown = display::make_display(true, &note);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->is_window());
    EXPECT_EQ(note, "no DISPLAY is set; the desktop is kept headless");
    note.clear();
    EXPECT_FALSE(display::make_display(false, &note)->is_window());
    EXPECT_EQ(note, "") << "headless when asked for says nothing";
}

TEST(SdlDisplay, OpensAWindowAndPresentsAFrame) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no X server; ctest runs this under xvfb-run when it is installed";
    }
    std::string error;
    auto window = display::SdlDisplay::open(800, 600, error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_TRUE(window->is_window());
    const gdi::Surface frame(800, 600, gdi::Depth::colour, kTeal);
    window->present(frame);
    std::vector<InputEvent> events;
    window->poll(events);
    window->present(frame);
    EXPECT_FALSE(window->close_requested());
    // A second window opens while the first is open, and both close cleanly.
    auto second = display::SdlDisplay::open(320, 200, error);
    ASSERT_NE(second, nullptr) << error;
    second->present(gdi::Surface(320, 200, gdi::Depth::colour, kBlack));
}

}  // namespace
}  // namespace wm_test
