#include "platform/cachedriver/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace cachedriver {

namespace {

constexpr uint32_t kPolynomial = 0x82F63B78;  // 0x1EDC6F41 reflected

constexpr std::array<uint32_t, 256> make_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? (c >> 1) ^ kPolynomial : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = make_table();

uint32_t by_table(uint32_t crc, std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) {
        crc = kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

#if defined(__x86_64__)
// The instruction takes three cycles a word, one word after another; three
// lanes side by side keep it busy. A lane's CRC is moved past the lanes
// that follow it by tables: a CRC register run over zeros is linear in its
// value.
constexpr size_t kLane = 680;  // bytes; three lanes fill a slot but 8 bytes

__attribute__((target("sse4.2"))) uint32_t over_zeros(uint32_t crc, size_t bytes) {
    uint64_t wide = crc;
    for (size_t at = 0; at < bytes; at += 8) {
        wide = _mm_crc32_u64(wide, 0);
    }
    return static_cast<uint32_t>(wide);
}

struct Shift {
    std::array<std::array<uint32_t, 256>, 4> table{};

    explicit Shift(size_t bytes) {
        std::array<uint32_t, 32> basis{};
        for (int bit = 0; bit < 32; ++bit) {
            basis[bit] = over_zeros(1u << bit, bytes);
        }
        for (int k = 0; k < 4; ++k) {
            for (uint32_t v = 0; v < 256; ++v) {
                uint32_t value = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    if ((v >> bit & 1) != 0) {
                        value ^= basis[8 * k + bit];
                    }
                }
                table[k][v] = value;
            }
        }
    }
    [[nodiscard]] uint32_t operator()(uint32_t crc) const {
        return table[0][crc & 0xFF] ^ table[1][crc >> 8 & 0xFF] ^ table[2][crc >> 16 & 0xFF] ^
               table[3][crc >> 24];
    }
};

uint64_t load64(const uint8_t* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

__attribute__((target("sse4.2"))) uint32_t by_instruction(uint32_t crc,
                                                          std::span<const uint8_t> bytes) {
    static const Shift one_lane(kLane);
    static const Shift two_lanes(2 * kLane);
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= 3 * kLane; left -= 3 * kLane, at += 3 * kLane) {
        uint64_t a = crc;
        uint64_t b = 0;
        uint64_t c = 0;
        for (size_t w = 0; w < kLane; w += 8) {
            a = _mm_crc32_u64(a, load64(at + w));
            b = _mm_crc32_u64(b, load64(at + kLane + w));
            c = _mm_crc32_u64(c, load64(at + 2 * kLane + w));
        }
        crc = two_lanes(static_cast<uint32_t>(a)) ^ one_lane(static_cast<uint32_t>(b)) ^
              static_cast<uint32_t>(c);
    }
    uint64_t wide = crc;
    for (; left >= 8; left -= 8, at += 8) {
        wide = _mm_crc32_u64(wide, load64(at));
    }
    crc = static_cast<uint32_t>(wide);
    for (; left > 0; --left, ++at) {
        crc = _mm_crc32_u8(crc, *at);
    }
    return crc;
}

bool has_instruction() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse4.2") != 0;
    }();
    return has;
}
#endif

}  // namespace

uint32_t crc32c(std::span<const uint8_t> bytes) {
#if defined(__x86_64__)
    if (has_instruction()) {
        return ~by_instruction(0xFFFFFFFF, bytes);
    }
#endif
    return ~by_table(0xFFFFFFFF, bytes);
}

}  // namespace cachedriver
