#pragma once
// Ovipre, the Seeklog loader: the entry point of the session's program
// "ovipre".

#include "platform/win16/types.h"

namespace ovira::resources {
struct ResourceTable;
}

int ovipre_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);

namespace ovipre {
// The resources compiled into the program (menus, dialogs, icons,
// bitmaps), which its entry in the session's program table carries.
const ovira::resources::ResourceTable& resources();
}  // namespace ovipre
