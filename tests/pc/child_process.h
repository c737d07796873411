#pragma once
// ovirapc run as a person runs it, as a child process: standard input from
// a pipe that closes after the given text (or /dev/null), standard output
// and error read back, no display in its environment.

#include <sys/types.h>

#include <string>
#include <vector>

namespace pc_run_test {

class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& args, const std::string& input);
    // Kills a child still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    // Reads its output until `text` appears in it; false when it ended or
    // `limit_ms` passed first.
    bool wait_for(const std::string& text, int limit_ms);
    void signal(int number);
    // Its exit status once it ended (reading the rest of its output), or
    // -1 when it still runs after `limit_ms`; a signal that ended it counts
    // as 128 + the signal.
    int wait_exit(int limit_ms);
    [[nodiscard]] const std::string& output() const { return output_; }

  private:
    bool read_some(int wait_ms);

    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string output_;
};

}  // namespace pc_run_test
