#include "platform/machine/memory.h"

#include <algorithm>
#include <cstdio>

namespace machine {

namespace {
std::string fault_text(uint32_t address, uint32_t size) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "memory access of %u bytes at %05X is outside real-mode memory", size, address);
    return text;
}
}  // namespace

MemoryFault::MemoryFault(uint32_t address, uint32_t size)
    : std::runtime_error(fault_text(address, size)), address_(address) {}

Memory::Memory() : bytes_(kMemorySize, 0) {}

void Memory::fault(uint32_t address, uint32_t size) {
    throw MemoryFault(address, size);
}

void Memory::check_span(uint32_t address, size_t size) const {
    // A span longer than memory must not pass as its size cut to 32 bits.
    if (size > kMemorySize) {
        throw MemoryFault(address, UINT32_MAX);
    }
    check(address, static_cast<uint32_t>(size));
}

void Memory::read(uint32_t address, std::span<uint8_t> out) const {
    check_span(address, out.size());
    std::copy_n(bytes_.begin() + address, out.size(), out.begin());
}

void Memory::write(uint32_t address, std::span<const uint8_t> in) {
    check_span(address, in.size());
    std::copy(in.begin(), in.end(), bytes_.begin() + address);
}

void Memory::fill(uint32_t address, uint32_t size, uint8_t value) {
    check(address, size);
    std::fill_n(bytes_.begin() + address, size, value);
}

}  // namespace machine
