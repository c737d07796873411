#pragma once
// make run's job once the machine has booted: Windows, then Ovimon in the
// product's folder, then the background application on the demo disc, so
// that the monitor's chart has something to show.

#include "pc/console.h"

namespace pc {

// The folder Ovimon starts in (it makes its Seeklogs there); the DOS
// prompt moves there too, so that programs run from the console share it.
inline constexpr const char* kMonitorFolder = "C:\\OVIRA95";

void start_main_job(Console& console);

}  // namespace pc
