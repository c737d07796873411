#pragma once
// Reads and writes at an offset that go on until every byte is moved, as
// the driver's files need: a short count is a failure, an interruption is
// not.

#include <cstdint>
#include <span>

namespace cachedriver {

[[nodiscard]] bool read_all(int fd, std::span<uint8_t> out, uint64_t offset);
[[nodiscard]] bool write_all(int fd, std::span<const uint8_t> in, uint64_t offset);

}  // namespace cachedriver
