#pragma once
// A machine as make run has it, in small: the cache driver in CONFIG.SYS
// with its acceleration file, a title disc in D:, an empty drive E:, and
// the console on the virtual clock.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "pc/console.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"
#include "tests/pc/console_fixture.h"
#include "tests/support/test_machine.h"

namespace pc_run_test {

struct Figures {
    uint32_t hits = 0;
    uint32_t misses = 0;
};

// The title disc's files: three data files and an empty one.
testing_support::DiscFiles title_files();

// Writes the machine folder `folder`: the title disc, CONFIG.SYS with the
// driver line, and a 512-slot acceleration file.
void write_app_machine(const std::filesystem::path& folder);

class AppMachine : public pc_test::ConsoleFixture {
  protected:
    void SetUp() override;

    // The cache driver's own counters.
    Figures figures();
};

}  // namespace pc_run_test
