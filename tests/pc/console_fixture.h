#pragma once
// A machine with the console on it, driven line by line as a user types:
// the machine is built with the test support's builder, in the folder m of
// the test's temporary directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "pc/console.h"
#include "platform/system/programs.h"
#include "tests/support/test_machine.h"

namespace pc_test {

class ConsoleFixture : public ::testing::Test {
  protected:
    // The DOS programs the console can run.
    explicit ConsoleFixture(pcsys::ProgramTable programs = {}) : programs_(std::move(programs)) {}
    void TearDown() override {
        console_.reset();
        machine_.reset();
    }
    // Writes and opens the machine (again) and puts a console on it.
    void boot(const testing_support::MachineBuilder& builder) {
        console_.reset();
        machine_ = builder.boot(folder());
        ASSERT_NE(machine_, nullptr);
        open_console();
    }
    void open_console() { console_ = std::make_unique<pc::Console>(*machine_, programs_, out_); }
    // One console line; what it printed.
    std::string run(const std::string& line) {
        out_.str("");
        console_->execute(line);
        return out_.str();
    }
    [[nodiscard]] std::filesystem::path folder() const { return dir_.path() / "m"; }
    [[nodiscard]] std::filesystem::path c_drive() const { return folder() / "drives/c"; }

    testing_support::TempDir dir_;
    pcsys::ProgramTable programs_;
    std::unique_ptr<pcsys::Machine> machine_;
    std::ostringstream out_;
    std::unique_ptr<pc::Console> console_;
};

}  // namespace pc_test
