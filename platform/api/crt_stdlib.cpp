#include "platform/api/crt_stdlib.h"

#include <ctime>

namespace crt {

namespace {
// One generator per running program, as each had its own runtime.
thread_local uint32_t next_value = 1;
}  // namespace

void srand(unsigned seed) {
    next_value = seed;
}

int rand() {
    next_value = next_value * 1103515245u + 12345u;
    return static_cast<int>((next_value / 65536u) % 32768u);
}

int32_t time(int32_t* out) {
    const auto now = static_cast<int32_t>(std::time(nullptr));
    if (out != nullptr) {
        *out = now;
    }
    return now;
}

}  // namespace crt
