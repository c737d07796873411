// ovirapc: the launcher of the virtual PC.

#include <cstring>
#include <iostream>

#include "pc/console.h"
#include "pc/default_machine.h"
#include "pc/launcher.h"
#include "pc/web/web_server.h"

namespace {

constexpr const char* kUsage =
    "usage: ovirapc --new DIR                  make the default machine in DIR\n"
    "       ovirapc --machine DIR [options]    boot the machine in DIR and show its console\n"
    "       ovirapc --run-default DIR          make run: make DIR when missing, boot it, start\n"
    "                                          Windows, Ovimon and the background application\n"
    "                                          (app D:), print the hit rate, keep DIR/screen.png\n"
    "                                          showing a headless desktop, and with standard\n"
    "                                          input not a terminal run until Ctrl-C or SIGTERM\n"
    "options:\n"
    "       --script FILE      run the console commands of FILE, then stop\n"
    "       -c 'CMD; CMD'      run these console commands, then stop\n"
    "       -e, --stop-on-error  with --script or -c: stop at the first command that fails\n"
    "                          (an error, or a program ending with a non-zero exit code)\n"
    "                          and exit with that code, or 1\n"
    "       --virtual-clock    time moves only when told (clock advance) or when all waits\n"
    "       --win              start Windows after the boot, the desktop in a window\n"
    "                          when there is a screen (--run-default does this)\n"
    "       --hit-rate         print the cache's hits, misses and hit rate as they change\n"
    "       --screen FILE      while the desktop has no window, write it to FILE every 3 s\n"
    "       --web HOST:PORT    show the desktop in a browser at http://HOST:PORT/, with the\n"
    "                          cache's figures at /metrics and /stats.csv (--run-default:\n"
    "                          127.0.0.1, the first free port from 8420; --web off: none).\n"
    "                          Any address but the loopback lets others see and use it\n"
    "       --stay             after the end of standard input that is not a terminal, or\n"
    "                          after the commands of --script or -c, run on until Ctrl-C\n"
    "                          or SIGTERM; the machine then shuts down cleanly\n"
    "       --help             this text and the console's commands\n"
    "In script and -c mode the exit code is that of the last program run, or 0 (with\n"
    "--stop-on-error: that of the failing command).\n"
    "Stopped by a signal (Ctrl-C, SIGINT, SIGTERM, SIGHUP) the machine shuts down in order\n"
    "and the exit code is 128 + the signal (130 for Ctrl-C).\n"
    "A fixed drive's section of machine.ini may set faults for tests: fail_open, fail_read,\n"
    "fail_write, fail_rename, fail_delete = N (the N-th such call fails) and full_after =\n"
    "BYTES (the drive fills up); the console's fault command sets them while it runs.\n";

bool parse(int argc, char** argv, std::string& new_folder, pc::LaunchOptions& options) {
    bool screen_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::string& target) {
            if (i + 1 >= argc) {
                std::cerr << "ovirapc: " << arg << " needs a value\n";
                return false;
            }
            target = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage << "\n" << pc::Console::help_text();
            std::exit(0);
        } else if (arg == "--new") {
            if (!value(new_folder))
                return false;
        } else if (arg == "--machine") {
            if (!value(options.machine_folder))
                return false;
        } else if (arg == "--run-default") {
            if (!value(options.machine_folder))
                return false;
            options.make_if_missing = true;
            options.start_windows = true;
            options.main_job = true;
            options.hit_rate = true;
            options.stay = true;
            if (options.web.empty()) {
                options.web = "auto";
            }
        } else if (arg == "--script") {
            if (!value(options.script))
                return false;
        } else if (arg == "-c") {
            if (!value(options.commands))
                return false;
            options.has_commands = true;
        } else if (arg == "--win") {
            options.start_windows = true;
        } else if (arg == "--virtual-clock") {
            options.virtual_clock = true;
        } else if (arg == "--hit-rate") {
            options.hit_rate = true;
        } else if (arg == "--screen") {
            std::string file;
            if (!value(file))
                return false;
            options.screen_file = file;
            screen_given = true;
        } else if (arg == "--web") {
            std::string where;
            if (!value(where))
                return false;
            web::Endpoint endpoint;
            std::string error;
            if (where != "off" && !web::parse_endpoint(where, endpoint, error)) {
                std::cerr << "ovirapc: --web: " << error << "\n";
                return false;
            }
            options.web = where;
        } else if (arg == "--stay") {
            options.stay = true;
            options.stay_after_commands = true;
        } else if (arg == "--stop-on-error" || arg == "-e") {
            options.stop_on_failure = true;
        } else {
            std::cerr << "ovirapc: unknown option " << arg << "\n" << kUsage;
            return false;
        }
    }
    if (new_folder.empty() && options.machine_folder.empty()) {
        std::cerr << kUsage;
        return false;
    }
    if (options.web == "off") {
        options.web.clear();
    }
    if (options.main_job && !screen_given) {
        options.screen_file = std::filesystem::path(options.machine_folder) / "screen.png";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string new_folder;
    pc::LaunchOptions options;
    if (!parse(argc, argv, new_folder, options)) {
        return 2;
    }
    if (!new_folder.empty()) {
        std::string error;
        if (!pc::make_default_machine(new_folder, error)) {
            std::cerr << "ovirapc: " << error << "\n";
            return 1;
        }
        std::cout << "Made the default machine in " << new_folder << "\n";
        if (options.machine_folder.empty()) {
            return 0;
        }
    }
    return pc::run_machine(options);
}
