#include "platform/cachedriver/crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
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

// What the processor offers beyond the table.
struct Features {
    bool instruction = false;
    bool folding = false;
    bool wide_folding = false;
};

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

// The bytes after the lanes or the folds: a word a step, then a byte.
__attribute__((target("sse4.2"))) uint32_t by_instruction_tail(uint64_t wide, const uint8_t* at,
                                                               size_t left) {
    for (; left >= 8; left -= 8, at += 8) {
        wide = _mm_crc32_u64(wide, load64(at));
    }
    auto crc = static_cast<uint32_t>(wide);
    for (; left > 0; --left, ++at) {
        crc = _mm_crc32_u8(crc, *at);
    }
    return crc;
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
    return by_instruction_tail(crc, at, left);
}

// Folding by carry-less multiplication, 64 bytes a step: four 16-byte
// blocks are each moved 512 bits on (multiplied by x^512 mod P, in two
// halves) and added to the blocks there; the last block left goes through
// the instruction above. In the reflected order a 64-bit half holding
// polynomial Q (bit i the coefficient of x^(63 - i)) times one holding K
// gives Q K x in the 128-bit order, so each constant is x^(n - 1) mod P.
constexpr uint64_t kPolynomialFull = 0x11EDC6F41;  // x^32 + ... + 1, not reflected

constexpr uint64_t reflected_power(uint32_t n) {
    uint64_t r = 1;
    for (uint32_t k = 0; k < n; ++k) {
        r <<= 1;
        if ((r & (uint64_t{1} << 32)) != 0) {
            r ^= kPolynomialFull;
        }
    }
    uint64_t reflected = 0;
    for (int d = 0; d < 32; ++d) {
        if ((r >> d & 1) != 0) {
            reflected |= uint64_t{1} << (63 - d);
        }
    }
    return reflected;
}

// The two halves' multipliers for a move of `bits`: the low half (higher
// powers) by x^(bits + 64), the high half by x^bits.
struct Fold {
    uint64_t low;
    uint64_t high;
};
constexpr Fold fold_of(uint32_t bits) {
    return {reflected_power(bits + 64 - 1), reflected_power(bits - 1)};
}
constexpr Fold kFold2048 = fold_of(2048);
constexpr Fold kFold512 = fold_of(512);
constexpr Fold kFold128 = fold_of(128);

__attribute__((target("sse4.2,pclmul"))) __m128i fold(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00),
                                       _mm_clmulepi64_si128(x, k, 0x11)),
                         next);
}

__attribute__((target("sse4.2"))) __m128i fold_constant(const Fold& f) {
    return _mm_set_epi64x(static_cast<long long>(f.high), static_cast<long long>(f.low));
}

// The 128-bit remainder of the folds: the 16-byte blocks left folded in,
// then the remainder and the last bytes through the instruction.
__attribute__((target("sse4.2,pclmul"))) uint32_t folded_tail(__m128i x, const uint8_t* at,
                                                              size_t left) {
    const __m128i k128 = fold_constant(kFold128);
    for (; left >= 16; left -= 16, at += 16) {
        x = fold(x, k128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }
    uint64_t wide = _mm_crc32_u64(0, static_cast<uint64_t>(_mm_cvtsi128_si64(x)));
    wide = _mm_crc32_u64(wide, static_cast<uint64_t>(_mm_extract_epi64(x, 1)));
    return by_instruction_tail(wide, at, left);
}

__attribute__((target("sse4.2,pclmul"))) uint32_t by_folding(uint32_t crc,
                                                            std::span<const uint8_t> bytes) {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    const auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    __m128i x0 = _mm_xor_si128(load(at), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x1 = load(at + 16);
    __m128i x2 = load(at + 32);
    __m128i x3 = load(at + 48);
    at += 64;
    left -= 64;
    const __m128i k512 = fold_constant(kFold512);
    for (; left >= 64; left -= 64, at += 64) {
        x0 = fold(x0, k512, load(at));
        x1 = fold(x1, k512, load(at + 16));
        x2 = fold(x2, k512, load(at + 32));
        x3 = fold(x3, k512, load(at + 48));
    }
    const __m128i k128 = fold_constant(kFold128);
    __m128i x = fold(fold(fold(x0, k128, x1), k128, x2), k128, x3);
    return folded_tail(x, at, left);
}

// The same four blocks at a time in one wide register, four registers:
// 256 bytes a step.
__attribute__((target("avx512f,vpclmulqdq"))) __m512i wide_fold(__m512i x, __m512i k,
                                                                 __m512i next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
                                     _mm512_clmulepi64_epi128(x, k, 0x11), next, 0x96);
}

__attribute__((target("avx512f"))) __m512i wide_constant(const Fold& f) {
    const auto low = static_cast<long long>(f.low);
    const auto high = static_cast<long long>(f.high);
    return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

// 64 bytes from `at`; copying, stored at the same place of `out` too.
template <bool kCopy>
__attribute__((target("avx512f"))) inline __m512i load_wide(const uint8_t* base, size_t at,
                                                            uint8_t* out) {
    const __m512i z = _mm512_loadu_si512(base + at);
    if constexpr (kCopy) {
        _mm512_storeu_si512(out + at, z);
    }
    return z;
}

// Copying, every 64 bytes loaded are stored to `out` too, and the bytes
// past the last whole step are copied before the tail is folded in.
template <bool kCopy>
__attribute__((target("sse4.2,pclmul,avx512f,vpclmulqdq"))) uint32_t by_wide_folding(
    uint32_t crc, std::span<const uint8_t> bytes, uint8_t* out) {
    const uint8_t* base = bytes.data();
    size_t at = 0;
    size_t left = bytes.size();
    __m512i z0 = _mm512_xor_si512(load_wide<kCopy>(base, 0, out),
                                  _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
    __m512i z1 = load_wide<kCopy>(base, 64, out);
    __m512i z2 = load_wide<kCopy>(base, 128, out);
    __m512i z3 = load_wide<kCopy>(base, 192, out);
    at += 256;
    left -= 256;
    const __m512i k2048 = wide_constant(kFold2048);
    for (; left >= 256; left -= 256, at += 256) {
        z0 = wide_fold(z0, k2048, load_wide<kCopy>(base, at, out));
        z1 = wide_fold(z1, k2048, load_wide<kCopy>(base, at + 64, out));
        z2 = wide_fold(z2, k2048, load_wide<kCopy>(base, at + 128, out));
        z3 = wide_fold(z3, k2048, load_wide<kCopy>(base, at + 192, out));
    }
    if constexpr (kCopy) {
        std::memcpy(out + at, base + at, left);
    }
    const __m512i k512 = wide_constant(kFold512);
    const __m512i z = wide_fold(wide_fold(wide_fold(z0, k512, z1), k512, z2), k512, z3);
    const __m128i k128 = fold_constant(kFold128);
    __m128i blocks[4];
    _mm512_storeu_si512(blocks, z);
    __m128i x = fold(fold(fold(blocks[0], k128, blocks[1]), k128, blocks[2]), k128, blocks[3]);
    return folded_tail(x, base + at, left);
}

const Features& features() {
    static const Features f = [] {
        __builtin_cpu_init();
        Features found;
        found.instruction = __builtin_cpu_supports("sse4.2") != 0;
        found.folding = found.instruction && __builtin_cpu_supports("pclmul") != 0;
        found.wide_folding = found.folding && __builtin_cpu_supports("avx512f") != 0 &&
                             __builtin_cpu_supports("vpclmulqdq") != 0;
        return found;
    }();
    return f;
}

#else

const Features& features() {
    static const Features none;
    return none;
}

#endif

// What the processor offers, less the ways past `way`.
Features up_to(Crc32cWay way) {
    Features f = features();
    f.instruction = f.instruction && way >= Crc32cWay::instruction;
    f.folding = f.folding && way >= Crc32cWay::folding;
    f.wide_folding = f.wide_folding && way >= Crc32cWay::wide_folding;
    return f;
}

uint32_t checked(const Features& f, std::span<const uint8_t> bytes) {
#if defined(__x86_64__)
    if (bytes.size() >= 256 && f.wide_folding) {
        return ~by_wide_folding<false>(0xFFFFFFFF, bytes, nullptr);
    }
    if (bytes.size() >= 64 && f.folding) {
        return ~by_folding(0xFFFFFFFF, bytes);
    }
    if (f.instruction) {
        return ~by_instruction(0xFFFFFFFF, bytes);
    }
#endif
    return ~by_table(0xFFFFFFFF, bytes);
}

uint32_t checked_copy(const Features& f, std::span<const uint8_t> bytes, uint8_t* out) {
#if defined(__x86_64__)
    if (bytes.size() >= 256 && f.wide_folding) {
        return ~by_wide_folding<true>(0xFFFFFFFF, bytes, out);
    }
#endif
    if (!bytes.empty()) {
        std::memcpy(out, bytes.data(), bytes.size());
    }
    return checked(f, bytes);
}

}  // namespace

uint32_t crc32c(std::span<const uint8_t> bytes) {
    return checked(features(), bytes);
}

uint32_t crc32c_copy(std::span<const uint8_t> bytes, uint8_t* out) {
    return checked_copy(features(), bytes, out);
}

bool crc32c_offered(Crc32cWay way) {
    const Features& f = features();
    switch (way) {
        case Crc32cWay::table:
            return true;
        case Crc32cWay::instruction:
            return f.instruction;
        case Crc32cWay::folding:
            return f.folding;
        case Crc32cWay::wide_folding:
            return f.wide_folding;
    }
    return false;
}

uint32_t crc32c_up_to(Crc32cWay way, std::span<const uint8_t> bytes) {
    return checked(up_to(way), bytes);
}

uint32_t crc32c_copy_up_to(Crc32cWay way, std::span<const uint8_t> bytes, uint8_t* out) {
    return checked_copy(up_to(way), bytes, out);
}

}  // namespace cachedriver
