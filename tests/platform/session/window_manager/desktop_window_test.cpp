// The desktop window as programs see it: the whole screen, so that a
// window centred on it lands in the middle of the screen.

#include <gtest/gtest.h>

#include <memory>

#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace wm_test {
namespace {

struct Seen {
    RECT window{};
    RECT client{};
};
Seen seen;

int desktop_main(HINSTANCE, HINSTANCE, char*, int16_t) {
    GetWindowRect(GetDesktopWindow(), &seen.window);
    GetClientRect(GetDesktopWindow(), &seen.client);
    return 0;
}

TEST(DesktopWindow, ItsRectanglesAreTheScreen) {
    testing_support::TempDir dir;
    auto machine = testing_support::MachineBuilder().boot(dir.path() / "m");
    ASSERT_NE(machine, nullptr);
    session::Session session(*machine);
    session.register_program("desktop", desktop_main);
    {
        session::BatonGuard guard(session.baton());
        ASSERT_GE(session.start("desktop", SW_SHOW, machine->shell()), 32u);
    }
    EXPECT_TRUE(session.run(10'000, [&] { return session.running_tasks() == 0; }));
    for (const RECT& r : {seen.window, seen.client}) {
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.right, 800);
        EXPECT_EQ(r.bottom, 600);
    }
}

}  // namespace
}  // namespace wm_test
