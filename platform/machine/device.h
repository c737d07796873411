#pragma once
// DOS device drivers and the device chain.
//
// A device header sits at offset 0 of the device's own segment (the NUL
// device excepted: it lives inside DOS's list of lists). Header layout:
// next far pointer at 0 (offset word 0xFFFF ends the chain), attribute at 4
// (bit 15 = character device), strategy and interrupt entry offsets at 6 and
// 8, the 8-byte blank-padded name at 10. The machine delivers request headers
// to the C++ object behind a header instead of calling the entry points.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/memory.h"

namespace machine {

inline constexpr uint16_t kCharacterDevice = 0x8000;
inline constexpr uint16_t kEndOfChain = 0xFFFF;

namespace header {
inline constexpr uint32_t kNext = 0;
inline constexpr uint32_t kAttribute = 4;
inline constexpr uint32_t kStrategy = 6;
inline constexpr uint32_t kInterrupt = 8;
inline constexpr uint32_t kName = 10;
inline constexpr uint32_t kNameLength = 8;
}  // namespace header

// Request header fields common to all commands.
namespace request {
inline constexpr uint32_t kLength = 0;
inline constexpr uint32_t kSubunit = 1;
inline constexpr uint32_t kCommand = 2;
inline constexpr uint32_t kStatus = 3;
inline constexpr uint32_t kTransferAddress = 14;  // IOCTL and READ LONG
inline constexpr uint32_t kTransferLength = 18;   // IOCTL: bytes; READ LONG: sectors
inline constexpr uint32_t kStartSector = 20;      // READ LONG

inline constexpr uint8_t kIoctlInput = 3;
inline constexpr uint8_t kIoctlOutput = 12;
inline constexpr uint8_t kReadLong = 128;

inline constexpr uint16_t kStatusDone = 0x0100;
inline constexpr uint16_t kStatusError = 0x8000;
inline constexpr uint8_t kErrorUnknownUnit = 1;
inline constexpr uint8_t kErrorNotReady = 2;
inline constexpr uint8_t kErrorUnknownCommand = 3;
inline constexpr uint8_t kErrorSectorNotFound = 8;
inline constexpr uint8_t kErrorReadFault = 11;
inline constexpr uint8_t kErrorGeneral = 12;
}  // namespace request

class Device {
public:
    virtual ~Device() = default;
    // Carries out the request whose header starts at the linear address
    // `request` and writes its status word.
    virtual void handle_request(Memory& memory, uint32_t request) = 0;
};

class DeviceChain {
public:
    struct Entry {
        uint16_t segment;
        uint16_t offset;
        uint16_t attribute;
        std::string name;  // blanks trimmed
    };

    // The chain starts at the NUL device header at `nul` (linear).
    DeviceChain(Memory& memory, uint16_t nul_segment, uint16_t nul_offset);

    // Writes a header at segment:0 and links it behind the last device.
    void append(Device& device, uint16_t segment, uint16_t attribute, std::string_view name);
    void attach(Device& device, uint16_t segment, uint16_t offset);
    // The device whose header is at segment:offset, or null.
    [[nodiscard]] Device* device_at(uint16_t segment, uint16_t offset) const;
    // Walks the chain as DOS would, from NUL to the header whose next offset
    // is 0xFFFF. Stops after 256 headers to survive a chain poked into a loop.
    [[nodiscard]] std::vector<Entry> walk() const;

private:
    Memory& memory_;
    uint16_t nul_segment_;
    uint16_t nul_offset_;
    struct Attached {
        uint32_t header;  // linear address
        Device* device;
    };
    // A handful of devices, looked up on every request: a short array
    // searched in order beats a tree.
    std::vector<Attached> devices_;
};

// Writes `name` blank-padded to 8 bytes at the header's name field.
void write_device_name(Memory& memory, uint32_t header, std::string_view name);
[[nodiscard]] std::string read_device_name(const Memory& memory, uint32_t header);

}  // namespace machine
