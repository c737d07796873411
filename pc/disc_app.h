#pragma once
// The console's background application: a Windows program of the session
// ("discapp") that browses a title disc on a timer, as a title's viewer
// does while someone looks at it (the reads: read_pattern.h), so that the
// cache has work and the monitor's chart moves. Its reads are DOS file
// reads, which go through the CD-ROM extensions and so through the cache
// driver. It runs on the session's timers: a few requests a second on the
// real clock, and on the virtual clock as time is let pass, always the same
// for the same seed. One copy runs at a time.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/session.h"

namespace pc {

struct AppOptions {
    uint8_t drive = 3;     // 0 = A:
    uint32_t rate = 4;     // requests a second
    uint32_t sectors = 8;  // a request's length
    uint32_t seed = 1;
    uint32_t new_percent = 15;  // requests that move on to a new area
    uint32_t working_set = 8;   // areas read again
};

// "D: rate=N size=SECTORS seed=N new=PERCENT set=AREAS", any order after
// the drive; nothing, and `error` says why, when a word is wrong.
[[nodiscard]] std::optional<AppOptions> parse_app_options(const std::vector<std::string>& words,
                                                          std::string& error);
// The same text back, every option spelt out.
[[nodiscard]] std::string describe(const AppOptions& options);
// The options with their defaults and units, for the console's help.
[[nodiscard]] std::string describe_defaults();

struct AppState {
    bool running = false;
    AppOptions options;
    uint32_t files = 0;
    uint64_t reads = 0;  // requests made
    uint64_t bytes = 0;
    uint64_t new_areas = 0;
    uint32_t working_set = 0;
    uint32_t rounds = 0;  // walks through the whole disc
    uint64_t errors = 0;
    std::string last_read;  // "D:\DATA\PLANETS.DAT at 16384"
    std::string last_error;
    std::string ended;  // why it ended by itself
};

class DiscApp {
  public:
    static constexpr const char* kProgram = "discapp";

    // Registers the program with the session.
    explicit DiscApp(session::Session& session);
    ~DiscApp();
    DiscApp(const DiscApp&) = delete;
    DiscApp& operator=(const DiscApp&) = delete;

    // Starts it as WinExec would; the error text when it is running already
    // or found nothing to read. Call without the baton.
    [[nodiscard]] std::optional<std::string> start(const AppOptions& options);
    // Tells it to quit and lets it end; false when it was not running.
    bool stop();
    [[nodiscard]] AppState state();

    // The program's body, on its task (the entry point finds the DiscApp of
    // its session).
    int run_task(HINSTANCE previous, const char* command_line);

  private:
    session::Session& session_;
    AppState state_;  // read and written with the baton
};

}  // namespace pc
