// The 3-second tick: the other programs watched and the menu kept in step,
// the automatic Seeklogs, then the chart's sample, in that order. The
// tick measures the time that passed itself; the message's timer id and
// time are not looked at.

#include "monitor/chart.h"
#include "monitor/monitor.h"
#include "monitor/seeklogs.h"

namespace ovimon {

void Tick(HWND window) {
    WatchProgramsAndMenu(window);
    PollAutomaticSeeklogs();
    SampleChart(window);
}

}  // namespace ovimon
