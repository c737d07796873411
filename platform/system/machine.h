#pragma once
// The virtual PC: memory, DOS and its device chain, the drives, the CD-ROM
// extensions and whatever CONFIG.SYS loads, built from a machine folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/cd_device.h"
#include "platform/cdrom/cd_unit.h"
#include "platform/cdrom/mscdex.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/drives.h"
#include "platform/machine/clock.h"
#include "platform/machine/device.h"
#include "platform/machine/dos_memory.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/memory.h"
#include "platform/boot/boot_context.h"
#include "platform/system/machine_config.h"
#include "platform/system/machine_lock.h"

namespace pcsys {

// Where DOS keeps its own data in low memory.
namespace layout {
inline constexpr uint16_t kDosSegment = 0x0070;
inline constexpr uint16_t kListOfListsOffset = 0x0026;
inline constexpr uint16_t kNulOffset = kListOfListsOffset + 0x22;
inline constexpr uint16_t kMscdexScratchSegment = 0x0090;
inline constexpr uint16_t kDosBufferSegment = 0x00A0;  // 2,048 bytes
inline constexpr uint16_t kConSegment = 0x0120;
inline constexpr uint16_t kCdDeviceSegment = 0x0122;
inline constexpr uint16_t kArenaStart = 0x0130;
inline constexpr uint16_t kArenaEnd = 0xA000;
}  // namespace layout

struct MachineOptions {
    bool virtual_clock = false;
};

class Machine;

// Registers the drivers this machine carries (defined with them).
void register_builtin_drivers(Machine& machine);

class Machine {
public:
    // Opens the machine folder (its machine.ini) and boots it.
    static std::unique_ptr<Machine> open(const std::filesystem::path& folder,
                                         const MachineOptions& options, std::string& error);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Drivers that CONFIG.SYS can load, by file name (lower case). Register
    // before boot; `open` registers the machine's built-in drivers.
    void register_driver(std::string name, DriverFactory factory);
    // Rebuilds memory, DOS and the device chain and reads C:\CONFIG.SYS
    // again. Discs stay in their drives.
    void boot();
    [[nodiscard]] const std::vector<std::string>& boot_messages() const { return boot_messages_; }

    [[nodiscard]] const MachineConfig& config() const { return config_; }
    [[nodiscard]] std::filesystem::path folder() const { return config_.folder; }
    [[nodiscard]] std::string setting(const std::string& key, const std::string& fallback) const {
        return config_.setting(key, fallback);
    }

    machine::Memory& memory() { return *memory_; }
    machine::DosMemory& dos_memory() { return *dos_memory_; }
    machine::DeviceChain& chain() { return *chain_; }
    machine::Interrupts& interrupts() { return interrupts_; }
    machine::Clock& clock() { return *clock_; }
    cdrom::CdromExtensions& mscdex() { return *mscdex_; }
    cdrom::CdDevice& cd_device() { return cd_device_; }
    dos::Drives& drives() { return drives_; }
    dos::DosServices& dos() { return *dos_; }
    // The DOS prompt's own current drive and directories.
    dos::Process& shell() { return shell_; }

    // Disc changes. `image` relative paths are taken from the machine folder.
    bool insert(uint8_t drive, const std::filesystem::path& image, std::string& error);
    bool eject(uint8_t drive, std::string& error);

    // Calls a software interrupt as a real-mode program would.
    void interrupt(uint8_t vector, machine::Registers& regs);

    // Serialises the machine between the console and running programs;
    // taken after the session's baton (machine_lock.h).
    MachineLock& lock() { return lock_; }

private:
    Machine(MachineConfig config, const MachineOptions& options);
    bool build_drives(std::string& error);
    void load_drivers();

    MachineConfig config_;
    std::unique_ptr<machine::Clock> clock_;
    std::unique_ptr<machine::Memory> memory_;
    std::unique_ptr<machine::DosMemory> dos_memory_;
    std::unique_ptr<machine::DeviceChain> chain_;
    machine::Interrupts interrupts_;
    std::vector<std::unique_ptr<cdrom::CdUnit>> units_;
    std::map<uint8_t, uint8_t> subunit_of_drive_;
    cdrom::CdDevice cd_device_;
    std::unique_ptr<machine::Device> con_;
    std::unique_ptr<cdrom::CdromExtensions> mscdex_;
    dos::Drives drives_;
    std::unique_ptr<dos::DosServices> dos_;
    dos::Process shell_;
    std::map<std::string, DriverFactory> factories_;
    std::vector<std::unique_ptr<ResidentDriver>> resident_;
    std::vector<std::string> boot_messages_;
    std::vector<std::string> disc_warnings_;  // discs named in machine.ini that are not there
    MachineLock lock_;
};

}  // namespace pcsys
