/*
 * Spawns a program with one pipe for its input and another that collects its output and errors
 * together. The constructor delivers the whole input at once; afterwards wait_for and wait_exit
 * pull output through read_some into one growing buffer. A positive pid_ marks a child not yet
 * reaped, which signal and the destructor rely on.
 */
#include "tests/pc/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace pc_run_test {

namespace {

int elapsed_ms(std::chrono::steady_clock::time_point since) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - since)
                                .count());
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::string& input) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps the parent's ends out of the child. Holding the write end of its own
    // input, it would never see that input end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // No screen: the desktop stays headless whatever the test runs under.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) {
            env.push_back(*e);
        }
    }
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While the parent keeps a copy of the write end, reading never reports the end of the output.
    close(out[1]);
    // The input is small; the pipe holds it whole, and closing it is the
    // end of input.
    if (pid_ > 0 && !input.empty()) {
        (void)!write(in[1], input.data(), input.size());
    }
    close(in[1]);
    out_fd_ = out[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) {
        close(out_fd_);
    }
}

// A wait without output also returns true, so callers must watch the time themselves.
bool ChildProcess::read_some(int wait_ms) {
    pollfd fd{out_fd_, POLLIN, 0};
    if (poll(&fd, 1, wait_ms) <= 0) {
        return true;
    }
    char buffer[4096];
    const ssize_t got = read(out_fd_, buffer, sizeof buffer);
    if (got <= 0) {
        return false;  // the child closed its output
    }
    output_.append(buffer, static_cast<size_t>(got));
    return true;
}

// Searches everything collected so far, so text that an earlier call already read matches at once.
bool ChildProcess::wait_for(const std::string& text, int limit_ms) {
    const auto start = std::chrono::steady_clock::now();
    while (output_.find(text) == std::string::npos) {
        if (elapsed_ms(start) > limit_ms || !read_some(50)) {
            return output_.find(text) != std::string::npos;
        }
    }
    return true;
}

void ChildProcess::signal(int number) {
    if (pid_ > 0) {
        kill(pid_, number);
    }
}

int ChildProcess::wait_exit(int limit_ms) {
    const auto start = std::chrono::steady_clock::now();
    // Drains the output before reaping, since a child blocked on a full pipe could not exit.
    while (read_some(50)) {
        if (elapsed_ms(start) > limit_ms) {
            return -1;
        }
    }
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            break;
        }
        if (elapsed_ms(start) > limit_ms) {
            return -1;
        }
        usleep(10'000);
    }
    // The system may reuse a reaped pid; clearing it keeps the destructor from killing a stranger.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace pc_run_test
