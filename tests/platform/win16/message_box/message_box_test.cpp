// MessageBox with MB_OK: how it looks, the ways it closes, its owner, and
// the box that tells of a task that faulted.

#include "tests/platform/session/window_manager/wm_fixture.h"
#include "tests/support/case_names.h"

namespace wm_test {
namespace {

using session::HitArea;

// The OK button sits centred at the foot of the box, 12 pixels above its
// bottom edge, 75 x 23 pixels.
gdi::Point ok_button(const session::WindowInfo& box) {
    // The point is relative to the client area. For a client of 200 x 100 it is x = 62 + 37 = 99
    // and y = 100 - 12 - 11 = 77, the middle of a button that spans 62 to 137 across and 65 to 88
    // down.
    const int width = box.client.right - box.client.left;
    const int height = box.client.bottom - box.client.top;
    return {(width - 75) / 2 + 75 / 2, height - 12 - 23 / 2};
}

// The box's text and caption come from the fixture's world, so a test that wants its own sets them
// before it opens the box.
class MessageBoxTest : public WindowManagerTest {
  protected:
    // An owner window with a box up.
    HWND open_box() {
        AppWindow app;
        app.rect = {20, 20, 320, 220};
        const HWND owner = start_app("a", app);
        post(owner, kShowBox);
        return owner;
    }

    // Reads the style bits of the window's record under the baton. The owner must still exist, as
    // the result of get() is used unchecked.
    bool owner_enabled(HWND owner) {
        session::BatonGuard guard(session_->baton());
        return (session_->windows().get(owner)->style & WS_DISABLED) == 0;
    }
};

// The order matters: the names of the test instances further down are looked up by these values.
enum class Way { enter, escape, space, click_ok, close_button };

class MessageBoxCloses : public MessageBoxTest, public ::testing::WithParamInterface<Way> {};

// Whichever way the box closes, the same state must follow: one IDOK, no box, and the owner
// enabled, active and focused again. Escape and the close button give IDOK too, since OK is the
// box's one button.
TEST_P(MessageBoxCloses, AnswerIsIdOkAndTheOwnerIsActiveAgain) {
    const HWND owner = open_box();
    // The lookup is made while the box is open; the handle and the client rectangle are needed
    // below to aim the clicks.
    const auto box = win16::find_message_box(*session_);
    ASSERT_TRUE(box);
    EXPECT_FALSE(owner_enabled(owner)) << "the owner is disabled while the box runs";
    EXPECT_EQ(active(), box->handle);
    switch (GetParam()) {
        case Way::enter:
            ASSERT_TRUE(automation_->key("ENTER"));
            break;
        case Way::escape:
            ASSERT_TRUE(automation_->key("ESCAPE"));
            break;
        case Way::space:
            ASSERT_TRUE(automation_->key("SPACE"));
            break;
        case Way::click_ok:
            // click_window takes a point relative to the client area, which is what ok_button
            // gives; click below takes a point on the screen.
            ASSERT_TRUE(automation_->click_window(win16::kDialogClass, ok_button(*box)));
            break;
        case Way::close_button:
            ASSERT_TRUE(automation_->click(middle_of(box->handle, HitArea::close)));
            break;
    }
    // Comparing the whole list also catches a box that answers twice.
    EXPECT_EQ(world().box_results, std::vector<int16_t>{IDOK});
    EXPECT_FALSE(win16::find_message_box(*session_));
    EXPECT_TRUE(owner_enabled(owner));
    EXPECT_EQ(active(), owner);
    EXPECT_EQ(focus(), owner);
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageBoxCloses,
                         ::testing::Values(Way::enter, Way::escape, Way::space, Way::click_ok,
                                           Way::close_button),
                         ovira::test::named([](Way way) {
                             // Way::space has the value 2 and so picks "space". A new way needs
                             // its name at the same place here.
                             static const char* const names[] = {"enter", "escape", "space",
                                                                 "click_ok", "close_button"};
                             return names[static_cast<int>(way)];
                         }));

// Two near misses: a full click above the button, and a press on it that is released elsewhere.
// Neither may close the box or leave an answer.
TEST_F(MessageBoxTest, ClickBesideTheOkButtonLeavesTheBoxOpen) {
    open_box();
    const auto box = win16::find_message_box(*session_);
    ASSERT_TRUE(box);
    const gdi::Point ok = ok_button(*box);
    // Five pixels below the client's top edge is inside the margin above the text, far from the
    // button at the foot.
    ASSERT_TRUE(automation_->click_window(win16::kDialogClass, {ok.x, 5}));
    // Pressed on OK but released beside it: no answer either.
    const gdi::Point on{box->client.left + ok.x, box->client.top + ok.y};
    // Going up 30 pixels leaves the button, whose top edge is 12 pixels above the pressed point.
    // The events are fed as one sequence, so that the move happens with the button held.
    const session::InputEvent slip[] = {session::InputEvent::press(on),
                                        session::InputEvent::mouse_move({on.x, on.y - 30}),
                                        session::InputEvent::release({on.x, on.y - 30})};
    automation_->feed(slip);
    EXPECT_TRUE(win16::find_message_box(*session_));
    EXPECT_TRUE(world().box_results.empty());
}

// The screen is 800 x 600, hence the centre at 400, 300. The tolerance of 1 allows for boxes of
// odd width or height.
TEST_F(MessageBoxTest, BoxShowsItsTextAndCaptionCentredOnTheScreen) {
    world().box_text = "The quick brown fox";
    world().box_caption = "Fox";
    const HWND owner = open_box();
    const auto box = win16::find_message_box(*session_);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->title, "Fox");
    EXPECT_EQ(box->program, "app");
    EXPECT_NEAR((box->rect.left + box->rect.right) / 2, 400, 1);
    EXPECT_NEAR((box->rect.top + box->rect.bottom) / 2, 300, 1);

    // One picture serves for the pixel checks below, so they all speak of the same moment.
    const gdi::Surface shot = screen();
    const auto count = [&](const gdi::Rect& area, gdi::Color colour) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                n += shot.color_at(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    };
    const gdi::Rect client{box->client.left, box->client.top, box->client.right,
                           box->client.bottom};
    // The text: black in the dialog font on the button face, at the top.
    const gdi::Rect text{client.left + 12, client.top + 12, client.right - 12, client.top + 25};
    // A lower limit is enough to show that text was drawn, and does not tie the test to the exact
    // shape of the letters.
    EXPECT_GT(count(text, kBlack), 40);
    // Four pixels in from the corner is still inside the margin of 12, so no letter can cover the
    // point.
    EXPECT_EQ(shot.color_at(client.left + 4, client.top + 4), kFace);
    // The OK button: the default button's black frame around a raised face.
    const gdi::Point ok = ok_button(*box);
    const gdi::Point ok_screen{client.left + ok.x, client.top + ok.y};
    // The button is 75 pixels wide, so its middle column has 37 on either side, and these two
    // points are its outermost columns, where the frame runs.
    EXPECT_EQ(shot.color_at(ok_screen.x - 37, ok_screen.y), kBlack);
    EXPECT_EQ(shot.color_at(ok_screen.x + 37, ok_screen.y), kBlack);
    EXPECT_GT(count({ok_screen.x - 10, ok_screen.y - 6, ok_screen.x + 10, ok_screen.y + 6}, kBlack),
              10)
        << "the label";
    // The box is active, its owner is not; the box's caption has no icon.
    EXPECT_EQ(shot.color_at(box->rect.left + 10, box->rect.top + 10), kNavy);
    // Grey marks the caption of an inactive window, navy that of the active one.
    EXPECT_EQ(shot.color_at(caption_point(owner).x, caption_point(owner).y), kGrey);
}

// The text is 40 times 15 characters, 600 in all, which is far more than one line of the box can
// take.
TEST_F(MessageBoxTest, LongTextWrapsIntoSeveralLines) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "wrapping words ";
    }
    world().box_text = text;
    open_box();
    const auto box = win16::find_message_box(*session_);
    ASSERT_TRUE(box);
    // The limit is 500 for five eighths of the screen's width, plus 24 for the two margins and 6
    // for the frame: 530 pixels.
    EXPECT_LE(box->rect.right - box->rect.left, 800 * 5 / 8 + 2 * 12 + 6);
    // The sum is 102: a margin of 12, three lines of 13, a gap of 16, the button's 23 and 12 below
    // it. A taller client area therefore holds more than three lines.
    EXPECT_GT(box->client.bottom - box->client.top, 12 + 3 * 13 + 16 + 23 + 12);
}

// The box runs a message loop of its own, which here meets the quit message. It must end and hand
// the message on; if it swallowed it, the program's loop would wait for ever and a task would
// still be running at the end.
TEST_F(MessageBoxTest, QuitMessageEndsTheBoxAndStillReachesTheProgram) {
    AppWindow app;
    const HWND window = start_app("a", app);
    post(window, kQuitThenBox);
    EXPECT_EQ(world().box_results, std::vector<int16_t>{IDOK});
    EXPECT_EQ(world().quit_reached, 1);
    EXPECT_EQ(session_->running_tasks(), 0u);
}

// The test body is no task of the session, so there is nobody to show a box for; the call has to
// come back at once with 0.
TEST_F(MessageBoxTest, OutsideATaskMessageBoxAnswersZero) {
    EXPECT_EQ(MessageBox(0, "text", "caption", MB_OK), 0);
}

// A program that ticks every second, to show that the session goes on.
int ticks = 0;

// Counts timer messages in a variable of the test itself, so the test can read the count without
// asking the program.
LRESULT CALLBACK_ticker(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER) {
        ++ticks;
        return 0;
    }
    return DefWindowProc(window, message, wparam, lparam);
}

int ticker_main(HINSTANCE instance, HINSTANCE, char*, int16_t show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = CALLBACK_ticker;
    wc.hInstance = instance;
    wc.lpszClassName = "Ticker";
    RegisterClass(&wc);
    const HWND window = CreateWindow("Ticker", "Ticker", WS_OVERLAPPEDWINDOW, 500, 20, 200, 100, 0,
                                     0, instance, nullptr);
    ShowWindow(window, show);
    SetTimer(window, 1, 1000, nullptr);
    MSG msg;
    // GetMessage returns 0 on the quit message alone. Nothing in this program posts one, so the
    // task goes on for as long as the session runs it.
    while (GetMessage(&msg, 0, 0, 0)) {
        DispatchMessage(&msg);
    }
    return 0;
}

// The box about a fault belongs to the session's own "system" and not to the program, whose window
// has gone by then. The second program shows that nothing else stops.
TEST_F(MessageBoxTest, FaultingTaskShowsItsBoxAndTheOtherTaskKeepsRunning) {
    // The counter is static, so it is set back before the ticker starts.
    ticks = 0;
    session_->register_program("ticker", ticker_main);
    session_->register_program("ovimon", app_main);
    start("ticker");
    // The entry is made before the program starts under the same name, "faulty", which is also the
    // key its window is found by afterwards.
    world().apps["faulty"] = AppWindow{};
    start("ovimon faulty");
    post(world().windows.at("faulty"), kFault);
    ASSERT_EQ(session_->faults().size(), 1u);
    EXPECT_EQ(session_->faults()[0].program, "ovimon");
    // The box may come up a little after the fault is recorded, so the test waits for it before it
    // looks.
    ASSERT_TRUE(win16::wait_message_box(*session_, 1000));
    const auto box = win16::find_message_box(*session_);
    EXPECT_EQ(box->title, "Ovimon");
    EXPECT_EQ(box->program, "system");
    EXPECT_FALSE(automation_->find_window("App")) << "the faulted program's window is gone";

    // At one tick every 1000 milliseconds, a run of 10,000 gives 10 ticks.
    session_->run(10'000);
    EXPECT_GE(ticks, 10) << "the other task runs on while the box is up";
    ASSERT_TRUE(automation_->key("ENTER"));
    EXPECT_FALSE(win16::find_message_box(*session_));
    // The one task left is the ticker; closing the box must not have ended it.
    EXPECT_EQ(session_->running_tasks(), 1u) << "the ticker";
}

// A box is normally forgotten when its loop ends. Here the loop is left by a fault, so the test
// makes sure that the record of open boxes does not keep the dead handle.
TEST_F(MessageBoxTest, ABoxWhoseTaskFaultsIsOpenNoLonger) {
    const HWND owner = open_box();
    const auto box = win16::find_message_box(*session_);
    ASSERT_TRUE(box);
    // The fault comes while the box's loop runs, and unwinds through it.
    post(owner, kFault);
    ASSERT_EQ(session_->faults().size(), 1u);
    // Taken after the post has returned, as the checks below read the record of boxes directly.
    session::BatonGuard guard(session_->baton());
    EXPECT_FALSE(win16::is_message_box(box->handle));
    EXPECT_NE(win16::open_message_box(), box->handle);
}

}  // namespace
}  // namespace wm_test
