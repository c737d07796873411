#include "pc/launcher.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "pc/console.h"
#include "pc/default_machine.h"
#include "pc/input_loop.h"
#include "pc/live_view.h"
#include "pc/main_job.h"
#include "pc/program_table.h"
#include "pc/stop_signals.h"
#include "pc/web_view.h"
#include "platform/base/text.h"
#include "platform/cachedriver/cache_driver.h"

namespace pc {

namespace {

// Machine time between two pictures of a headless desktop, and between two
// hit-rate lines (fewer on a terminal, where someone types).
constexpr uint32_t kScreenPeriodMs = 3000;
constexpr uint32_t kHitRatePeriodMs = 3000;
constexpr uint32_t kTerminalHitRatePeriodMs = 10000;

void say_how_to_watch(Console& console, const LiveView& live, const LaunchOptions& options,
                      bool interactive) {
    auto& out = console.out();
    WindowsSide* side = console.windows();
    if (side != nullptr && !side->shown() && live.screen_file()) {
        out << "The desktop has no window: " << live.screen_file()->path().string()
            << " shows it, written again every " << kScreenPeriodMs / 1000
            << " s; screenshot FILE.png writes one now.\n";
    }
    if (options.hit_rate) {
        out << "The cache's hits, misses and hit rate are printed here as they change.\n";
    }
    if (interactive) {
        out << "Ovira PC - type help for the commands, quit to stop.\n";
    } else {
        out << "Ovira PC runs until Ctrl-C or SIGTERM (kill -TERM " << getpid() << ").\n";
    }
    out.flush();
}

// make run's web view: the first free port of these.
constexpr uint16_t kWebPort = 8420;
constexpr int kWebMorePorts = 20;

std::unique_ptr<WebView> start_web_view(Console& console, const std::string& where,
                                        std::string& error) {
    web::Endpoint endpoint;
    if (where == "auto") {
        endpoint.port = kWebPort;
        endpoint.more_ports = kWebMorePorts;
    } else if (!web::parse_endpoint(where, endpoint, error)) {
        return nullptr;
    }
    auto view = WebView::start(console, endpoint, error);
    if (!view && where == "auto") {
        // All of make run's ports are taken (other machines run): any free one.
        endpoint.port = 0;
        endpoint.more_ports = 0;
        view = WebView::start(console, endpoint, error);
    }
    if (!view) {
        return nullptr;
    }
    std::cout << "The desktop in a browser: " << view->url()
              << "  (the cache's figures: " << view->url() << "metrics, " << view->url()
              << "stats.csv)\n";
    if (!web::is_loopback(view->server().address())) {
        std::cout << "Anyone who can reach " << view->url()
                  << " can see and use this desktop and read the figures: it asks for no "
                     "password.\n";
    }
    std::cout << std::flush;
    return view;
}

// How the commands of -c and --script ended.
struct ScriptEnd {
    int exit_code = 0;
    bool quit = false;    // a "quit" among them
    bool failed = false;  // stopped at a failing command
};

// Runs the lines one by one; with stop_on_failure the first failing one
// ends the run with its failure status.
bool run_lines(Console& console, std::istream& in, const std::string& source,
               const LaunchOptions& options, ScriptEnd& end) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!console.execute(line)) {
            end.quit = true;
            return false;
        }
        // A stop signal ends the commands where they are.
        if (console.stopping()) {
            return false;
        }
        if (options.stop_on_failure && console.failure_status() != 0) {
            std::cerr << "ovirapc: stopped at " << source << number << ": "
                      << base::trim(line, base::kWhitespace) << "\n";
            end.failed = true;
            end.exit_code = console.failure_status();
            return false;
        }
    }
    return true;
}

ScriptEnd run_script(Console& console, const LaunchOptions& options) {
    ScriptEnd end;
    if (!options.script.empty()) {
        std::ifstream script(options.script);
        if (!script) {
            std::cerr << "ovirapc: cannot open script " << options.script << "\n";
            end.exit_code = 1;
            end.failed = true;
            return end;
        }
        if (!run_lines(console, script, options.script + ":", options, end)) {
            return end;
        }
    }
    if (options.has_commands) {
        std::stringstream lines;
        for (char c : options.commands) {
            lines << (c == ';' ? '\n' : c);
        }
        if (!run_lines(console, lines, "-c command ", options, end)) {
            return end;
        }
    }
    end.exit_code = console.last_exit_code();
    return end;
}

}  // namespace

int run_machine(const LaunchOptions& options) {
    std::string error;
    if (options.make_if_missing &&
        !std::filesystem::exists(std::filesystem::path(options.machine_folder) / "machine.ini")) {
        std::cout << "Making the default machine in " << options.machine_folder << " ...\n";
        if (!make_default_machine(options.machine_folder, error)) {
            std::cerr << "ovirapc: " << error << "\n";
            return 1;
        }
    }
    // From here a signal asks for an orderly end, the shut-down included.
    const StopSignals signals;
    pcsys::MachineOptions machine_options;
    machine_options.virtual_clock = options.virtual_clock;
    auto machine = pcsys::Machine::open(options.machine_folder, machine_options, error);
    if (!machine) {
        std::cerr << "ovirapc: " << error << "\n";
        return 1;
    }
    for (const auto& message : machine->boot_messages()) {
        std::cout << message << "\n";
    }
    const auto programs = dos_programs();
    auto console = std::make_unique<Console>(*machine, programs, std::cout);
    // Waits, scripts and long reads stop within a second of a signal.
    console->set_stop_check([] { return StopSignals::requested(); });
    const bool script_mode = !options.script.empty() || options.has_commands;
    // After the commands of a script the machine runs on without input.
    InputLoop loop(*console, script_mode ? -1 : STDIN_FILENO, std::cout, signals);
    LiveView live(*console, [&loop](const std::string& line) { loop.print_line(line); });
    if (options.hit_rate) {
        live.report_hit_rate(isatty(STDIN_FILENO) != 0 ? kTerminalHitRatePeriodMs
                                                       : kHitRatePeriodMs);
    }
    if (!options.screen_file.empty()) {
        live.keep_screen_file(options.screen_file, kScreenPeriodMs);
    }
    std::unique_ptr<WebView> web_view;
    if (!options.web.empty()) {
        web_view = start_web_view(*console, options.web, error);
        if (!web_view) {
            std::cerr << "ovirapc: web view: " << error << "\n";
            return 1;
        }
    }
    // The web view goes before the console: its pages read the console, and
    // the console's session shows on it.
    struct StopWeb {
        std::unique_ptr<WebView>& view;
        std::unique_ptr<Console>& console;
        ~StopWeb() {
            if (view) {
                view->stop();
                console->stop_windows();
                view.reset();
            }
        }
    } stop_web{web_view, console};
    if (options.start_windows || options.main_job) {
        console->set_show_desktop(true);
        console->execute("win");
    }
    if (options.main_job) {
        start_main_job(*console);
    }
    // A reboot asked for under Windows (the FMV mode's new CONFIG.SYS)
    // brings make run's job back; otherwise the prompt returns after the
    // boot, as from DOS.
    if (options.main_job) {
        console->set_after_reboot([&console] { start_main_job(*console); });
    }
    // The figures and the picture follow from here on, after the lines
    // that say where to look.
    const auto follow = [&] { console->set_after_command([&live] { live.tick(); }); };
    int exit_code = 0;
    int stopped_by = 0;
    LoopOptions loop_options;
    if (script_mode) {
        follow();
        const ScriptEnd end = run_script(*console, options);
        stopped_by = StopSignals::first();
        if (stopped_by == 0 && (!options.stay_after_commands || end.quit || end.failed)) {
            return end.exit_code;
        }
        exit_code = end.exit_code;
        loop_options.stay = true;
    } else {
        loop_options.interactive = isatty(STDIN_FILENO) != 0;
        loop_options.edit = loop_options.interactive && isatty(STDOUT_FILENO) != 0;
        loop_options.stay = options.stay;
    }
    if (stopped_by == 0) {
        say_how_to_watch(*console, live, options, loop_options.interactive);
        if (!script_mode) {
            follow();
        }
        live.tick();
        const LoopEnd end = loop.run(loop_options, [&] {
            console->check_windows();
            console->sample_stats();
            live.tick();
        });
        if (end == LoopEnd::signal) {
            stopped_by = loop.signal();
        }
    }
    if (stopped_by != 0) {
        std::cout << "ovirapc: " << StopSignals::name(stopped_by) << ": shutting the machine down\n"
                  << std::flush;
        // As a process the signal ended: the caller sees that it was stopped.
        exit_code = 128 + stopped_by;
    }
    // The session's tasks end first; then the cache driver finishes writing
    // its acceleration file, before the machine goes.
    if (web_view) {
        web_view->stop();
        console->stop_windows();
        web_view.reset();
    }
    console.reset();
    {
        std::lock_guard guard(machine->lock());
        if (cachedriver::Cache* cache =
                cachedriver::find_cache(machine->mscdex(), machine->chain())) {
            cache->write_back();
        }
    }
    machine.reset();
    std::cout << "The machine is shut down.\n" << std::flush;
    return exit_code;
}

}  // namespace pc
