// Console commands of the cache's figures: "stats" shows them all, "stats
// csv FILE" writes the time series of Ovimon's chart.

#include <fstream>

#include "pc/cache_report.h"
#include "pc/console.h"
#include "platform/base/text.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result stats(Console& console, const Args& args) {
    if (args.empty()) {
        console.out() << stats_text(read_cache_report(console.machine()));
        return {};
    }
    if (args.size() != 2 || base::lower(args[0]) != "csv") {
        return CommandError{"usage: stats | stats csv FILE"};
    }
    console.sample_stats();
    const std::string text = console.stats().csv();
    std::ofstream file(args[1], std::ios::binary | std::ios::trunc);
    if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())) ||
        !file.flush()) {
        return CommandError{"cannot write " + args[1]};
    }
    console.out() << "Wrote " << console.stats().rows().size() << " rows of 3 s to " << args[1]
                  << "\n";
    return {};
}

}  // namespace

std::vector<Command> stats_commands() {
    return {
        {"stats", "stats [csv FILE]",
         "the cache's figures; csv FILE: the hits and misses every 3 s as CSV", stats},
    };
}

}  // namespace pc
