#pragma once
// The product's setup program: the entry point of the session's program
// "ovinst95", which Ovimon starts with "bench" or "file QVX" / "file KWZ".

#include "platform/win16/types.h"

namespace ovira::resources {
struct ResourceTable;
}

int ovinst95_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);

namespace ovinst95 {
// The resources compiled into the program (menus, dialogs, icons,
// bitmaps), which its entry in the session's program table carries.
const ovira::resources::ResourceTable& resources();
}  // namespace ovinst95
