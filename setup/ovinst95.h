#pragma once
// The product's setup program: the entry point of the session's program
// "ovinst95", which Ovimon starts with "bench" or "file QVX" / "file KWZ".

#include "platform/win16/types.h"

int ovinst95_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);
