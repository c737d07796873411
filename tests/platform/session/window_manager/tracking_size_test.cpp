// The tracking sizes a window gives in WM_GETMINMAXINFO: asked whenever a
// top-level overlapped or sizable window is sized, and the size kept
// within them; popups without a sizing border and plain moves are not
// asked.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace wm_test {
namespace {

// What the windows answer and what they were asked; only touched while no
// task runs, or by the one task that runs.
struct Tracking {
    // A zero x means that this size is not answered. The y is not looked at, so a test that cares
    // only about the height must still give a width.
    POINT min_track{0, 0};
    POINT max_track{0, 0};  // 0: left as the system gave it
    int asked = 0;
};
Tracking tracking;

// Holds the code a test wants run inside the program: run() fills it before the start and
// tracking_main calls it. Calling it while empty would throw std::bad_function_call.
std::function<void()>& body() {
    static std::function<void()> b;
    return b;
}

// Counts each question and overwrites just the sizes the test has set, so the other fields go back
// with what the system put there. Returning 0 here keeps DefWindowProc out of the answer.
LRESULT tracking_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_GETMINMAXINFO) {
        ++tracking.asked;
        auto* info = LParamToPtr<MINMAXINFO>(lparam);
        if (tracking.min_track.x != 0) {
            info->ptMinTrackSize = tracking.min_track;
        }
        if (tracking.max_track.x != 0) {
            info->ptMaxTrackSize = tracking.max_track;
        }
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

// Set by tracking_main and read by make(), which therefore has to be called from the body, on the
// task's own thread; on another thread it would still be 0.
thread_local HINSTANCE program_instance = 0;

// Registers the class before the body runs, since make() creates its windows from it. There is no
// message loop: the body ends the program by returning.
int tracking_main(HINSTANCE instance, HINSTANCE, char*, int16_t) {
    program_instance = instance;
    WNDCLASS wc{};
    wc.lpfnWndProc = tracking_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "Tracking";
    RegisterClass(&wc);
    body()();
    return 0;
}

HWND make(DWORD style) {
    return CreateWindow("Tracking", "Tracking", style, 50, 50, 300, 200, 0, 0, program_instance,
                        nullptr);
}

// The outer size, frame included, which is what MoveWindow sets. The subtraction yields an int,
// and the braces would refuse to narrow it without the casts.
SIZE size_of(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return {static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top)};
}

class TrackingSizeTest : public testing_support::MachineTest {
  protected:
    void SetUp() override {
        tracking = {};
        boot(testing_support::MachineBuilder().program("tracking", tracking_main));
    }

    // Waits until no task is left, because the body holds references to the test's locals and must
    // not outlive them. A start result below 32 is an error code, as with WinExec. The ASSERT
    // leaves just this function, so after a failed start the caller goes on with its locals as
    // they were initialised.
    void run(std::function<void()> b) {
        body() = std::move(b);
        ASSERT_GE(testing_support::start_program(*session_, *machine_, "tracking", SW_SHOW), 32u);
        EXPECT_TRUE(session_->run(60'000, [&] { return session_->running_tasks() == 0; }));
        body() = nullptr;
    }
};

TEST_F(TrackingSizeTest, MoveWindowKeepsAnOverlappedWindowWithinItsTrackingSizes) {
    tracking.min_track = {200, 100};
    tracking.max_track = {400, 300};
    struct Case {
        int16_t width, height;
        SIZE expected;
    };
    // Each axis is held on its own: with 200 x 100 to 400 x 300 allowed, 50 x 250 becomes 200 x
    // 250, the width raised and the height kept.
    const Case cases[] = {
        {50, 40, {200, 100}},    // both below the minimum
        {50, 250, {200, 250}},   // only the width
        {300, 150, {300, 150}},  // inside: as asked
        {600, 500, {400, 300}},  // above the maximum
    };
    for (const DWORD style : {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX,
                              DWORD{WS_OVERLAPPEDWINDOW}, DWORD{WS_POPUP | WS_THICKFRAME}}) {
        std::vector<SIZE> sizes;
        int asked = 0;
        run([&] {
            const HWND window = make(style);
            // Creating the window may ask too, so the count starts after make().
            tracking.asked = 0;
            for (const Case& c : cases) {
                MoveWindow(window, 10, 20, c.width, c.height, TRUE);
                sizes.push_back(size_of(window));
            }
            // Copied before DestroyWindow, so that the count covers the four moves and nothing
            // later.
            asked = tracking.asked;
            DestroyWindow(window);
        });
        // Stops here if the body did not run to its end; the loop below pairs sizes with cases by
        // index.
        ASSERT_EQ(sizes.size(), std::size(cases));
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].cx, cases[i].expected.cx) << std::hex << style << " case " << i;
            EXPECT_EQ(sizes[i].cy, cases[i].expected.cy) << std::hex << style << " case " << i;
        }
        EXPECT_EQ(asked, static_cast<int>(std::size(cases))) << std::hex << style;
    }
}

// SetUp has zeroed both sizes, so tracking_proc passes the system's values back unchanged. That 10
// x 10 survives shows that those values do not hold the window to a larger minimum.
TEST_F(TrackingSizeTest, WithoutAnAnswerAnySizeGoes) {
    SIZE size{};
    run([&] {
        const HWND window = make(WS_OVERLAPPEDWINDOW);
        MoveWindow(window, 0, 0, 10, 10, TRUE);
        size = size_of(window);
    });
    EXPECT_EQ(size.cx, 10);
    EXPECT_EQ(size.cy, 10);
}

TEST_F(TrackingSizeTest, PopupsChildrenAndPlainMovesAreNotAsked) {
    // Larger than the sizes asked for below, so a window that was wrongly asked would show it in
    // its size as well as in the count.
    tracking.min_track = {200, 100};
    SIZE popup{};
    SIZE moved{};
    SIZE resized{};
    // Starts at -1 so that a body that never ran cannot pass for one in which nothing was asked.
    int asked_before_resize = -1;
    int asked = 0;
    run([&] {
        const HWND box = make(WS_POPUP | WS_CAPTION);
        const HWND child = CreateWindow("Tracking", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, box,
                                        0, program_instance, nullptr);
        const HWND window = make(WS_OVERLAPPEDWINDOW);
        tracking.asked = 0;
        MoveWindow(box, 0, 0, 50, 40, TRUE);
        popup = size_of(box);
        MoveWindow(child, 0, 0, 20, 20, TRUE);
        // Only moved: not asked.
        SetWindowPos(window, 0, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        moved = size_of(window);
        asked_before_resize = tracking.asked;
        // The same 50 x 40 that the popup kept is raised to 200 x 100 here. The count was not
        // reset after the plain move, so a total of 1 means this call alone asked.
        SetWindowPos(window, 0, 0, 0, 50, 40, SWP_NOMOVE | SWP_NOZORDER);
        resized = size_of(window);
        asked = tracking.asked;
    });
    EXPECT_EQ(popup.cx, 50);
    EXPECT_EQ(popup.cy, 40);
    EXPECT_EQ(moved.cx, 300);
    EXPECT_EQ(moved.cy, 200);
    EXPECT_EQ(asked_before_resize, 0);
    EXPECT_EQ(resized.cx, 200);
    EXPECT_EQ(resized.cy, 100);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace wm_test
