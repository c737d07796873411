#pragma once
// Ovipre, the Seeklog loader: the entry point of the session's program
// "ovipre".

#include "platform/win16/types.h"

int ovipre_main(HINSTANCE instance, HINSTANCE previous, char* command_line, int16_t show);
