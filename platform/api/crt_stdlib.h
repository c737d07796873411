#pragma once
// The C runtime's pseudo-random numbers and calendar time, as the DOS and
// Windows compilers' runtimes offered them.

#include <cstdint>

namespace crt {

// The largest value rand() gives.
inline constexpr int kRandMax = 32767;

// Seeds the calling program's generator; a program that never seeds draws
// as if seeded with 1. The sequence is the classic linear congruential one
// (next = next * 1103515245 + 12345, each draw (next / 65536) % 32768), so
// that one seed always gives the same draws.
void srand(unsigned seed);
// 0 to kRandMax.
int rand();

// Seconds since 1 January 1970 (UTC), the machine's calendar being the
// host's; also stored through `out` when it is not null.
int32_t time(int32_t* out);

}  // namespace crt
