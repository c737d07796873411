#pragma once
// A machine as make run makes it, in small: the cache driver in CONFIG.SYS,
// Ovira's folder and help file on C:, an empty CD-ROM drive D:, and the
// console that starts Windows with its taskbar, on the virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "pc/console.h"
#include "platform/shell/shell.h"
#include "tests/support/test_machine.h"

namespace shell_test {

class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // Runs a console line; its output.
    std::string run(const std::string& line);
    // The same, failing the test when the command fails.
    std::string ok(const std::string& line);

    session::Session& session() { return console_->windows()->session(); }
    session::Automation& automation() { return console_->windows()->automation(); }
    [[nodiscard]] shell::TaskbarView taskbar();
    // The button of the window titled `title`, or nothing.
    [[nodiscard]] std::optional<shell::TaskbarButton> button(const std::string& title);
    void click_button(const std::string& title);
    [[nodiscard]] std::optional<session::WindowInfo> window(const std::string& class_name);
    [[nodiscard]] int count(const std::string& class_name);
    [[nodiscard]] std::string active_title();

    [[nodiscard]] std::filesystem::path folder() const { return dir_.path() / "m"; }
    [[nodiscard]] std::filesystem::path c_drive() const { return folder() / "drives/c"; }

    bool start_windows_ = true;  // SetUp starts Windows
    testing_support::TempDir dir_;
    std::unique_ptr<pcsys::Machine> machine_;
    pcsys::ProgramTable programs_;
    std::ostringstream out_;
    std::unique_ptr<pc::Console> console_;
};

}  // namespace shell_test
