#pragma once
// Reading CD sectors through the CD-ROM extensions' absolute read, called
// in real mode through the DOS protected-mode interface.

#include <cstdint>

#include "platform/win16/types.h"

namespace ovipre {

// Reads `count` sectors from `sector` on into the DOS buffer at
// `buffer_segment`:0000. 0 on success, -1 when the read failed (carry set)
// or the real-mode call could not be made.
int16_t ReadCdSectors(int16_t drive, WORD buffer_segment, DWORD sector, WORD count);

}  // namespace ovipre
