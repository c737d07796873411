#pragma once
// The cache's DOS character device: its header, statistics block and stack
// area in real-mode memory, and the requests it serves. The CD-ROM
// extensions point the accelerated drives at this header, so every READ
// LONG of those drives (absolute reads and DOS file reads alike) comes
// here; what the cache has no use for goes on to the CD-ROM device driver.
//
// Resident memory, at offset 0 of the driver's own segment:
//
//   0    the device header: next, attribute (character device, IOCTL),
//        strategy, interrupt, name = the device it stands in front of
//   20   drive number + 1 of the first accelerated drive
//   21   number of accelerated drives
//   28   "BEEF"
//   32   "XT" in the XT variant, else two blanks
//   36   the statistics block, 440 bytes (statistics.h), kept current
//        after every request, so the tools read it in place
//   476  the stack marker: words 0xFEED, 0xDEED, the length 512, then the
//        512-byte stack area, filled with 0xEE at load
//
// The stack area: the driver runs as C++, not on a real-mode stack, so each
// way through it is charged the stack a real-mode driver of this design
// needs (its frames on the way in, the cache lookup, a DOS file call, the
// request it builds for the CD driver). The area shows the deepest so far
// as a real stack would leave it: a stack grows down, so the used bytes are
// those at the area's top end, and the 0xEE bytes left at its start are
// what was never reached.
//
// IOCTL output with control byte 0 = 0xFF carries the tools' sub-commands:
//   1  flush the RAM cache
//   2  reset the statistics
//   5  control bytes 2-12: a file name whose first letter is a drive
//      ("AVIRA10.QVX" = A:\AVIRA10.QVX): the secondary cache switches to
//      that acceleration file, or off when the drive holds no usable one
//   7  flush the acceleration file (every slot empty)
//   8  open state on, 9 open state off (cache.h)
// Other sub-commands are refused (unknown command); other IOCTLs and
// every other command go on to the CD-ROM device driver.
//
// Without its DOS interface (a vira95.386 that offers the Windows driver
// only) the header merely routes the drives' reads through the cache: it
// carries no "BEEF" and no "XT", is not linked onto the device chain (the
// CD-ROM extensions still name it for the drives), and every IOCTL goes on
// to the CD-ROM device driver. No DOS tool and no walk of the chain finds
// a cache then, while the reads are cached as ever.

#include <cstdint>
#include <string>

#include "platform/cachedriver/cache.h"
#include "platform/cachedriver/options.h"
#include "platform/cdrom/cd_device.h"
#include "platform/dos/drives.h"
#include "platform/machine/device.h"
#include "platform/machine/memory.h"

namespace cachedriver {

namespace resident {
inline constexpr uint32_t kDriveNumber = 20;
inline constexpr uint32_t kUnits = 21;
inline constexpr uint32_t kSignature = 28;
inline constexpr uint32_t kVariant = 32;
inline constexpr uint32_t kBlock = 36;
inline constexpr uint32_t kStackMarker = kBlock + 440;
inline constexpr uint16_t kStackBytes = 512;
inline constexpr uint32_t kStackArea = kStackMarker + 6;
inline constexpr uint32_t kBytes = kStackArea + kStackBytes;
inline constexpr uint16_t kParagraphs = (kBytes + 15) / 16;
}  // namespace resident

// The stack a real-mode driver of this design needs on each path, in bytes.
namespace stack_use {
inline constexpr uint16_t kIoctl = 54;
inline constexpr uint16_t kPassedOn = 66;
inline constexpr uint16_t kRam = 78;
inline constexpr uint16_t kCd = 118;
inline constexpr uint16_t kFile = 142;
inline constexpr uint16_t kCdAndFile = 186;
}  // namespace stack_use

class DosDevice final : public machine::Device {
  public:
    struct Setup {
        uint16_t segment = 0;
        std::string name;  // the device it stands in front of
        bool xt = false;
        uint8_t first_drive = 0;  // 0 = A:
        uint8_t drive_count = 0;
        bool dos_interface = true;
    };

    DosDevice(machine::Memory& memory, Cache& cache, machine::Device& fronted,
              const dos::Drives& drives, Setup setup);

    // Writes the resident memory and links the header onto the chain (or,
    // without the DOS interface, only makes the chain deliver its requests).
    void install(machine::DeviceChain& chain);
    void handle_request(machine::Memory& memory, uint32_t request) override;
    // Writes the statistics block from the cache's figures; after a read,
    // only what a read changes.
    void publish();

    [[nodiscard]] Cache& cache() { return cache_; }
    [[nodiscard]] uint16_t segment() const { return setup_.segment; }
    [[nodiscard]] uint16_t deepest_stack() const { return deepest_stack_; }

  private:
    void ioctl_output(uint32_t request);
    uint8_t sub_command(uint8_t command, uint32_t control, uint16_t length);
    void switch_file(const std::string& name);
    void use_stack(uint16_t bytes);

    machine::Memory& memory_;
    Cache& cache_;
    machine::Device& fronted_;
    const dos::Drives& drives_;
    Setup setup_;
    uint16_t deepest_stack_ = 0;
    bool published_ = false;  // the block was written whole once
};

}  // namespace cachedriver
