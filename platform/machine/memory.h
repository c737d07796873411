#pragma once
// The machine's 1 MiB real-mode address space.
//
// Every access is checked: an address past the end raises MemoryFault, which
// the task runner turns into a fault of the running program.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/base/le_bytes.h"

namespace machine {

inline constexpr uint32_t kMemorySize = 0x100000;

// Real-mode linear address of seg:off (no wrap: addresses past 1 MiB fault).
constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
    return (uint32_t{segment} << 4) + offset;
}

class MemoryFault : public std::runtime_error {
public:
    MemoryFault(uint32_t address, uint32_t size);
    uint32_t address() const { return address_; }

private:
    uint32_t address_;
};

class Memory {
public:
    Memory();

    // Inline: the device requests and DOS calls make many of these each.
    [[nodiscard]] uint8_t read8(uint32_t address) const {
        check(address, 1);
        return bytes_[address];
    }
    [[nodiscard]] uint16_t read16(uint32_t address) const {
        check(address, 2);
        return base::read_le16(bytes_.data() + address);
    }
    [[nodiscard]] uint32_t read32(uint32_t address) const {
        check(address, 4);
        return base::read_le32(bytes_.data() + address);
    }
    void write8(uint32_t address, uint8_t value) {
        check(address, 1);
        bytes_[address] = value;
    }
    void write16(uint32_t address, uint16_t value) {
        check(address, 2);
        base::write_le16(bytes_.data() + address, value);
    }
    void write32(uint32_t address, uint32_t value) {
        check(address, 4);
        base::write_le32(bytes_.data() + address, value);
    }

    void read(uint32_t address, std::span<uint8_t> out) const;
    void write(uint32_t address, std::span<const uint8_t> in);
    void fill(uint32_t address, uint32_t size, uint8_t value);

    // A checked view of size bytes at address, for bulk transfers.
    [[nodiscard]] std::span<uint8_t> view(uint32_t address, uint32_t size) {
        check(address, size);
        return {bytes_.data() + address, size};
    }
    [[nodiscard]] std::span<const uint8_t> view(uint32_t address, uint32_t size) const {
        check(address, size);
        return {bytes_.data() + address, size};
    }

    [[nodiscard]] bool contains(uint32_t address, uint32_t size) const {
        return address <= kMemorySize && size <= kMemorySize - address;
    }

private:
    void check(uint32_t address, uint32_t size) const {
        if (!contains(address, size)) [[unlikely]] {
            fault(address, size);
        }
    }
    [[noreturn]] static void fault(uint32_t address, uint32_t size);
    void check_span(uint32_t address, size_t size) const;
    std::vector<uint8_t> bytes_;
};

}  // namespace machine
