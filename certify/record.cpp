// The scrambled CDStatus record: two pseudo-random numbers A and B, the
// time XORed with A, and A XOR B with the pass marker in its low byte when
// the run passed.

#include "certify/certify.h"
#include "certify/certify_state.h"
#include "driverlink/driverlink.h"
#include "platform/api/crt_stdlib.h"
#include "platform/win16/windows.h"

namespace certify {

void WriteResultRecord() {
    const auto t = static_cast<uint32_t>(crt::time(nullptr));
    crt::srand(t & 0xFFFF);
    const auto r1 = static_cast<uint32_t>(crt::rand());
    const auto r2 = static_cast<uint32_t>(crt::rand());
    const auto r3 = static_cast<uint32_t>(crt::rand());
    const auto r4 = static_cast<uint32_t>(crt::rand());
    const uint32_t a = r1 * 65536 + r2;
    const uint32_t b = r3 * 65536 + r4;
    uint32_t verdict = a ^ b;
    if (certification_failure_mask != 0) {
        driverlink::acceleration_file_command(0);
    } else {
        verdict ^= kPassMarker;
    }
    char text[48];
    wsprintf(text, "%lx %lx %lx %lx", a, b, t ^ a, verdict);
    WritePrivateProfileString("Init", "CDStatus", text, "ovira95.ini");
}

}  // namespace certify
