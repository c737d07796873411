// The 3-second tick: the other programs watched and the menu kept in step,
// the automatic Seeklogs, then the chart's sample, in that order. The
// tick measures the time that passed itself; the message's timer id and
// time are not looked at.

#include "monitor/chart.h"
#include "monitor/monitor.h"

namespace ovimon {

namespace {

// Loads or makes a Seeklog when a disc comes or goes; comes with the
// Seeklog management.
void RunAutomaticSeeklogs(HWND) {}

}  // namespace

void Tick(HWND window) {
    WatchProgramsAndMenu(window);
    RunAutomaticSeeklogs(window);
    SampleChart(window);
}

}  // namespace ovimon
