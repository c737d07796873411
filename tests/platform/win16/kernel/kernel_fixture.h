#pragma once
// A test machine with a Windows session, on which each test runs small
// programs whose bodies are lambdas. C: and E: are fixed drives, D: and F:
// CD-ROM drives without discs.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/session/session.h"
#include "tests/support/test_machine.h"

namespace kernel_test {

class KernelTest : public testing_support::MachineTest {
  protected:
    void SetUp() override { open(default_layout()); }

    static testing_support::MachineSpec default_layout();
    void open(const testing_support::MachineSpec& spec);

    // Registers `body` as the program `name`. The body runs as the task's
    // WinMain; what it reports is read once the task has ended.
    void add_program(const std::string& name, std::function<void()> body);
    // Starts a program with the shell's process, or with `process`.
    UINT start(const std::string& command_line);
    UINT start(const std::string& command_line, const dos::Process& process);
    // Runs the session until every task has ended (on the virtual clock).
    void run_until_done();
    // Adds, starts and runs a program to its end.
    void run_program(std::function<void()> body);

    // A file of a fixed drive's host folder: host("C", "WINDOWS/WIN.INI").
    [[nodiscard]] std::filesystem::path host(const std::string& drive,
                                             const std::string& path) const;
};

// A program that waits for messages until it is told to quit.
void wait_for_quit();

// A program with a window and a one-second timer that ends after `ticks`
// ticks; `count` receives the ticks it saw.
void tick(int ticks, int& count);

}  // namespace kernel_test
