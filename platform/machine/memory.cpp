#include "platform/machine/memory.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/le_bytes.h"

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

void Memory::check(uint32_t address, uint32_t size) const {
    if (!contains(address, size)) {
        throw MemoryFault(address, size);
    }
}

uint8_t Memory::read8(uint32_t address) const {
    check(address, 1);
    return bytes_[address];
}

uint16_t Memory::read16(uint32_t address) const {
    check(address, 2);
    return base::read_le16(bytes_.data() + address);
}

uint32_t Memory::read32(uint32_t address) const {
    check(address, 4);
    return base::read_le32(bytes_.data() + address);
}

void Memory::write8(uint32_t address, uint8_t value) {
    check(address, 1);
    bytes_[address] = value;
}

void Memory::write16(uint32_t address, uint16_t value) {
    check(address, 2);
    base::write_le16(bytes_.data() + address, value);
}

void Memory::write32(uint32_t address, uint32_t value) {
    check(address, 4);
    base::write_le32(bytes_.data() + address, value);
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

std::span<uint8_t> Memory::view(uint32_t address, uint32_t size) {
    check(address, size);
    return {bytes_.data() + address, size};
}

std::span<const uint8_t> Memory::view(uint32_t address, uint32_t size) const {
    check(address, size);
    return {bytes_.data() + address, size};
}

}  // namespace machine
