#pragma once
// Ovimon, the statistics monitor: the entry point of the session's program
// "ovimon". Started from DOS the same name runs the DOS statistics tool.

#include "platform/win16/types.h"

int ovimon_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);
