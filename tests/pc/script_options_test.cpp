// The launcher's script modes as a person uses them: --stay keeps the
// machine running after the commands of -c or --script, and -e stops at the
// first command that fails with a non-zero exit status.

#include <gtest/gtest.h>

#include <csignal>

#include "tests/pc/app_machine.h"
#include "tests/pc/child_process.h"

namespace pc_run_test {

namespace {

// The longest that one wait on the child may take, in milliseconds.
constexpr int kLimitMs = 60'000;
// Serves both ways: its presence shows that --stay took hold, its absence that a run without
// --stay never got there.
constexpr const char* kRunning = "Ovira PC runs until Ctrl-C or SIGTERM";
constexpr const char* kRead = "read D:\\DATA\\MAPS.DAT: 98304 bytes";

// Each test starts ovirapc as a child process on a machine folder of its own and judges it by its
// output and exit status alone.
class ScriptOptions : public ::testing::Test {
  protected:
    void SetUp() override { write_app_machine(folder_); }

    // The arguments that run `commands` (';' between them) through -c, or
    // through a script file of one command a line.
    std::vector<std::string> args(bool script, const std::string& commands) {
        // The list ends with the commands' own option, so a test can push --stay or -e behind it.
        std::vector<std::string> list{OVIRAPC_PATH, "--machine", folder_.string()};
        if (!script) {
            list.insert(list.end(), {"-c", commands});
            return list;
        }
        std::string lines = commands;
        for (char& c : lines) {
            // Only the ';' changes, so the blank after it stays: "eject D:; drives" becomes the
            // lines "eject D:" and " drives". The last command has no ';' behind it and gets its
            // line end when the file is written.
            c = c == ';' ? '\n' : c;
        }
        const auto file = dir_.path() / "commands.txt";
        testing_support::write_file(file, lines + "\n");
        list.insert(list.end(), {"--script", file.string()});
        return list;
    }

    testing_support::TempDir dir_;
    // Initialised from dir_, so it has to stay declared after it: members are built in the order
    // of their declaration.
    std::filesystem::path folder_ = dir_.path() / "m";
};

TEST_F(ScriptOptions, StayKeepsTheMachineRunningAfterTheCommandsUntilASignal) {
    for (const bool script : {false, true}) {
        SCOPED_TRACE(script ? "--script" : "-c");
        auto list = args(script, "read D: \\DATA\\MAPS.DAT");
        list.push_back("--stay");
        ChildProcess child(list, "");
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.wait_for(kRunning, kLimitMs)) << child.output();
        // Looked for once the announcement is there: the commands have to be done before the
        // machine settles down to wait.
        EXPECT_NE(child.output().find(kRead), std::string::npos) << child.output();
        // Here -1 is the wanted answer: 300 ms went by and the child had not ended.
        EXPECT_EQ(child.wait_exit(300), -1) << "still running: " << child.output();
        child.signal(SIGTERM);
        // Stopped by the signal: 128 + SIGTERM.
        EXPECT_EQ(child.wait_exit(kLimitMs), 128 + SIGTERM) << child.output();
        // One search text for both lines, so they must follow each other with nothing between
        // them.
        EXPECT_NE(child.output().find("ovirapc: SIGTERM: shutting the machine down\n"
                                      "The machine is shut down.\n"),
                  std::string::npos)
            << child.output();
    }
}

TEST_F(ScriptOptions, WithoutStayTheCommandsEndTheRun) {
    ChildProcess child(args(false, "read D: \\DATA\\MAPS.DAT"), "");
    ASSERT_TRUE(child.started());
    // Nothing stops this child from outside; it has to end by itself, with 0 because its one
    // command worked.
    EXPECT_EQ(child.wait_exit(kLimitMs), 0) << child.output();
    EXPECT_EQ(child.output().find(kRunning), std::string::npos) << child.output();
}

TEST_F(ScriptOptions, StopOnErrorEndsAtTheFirstFailingCommandWithItsStatus) {
    // Without the driver in CONFIG.SYS the statistics tool ends with 255;
    // "drives" is the command after the failing one.
    const struct {
        const char* name;
        const char* commands;
        // Picks the CONFIG.SYS written before the run, with or without the DEVICE line.
        bool without_driver;
        int status;
        // Otherwise the command's place, counted from 1, and its text: in "eject D:; nosuch;
        // drives" the failing one is "2: nosuch".
        const char* stopped_at;  // null: ran to the end
    } cases[] = {
        {"unknown command", "eject D:; nosuch; drives", false, 1, "2: nosuch"},
        {"command error", "eject Q:; drives", false, 1, "1: eject Q:"},
        {"program's exit code", "run ovimon; drives", true, 255, "1: run ovimon"},
        {"all succeed", "eject D:; drives", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        for (const bool script : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (script ? " --script" : " -c"));
            // Written anew before each run, because the runs share folder_ and the case before may
            // have left the other CONFIG.SYS there.
            testing_support::write_file(folder_ / "drives/c/CONFIG.SYS",
                                        c.without_driver
                                            ? "FILES=40\r\n"
                                            : "FILES=40\r\nDEVICE=C:\\OVIRA95\\VIRA95.386 "
                                              "/D:MSCD001\r\n");
            auto list = args(script, c.commands);
            list.push_back("-e");
            ChildProcess child(list, "");
            ASSERT_TRUE(child.started());
            EXPECT_EQ(child.wait_exit(kLimitMs), c.status) << child.output();
            const std::string& said = child.output();
            if (c.stopped_at == nullptr) {
                EXPECT_EQ(said.find("ovirapc: stopped at"), std::string::npos) << said;
                // This line comes from "drives", the last command of each case, so it tells
                // whether the run got to the end.
                EXPECT_NE(said.find("E:  CD-ROM"), std::string::npos) << said;
            } else {
                // The two modes word the place differently: with -c the text goes on with "-c
                // command ", while for a script only the common beginning is checked here. The
                // number and the command are checked next, for both.
                EXPECT_NE(
                    said.find(std::string("ovirapc: stopped at ") + (script ? "" : "-c command ")),
                    std::string::npos)
                    << said;
                EXPECT_NE(said.find(c.stopped_at), std::string::npos) << said;
                EXPECT_EQ(said.find("E:  CD-ROM"), std::string::npos)
                    << "the commands after it did not run: " << said;
            }
        }
    }
}

}  // namespace

}  // namespace pc_run_test
