// The message loop's hook for a certification run. The run itself sets the
// drive when it starts and clears it when it is over; until it exists no
// run starts, so the loop never calls the step.

#include "monitor/monitor.h"

namespace ovimon {

thread_local int16_t certification_drive = 0;

void RunCertificationStep() {}

}  // namespace ovimon
