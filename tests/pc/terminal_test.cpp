// ovirapc on a terminal (a pseudo-terminal it has as its controlling
// terminal): commands typed and edited, quit and Ctrl-C ending it cleanly,
// and the terminal's own modes back afterwards.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "tests/pc/app_machine.h"

// POSIX leaves it to the program to declare this variable. SetUp copies the child's environment
// from it.
extern "C" char** environ;

namespace pc_run_test {

namespace {

constexpr int kLimitMs = 60'000;

// Each test talks to one ovirapc through a pseudo-terminal: the child has the slave end as its
// terminal, the test types and reads at the master end. What was read gathers in screen_, which is
// not cleared between steps.
class Terminal : public ::testing::Test {
  protected:
    void SetUp() override {
        write_app_machine(dir_.path() / "m");
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        // This string, the environment and argv are made before the fork, as allocating memory
        // between fork and exec is not safe in a process with threads. They must live until execve
        // has read them.
        const std::string folder = (dir_.path() / "m").string();
        // No screen: the desktop would stay headless anyway.
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e) {
            // "DISPLAY=" has 8 characters. The '=' belongs to the comparison, so a variable whose
            // name merely starts with DISPLAY is kept.
            if (std::string_view(*e).substr(0, 8) != "DISPLAY=") {
                env.push_back(*e);
            }
        }
        // execve finds the end of the list by this null.
        env.push_back(nullptr);
        const char* argv[] = {OVIRAPC_PATH, "--machine", folder.c_str(), nullptr};
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            // Only calls that are safe after fork, up to exec.
            setsid();
            // Works only for a session leader without a terminal, hence the setsid before it. As
            // the controlling terminal it can turn a typed Ctrl-C into SIGINT for the child.
            ioctl(slave_, TIOCSCTTY, 0);
            dup2(slave_, STDIN_FILENO);
            dup2(slave_, STDOUT_FILENO);
            dup2(slave_, STDERR_FILENO);
            close(master_);
            execve(argv[0], const_cast<char* const*>(argv), env.data());
            // Reached only if execve failed. _exit leaves out the exit handlers and buffered
            // output that the child inherited from the test.
            _exit(127);
        }
    }

    void TearDown() override {
        // exit_status sets pid_ to -1 once the child is reaped. The check matters: kill with -1
        // would signal every process this user may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        close(slave_);
    }

    // Adds what the terminal shows within `wait_ms`; false once it closed.
    bool read_some(int wait_ms) {
        pollfd fd{master_, POLLIN, 0};
        // A timeout (0) and a failed poll (below 0) both count as "still open", so callers need a
        // time limit of their own.
        if (poll(&fd, 1, wait_ms) <= 0) {
            return true;
        }
        char buffer[4096];
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got <= 0) {
            return false;
        }
        screen_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    // Reads the terminal's screen until `text` comes.
    bool wait_for(const std::string& text) {
        const auto start = std::chrono::steady_clock::now();
        // The search covers everything shown since the start, so text that came earlier is found
        // at once, without reading.
        while (screen_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kLimitMs) ||
                !read_some(50)) {
                return screen_.find(text) != std::string::npos;
            }
        }
        return true;
    }

    void keys(const std::string& text) {
        // What is written to the master end reaches the child as typed input, control characters
        // included.
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    int exit_status() {
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        // Asks without blocking and reads the terminal between the tries: a child whose output
        // nobody takes could block on a full terminal and never end. After the time limit pid_
        // stays set, so TearDown kills the child.
        while (waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kLimitMs)) {
                return -1;
            }
            read_some(20);
        }
        // What it printed last is still in the terminal.
        for (size_t before = 0; before != screen_.size() && read_some(0);) {
            // Notes the size and reads once more; the loop ends after a pass in which screen_ did
            // not grow.
            before = screen_.size();
            read_some(0);
        }
        pid_ = -1;
        // A child killed by SIGINT and one that exits with 130 both give 128 + 2 = 130. The tests
        // therefore look for the shutdown messages too.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool terminal_modes_back() {
        // Can be asked after the child has ended because the test holds slave_ open. ICANON (input
        // by lines) and ECHO are the modes that a line editor switches off while it reads single
        // keys.
        termios modes{};
        return tcgetattr(slave_, &modes) == 0 && (modes.c_lflag & ICANON) != 0 &&
               (modes.c_lflag & ECHO) != 0;
    }

    testing_support::TempDir dir_;
    int master_ = -1;
    int slave_ = -1;
    pid_t pid_ = -1;
    std::string screen_;
};

TEST_F(Terminal, TypedAndEditedCommandsRunAndQuitEndsCleanly) {
    ASSERT_TRUE(wait_for("type help for the commands, quit to stop.\r\nC:\\>")) << screen_;
    // "drivx", rubbed out to "driv", then "es": the line run is "drives".
    keys(
        "drivx\x7f"
        "es\r");
    // Part of what "drives" prints, so the corrected line was run and not "drivx".
    ASSERT_TRUE(wait_for("label TITLE, disc tag 1")) << screen_;
    ASSERT_TRUE(wait_for("C:\\>")) << screen_;
    keys("quit\r");
    EXPECT_EQ(exit_status(), 0) << screen_;
    EXPECT_NE(screen_.find("The machine is shut down."), std::string::npos) << screen_;
    EXPECT_TRUE(terminal_modes_back());
}

TEST_F(Terminal, CtrlCEndsCleanlyEvenHalfwayThroughALine) {
    ASSERT_TRUE(wait_for("C:\\>")) << screen_;
    keys("dri");
    // Waits for the echo, so that the Ctrl-C arrives when the letters are already on the line.
    ASSERT_TRUE(wait_for("C:\\>dri")) << screen_;
    keys("\x03");
    EXPECT_EQ(exit_status(), 128 + SIGINT) << screen_;
    EXPECT_NE(screen_.find("ovirapc: SIGINT: shutting the machine down"), std::string::npos)
        << screen_;
    EXPECT_NE(screen_.find("The machine is shut down."), std::string::npos) << screen_;
    EXPECT_TRUE(terminal_modes_back());
}

TEST_F(Terminal, CtrlCDuringAWaitEndsItAtOnce) {
    ASSERT_TRUE(wait_for("C:\\>")) << screen_;
    keys("win\n");
    ASSERT_TRUE(wait_for("Windows started")) << screen_;
    keys("wait-window NOPE 30000\n");
    // The echoed command with its line end shows that the line was entered before the Ctrl-C
    // follows.
    ASSERT_TRUE(wait_for("wait-window NOPE 30000\r\n")) << screen_;
    keys("\x03");
    // Long before the wait would end.
    EXPECT_EQ(exit_status(), 128 + SIGINT) << screen_;
    // exit_status would allow 60 s, longer than the 30 s wait; this message is what shows that the
    // wait was broken off.
    EXPECT_NE(screen_.find("error: stopped"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("ovirapc: SIGINT: shutting the machine down"), std::string::npos)
        << screen_;
    EXPECT_NE(screen_.find("The machine is shut down."), std::string::npos) << screen_;
    EXPECT_TRUE(terminal_modes_back());
}

}  // namespace

}  // namespace pc_run_test
