#pragma once
// What a resident driver loaded from CONFIG.SYS may use of the machine.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/cd_device.h"
#include "platform/cdrom/mscdex.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/drives.h"
#include "platform/machine/clock.h"
#include "platform/machine/device.h"
#include "platform/machine/dos_memory.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/memory.h"

namespace pcsys {

struct BootContext {
    machine::Memory& memory;
    machine::DosMemory& dos_memory;
    machine::DeviceChain& chain;
    machine::Interrupts& interrupts;
    machine::Clock& clock;
    cdrom::CdromExtensions& mscdex;
    cdrom::CdDevice& cd_device;
    std::string_view cd_device_name;
    dos::Drives& drives;
    dos::DosServices& dos;
    // The [machine] settings of the machine's configuration, keys lower case.
    const std::map<std::string, std::string>& settings;
    // Lines shown while the machine boots.
    std::vector<std::string>& messages;
};

// A driver that stays resident until the next boot.
class ResidentDriver {
public:
    virtual ~ResidentDriver() = default;
};

// Loads a driver named on a DEVICE= line. Returns null (with a boot message
// said through the context) when the line cannot be honoured.
using DriverFactory = std::function<std::unique_ptr<ResidentDriver>(
    BootContext& context, std::string_view file_name, std::string_view options)>;

}  // namespace pcsys
