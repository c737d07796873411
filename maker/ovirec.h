#pragma once
// Ovirec, the Seeklog maker: the entry point of the session's program
// "ovirec".

#include "platform/win16/types.h"

namespace ovira::resources {
struct ResourceTable;
}

int ovirec_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);

namespace ovirec {
// The resources compiled into the program (menus, dialogs, icons,
// bitmaps), which its entry in the session's program table carries.
const ovira::resources::ResourceTable& resources();
}  // namespace ovirec
