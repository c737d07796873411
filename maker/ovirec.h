#pragma once
// Ovirec, the Seeklog maker: the entry point of the session's program
// "ovirec".

#include "platform/win16/types.h"

int ovirec_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);
