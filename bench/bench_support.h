#pragma once
// What several benchmarks need: the CPU time this process has used, and a
// disc image of sectors whose bytes tell them apart.

#include <cstdint>
#include <filesystem>

namespace bench_support {

inline constexpr uint32_t kSectorBytes = 2048;

// User and system time of the whole process, in seconds.
[[nodiscard]] double process_cpu_seconds();

// A raw image of `sectors` sectors, byte i of sector n being n * 7 + i * 13;
// made once per size in a temporary folder that lives as long as the
// benchmark.
[[nodiscard]] const std::filesystem::path& pattern_disc(uint32_t sectors);

}  // namespace bench_support
