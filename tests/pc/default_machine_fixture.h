#pragma once
// The default machine with the console on it, as a user has it: made once
// for a test suite and copied for each test, so that every test starts from
// the same, never-read machine.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "pc/default_machine.h"
#include "pc/program_table.h"
#include "tests/pc/console_fixture.h"

namespace pc_test {

class DefaultMachineTest : public ConsoleFixture {
  protected:
    DefaultMachineTest() : ConsoleFixture(pc::dos_programs()) {}
    static void SetUpTestSuite() {
        folder_ = new testing_support::TempDir();
        std::string error;
        ASSERT_TRUE(pc::make_default_machine(folder_->path() / "m", error)) << error;
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // The test's copy; open() boots it.
    void SetUp() override {
        std::filesystem::copy(folder_->path() / "m", m(), std::filesystem::copy_options::recursive);
    }
    // Opens the copy (again) and puts a console on it.
    void open() {
        console_.reset();
        machine_ = testing_support::open_machine(m());
        ASSERT_NE(machine_, nullptr);
        open_console();
    }
    [[nodiscard]] std::filesystem::path m() const { return folder(); }

    static inline testing_support::TempDir* folder_ = nullptr;
};

}  // namespace pc_test
