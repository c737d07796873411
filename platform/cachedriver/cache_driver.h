#pragma once
// The CD-ROM cache driver this machine carries: loaded from a CONFIG.SYS
// line naming vira10.386 or vira95.386 (options: options.h).
//
// Loading finds the CD-ROM device named by /D: on the device chain, puts
// the cache's DOS device (dos_device.h) in front of every drive of it, and
// opens the acceleration file. A bad line or a missing device leaves the
// driver out, with a boot message; a missing acceleration file leaves the
// driver running on its RAM cache alone, with a boot message.
//
// vira95.386 also brings the Windows driver (windows_driver.h), registered
// at load for the Windows session and gone with the driver at the next
// boot. The machine setting cache_offers (both, dos or windows; default
// both) chooses what it offers, so that each path of the tools can be
// tried: `dos` leaves the Windows driver out; `windows` leaves the DOS
// device out: its header only routes the drives' reads through the cache,
// without "BEEF" and off the device chain (dos_device.h). An unknown value
// is said at boot and taken as both; vira10.386 always offers its DOS
// device alone.
//
// The driver also watches two interrupts, passing both on: every call of
// the CD-ROM extensions (INT 2Fh 15xxh) lets it see disc changes, and a DOS
// disk reset (INT 21h 0Dh) makes it finish writing its acceleration file.

#include <memory>
#include <string_view>

#include "platform/cachedriver/cache.h"
#include "platform/cdrom/mscdex.h"
#include "platform/machine/device.h"
#include "platform/boot/boot_context.h"

namespace cachedriver {

// The DriverFactory for both file names.
[[nodiscard]] std::unique_ptr<pcsys::ResidentDriver> load(pcsys::BootContext& context,
                                                          std::string_view file_name,
                                                          std::string_view options);

// The cache of the driver whose DOS device is on `chain`, or null: how the
// machine's console reaches the cache that loaded.
[[nodiscard]] Cache* find_cache(const machine::DeviceChain& chain);
// The cache that a CD-ROM drive's reads go through, or null; it finds the
// cache also when it offers no DOS device (windows_driver.h).
[[nodiscard]] Cache* find_cache(const cdrom::CdromExtensions& mscdex,
                                const machine::DeviceChain& chain);

}  // namespace cachedriver
