#pragma once
// SIGINT, SIGTERM and SIGHUP (unless it is ignored, as under nohup) become
// a byte on a pipe that the input loop polls, so that the machine is shut
// down on the main thread, in order: the session's tasks end, then the
// cache driver writes what its acceleration file still lacks. Whatever runs
// meanwhile asks requested() and stops within a second. A second signal
// while that runs ends the process at once, with the status a process the
// signal ended would have (128 + the signal).

#include <optional>

#include "platform/base/unique_fd.h"

namespace pc {

class StopSignals {
  public:
    StopSignals();
    // Puts the previous handlers back.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Readable once a signal came.
    [[nodiscard]] int fd() const { return read_fd_.get(); }
    // The signal that came, if one did (once: it empties the pipe).
    [[nodiscard]] std::optional<int> received() const;
    // Whether a signal came; safe on any thread, at any time.
    [[nodiscard]] static bool requested();
    // The first signal that came, or 0.
    [[nodiscard]] static int first();

    // "SIGTERM", "SIGINT", "SIGHUP".
    [[nodiscard]] static const char* name(int signal);

  private:
    base::UniqueFd read_fd_;
    base::UniqueFd write_fd_;
    bool hangup_ = false;
};

}  // namespace pc
