#pragma once
// Ovimon, the statistics monitor: the entry point of the session's program
// "ovimon". Started from DOS the same name runs the DOS statistics tool.

#include "platform/win16/types.h"

namespace ovira::resources {
struct ResourceTable;
}

int ovimon_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);

namespace ovimon {
// The resources compiled into the program (menus, dialogs, icons,
// bitmaps), which its entry in the session's program table carries.
const ovira::resources::ResourceTable& resources();
}  // namespace ovimon
