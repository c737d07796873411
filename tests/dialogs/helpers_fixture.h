#pragma once
// A plain machine with a Windows session, on which each test runs a small
// program that calls the helpers. Every program is a new task, so the
// helpers' program-wide state starts empty each time.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/session/session.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace dialogs_helpers_test {

// A top-level pop-up window at the given place, of a class that does
// nothing of its own; for the program's task.
HWND make_window(int16_t x, int16_t y, int16_t width, int16_t height);

class HelpersTest : public testing_support::MachineTest {
  protected:
    void SetUp() override;

    // Runs `body` as a Windows task to its end; the test fails on a fault.
    void run(std::function<void()> body);
};

}  // namespace dialogs_helpers_test
