#pragma once
// What ovirapc does with a machine folder: boot it, run the console from a
// script, the command line or standard input, and shut it down in order.

#include <filesystem>
#include <string>

namespace pc {

struct LaunchOptions {
    std::string machine_folder;
    bool make_if_missing = false;
    std::string script;
    std::string commands;
    bool has_commands = false;
    bool virtual_clock = false;
    bool start_windows = false;
    // make run's job: Windows, Ovimon and the background application.
    bool main_job = false;
    // Print the cache's hit rate as it changes.
    bool hit_rate = false;
    // Keep this file showing a headless desktop.
    std::filesystem::path screen_file;
    // Without a terminal, run on after the end of input until a signal.
    bool stay = false;
    // --stay given: after the commands of -c or --script too.
    bool stay_after_commands = false;
    // -c and --script end at the first command that fails.
    bool stop_on_failure = false;
    // The web view: where it listens ("HOST:PORT"), empty for none. "auto"
    // is make run's: the loopback address, the first free port from 8420.
    std::string web;
};

// The process's exit code.
int run_machine(const LaunchOptions& options);

}  // namespace pc
