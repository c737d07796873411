// machine.ini as a new user writes it: a value the machine cannot use stops
// the launcher with the file and line, and a disc image that is not there
// leaves its drive empty with a warning.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/pc/app_machine.h"
#include "tests/pc/child_process.h"

namespace pc_run_test {

namespace {

// The longest wait for a child process to exit, in milliseconds: one minute.
constexpr int kLimitMs = 60'000;

// machine.ini with `line` added as the second line of [machine].
void edit_machine_ini(const std::filesystem::path& folder, const std::string& line) {
    const auto file = folder / "machine.ini";
    std::string text = testing_support::read_file(file);
    const auto at = text.find("[machine]\n");
    // A gtest ASSERT may stand only in a function that returns void, and it leaves this helper,
    // not the test that called it.
    ASSERT_NE(at, std::string::npos) << text;
    // The header [machine] and its newline are 10 characters, so the new line lands directly below
    // the header.
    text.insert(at + 10, line + "\n");
    testing_support::write_file(file, text);
}

// Each case starts the real launcher on a machine folder of its own, so one bad line never adds to
// another.
TEST(MachineIni, AValueTheMachineCannotUseIsAnErrorOfItsFileAndLine) {
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"windows = 98", "windows must be 95 or 3.1, not '98'"},
        {"windows = banana", "windows must be 95 or 3.1, not 'banana'"},
        {"memory_mb = -7", "memory_mb must be a number of megabytes from 1 to 3072, not '-7'"},
        {"banana", "expected key = value inside a section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testing_support::TempDir dir;
        const auto folder = dir.path() / "m";
        write_app_machine(folder);
        edit_machine_ini(folder, c.line);
        ChildProcess child({OVIRAPC_PATH, "--machine", folder.string(), "-c", "drives"}, "");
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait_exit(kLimitMs), 1) << child.output();
        // The 2 in the message holds because the header is the first line of the file and the bad
        // line was put right after it.
        EXPECT_NE(child.output().find("ovirapc: " + (folder / "machine.ini").string() +
                                      ":2: " + c.problem + "\n"),
                  std::string::npos)
            << child.output();
        // The drives command would have listed C:, so its absence shows that the launcher stopped
        // before running any command.
        EXPECT_EQ(child.output().find("C:  fixed"), std::string::npos) << "no boot";
    }
}

// Unlike a bad value, a missing image is no reason to stop: the launcher warns, boots, runs its
// commands and exits with 0.
TEST(MachineIni, AMissingDiscImageBootsTheDriveEmptyWithAWarning) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "m";
    write_app_machine(folder);
    std::string text = testing_support::read_file(folder / "machine.ini");
    const auto disc = text.find("disc = ");
    ASSERT_NE(disc, std::string::npos) << text;
    // Replaces the text from the key up to its newline and leaves the newline, so the lines after
    // it stay as they were. With the key at 30 and the newline at 50, 20 characters go.
    text.replace(disc, text.find('\n', disc) - disc, "disc = discs/gone.iso");
    testing_support::write_file(folder / "machine.ini", text);

    ChildProcess child({OVIRAPC_PATH, "--machine", folder.string(), "-c", "drives; dir D:"}, "");
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait_exit(kLimitMs), 0) << child.output();
    const std::string& said = child.output();
    // The warning must be the very first output, ahead of the drive list, and must give the
    // relative path from the file as one inside the machine's folder.
    EXPECT_EQ(said.rfind("D: no disc image " + (folder / "discs/gone.iso").string() +
                             "; the drive is empty\n",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("C:  fixed"), std::string::npos) << "it booted: " << said;
    EXPECT_NE(said.find("D:  CD-ROM"), std::string::npos) << said;
    // The label of the disc that was configured before must not show up, since D: has nothing in
    // it.
    EXPECT_EQ(said.find("label TITLE"), std::string::npos) << "no disc in D: " << said;
}

}  // namespace

}  // namespace pc_run_test
