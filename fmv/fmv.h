#pragma once
// The CONFIG.SYS driver-line editor of the FMV mode: for a drive that the
// cache's DOS device accelerates, the mode is set by options on the
// driver's line in C:\CONFIG.SYS and takes effect at the next start.
// Called by the FMV dialog when it closes.

#include <cstdint>

#include "platform/win16/types.h"

namespace fmv {

// Rewrites the driver line of `drive` (2 = C: .. 25 = Z:) for FMV on or
// off, swaps the new file in and offers to restart the machine. Everything
// it has to say it says in message boxes; the old CONFIG.SYS survives
// every failure.
void RewriteConfigSys(int16_t drive, BOOL fmv_on);

}  // namespace fmv
