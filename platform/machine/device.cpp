#include "platform/machine/device.h"

#include "platform/base/text.h"

namespace machine {

void write_device_name(Memory& memory, uint32_t header, std::string_view name) {
    for (uint32_t i = 0; i < header::kNameLength; ++i) {
        memory.write8(header + header::kName + i, i < name.size() ? name[i] : ' ');
    }
}

std::string read_device_name(const Memory& memory, uint32_t header) {
    std::string name;
    for (uint32_t i = 0; i < header::kNameLength; ++i) {
        name.push_back(static_cast<char>(memory.read8(header + header::kName + i)));
    }
    return std::string(base::trim_end(name, std::string_view(" \0", 2)));
}

DeviceChain::DeviceChain(Memory& memory, uint16_t nul_segment, uint16_t nul_offset)
    : memory_(memory), nul_segment_(nul_segment), nul_offset_(nul_offset) {
    const uint32_t nul = linear(nul_segment, nul_offset);
    memory_.write16(nul + header::kNext, kEndOfChain);
    memory_.write16(nul + header::kNext + 2, kEndOfChain);
    memory_.write16(nul + header::kAttribute, kCharacterDevice | 0x0004);
    write_device_name(memory_, nul, "NUL");
}

void DeviceChain::append(Device& device, uint16_t segment, uint16_t attribute,
                         std::string_view name) {
    const uint32_t address = linear(segment, 0);
    memory_.write16(address + header::kNext, kEndOfChain);
    memory_.write16(address + header::kNext + 2, kEndOfChain);
    memory_.write16(address + header::kAttribute, attribute);
    memory_.write16(address + header::kStrategy, 0);
    memory_.write16(address + header::kInterrupt, 0);
    write_device_name(memory_, address, name);

    // Link behind the last header the walk reaches: walking as walk() does
    // keeps a chain poked into a loop (or out of memory) from hanging us,
    // the loop being cut at the last header seen. A header appended again is
    // already the last one, and linking it behind itself would make a loop.
    const std::vector<Entry> entries = walk();
    const Entry& last = entries.back();
    if (linear(last.segment, last.offset) != address) {
        const uint32_t last_address = linear(last.segment, last.offset);
        memory_.write16(last_address + header::kNext, 0);
        memory_.write16(last_address + header::kNext + 2, segment);
    }
    attach(device, segment, 0);
}

void DeviceChain::attach(Device& device, uint16_t segment, uint16_t offset) {
    const uint32_t header = linear(segment, offset);
    for (Attached& entry : devices_) {
        if (entry.header == header) {
            entry.device = &device;
            return;
        }
    }
    devices_.push_back({header, &device});
}

Device* DeviceChain::device_at(uint16_t segment, uint16_t offset) const {
    const uint32_t header = linear(segment, offset);
    for (const Attached& entry : devices_) {
        if (entry.header == header) {
            return entry.device;
        }
    }
    return nullptr;
}

std::vector<DeviceChain::Entry> DeviceChain::walk() const {
    std::vector<Entry> entries;
    uint16_t segment = nul_segment_;
    uint16_t offset = nul_offset_;
    for (int guard = 0; guard < 256; ++guard) {
        const uint32_t address = linear(segment, offset);
        if (!memory_.contains(address, header::kName + header::kNameLength)) {
            break;
        }
        entries.push_back({segment, offset, memory_.read16(address + header::kAttribute),
                           read_device_name(memory_, address)});
        const uint16_t next_offset = memory_.read16(address + header::kNext);
        if (next_offset == kEndOfChain) {
            break;
        }
        segment = memory_.read16(address + header::kNext + 2);
        offset = next_offset;
    }
    return entries;
}

}  // namespace machine
