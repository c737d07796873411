/*
 * Builds a resident cache driver from a file name and an option text, and finds the cache of a
 * loaded one again. Loading first checks everything that can refuse the driver, then reserves DOS
 * memory, creates the cache with its device, and points the drives of the CD-ROM device at that
 * device. Only then are the optional Windows driver offered, the acceleration file opened and the
 * two interrupts hooked. The cache reports its changes to the device through a listener, and the
 * hooks call back into the same cache, so driver, hooks and listener share one object. Problems
 * are told as boot messages; those met after the driver exists only reduce what it offers.
 */
#include "platform/cachedriver/cache_driver.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/dos_device.h"
#include "platform/cachedriver/locate.h"
#include "platform/cachedriver/options.h"
#include "platform/cachedriver/windows_driver.h"

namespace cachedriver {

namespace {

// Owns the cache and both of its front ends. The cache is declared first because the device is
// constructed with a reference to it and, members being destroyed in reverse order, must also go
// before it.
class CacheDriver final : public pcsys::ResidentDriver {
  public:
    CacheDriver(pcsys::BootContext& context, CacheSetup setup, DosDevice::Setup device)
        : cache_(context.cd_device, context.clock, std::move(setup)),
          device_(context.memory, cache_, context.cd_device, context.drives, std::move(device)) {}

    Cache& cache() { return cache_; }
    DosDevice& device() { return device_; }
    void offer_windows_driver(const machine::Interrupts& vectors) {
        windows_.emplace(cache_, vectors);
    }
    // False both when no Windows driver was offered and when the one offered did not become
    // active.
    [[nodiscard]] bool windows_driver_active() const { return windows_ && windows_->active(); }

  private:
    Cache cache_;
    DosDevice device_;
    // Declared last, so it goes first: no call of the entry point finds
    // the cache half gone.
    std::optional<WindowsDriver> windows_;
};

struct Fronted {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

// Where the CD-ROM device driver's header is on the chain.
std::optional<Fronted> find_cd_device(const pcsys::BootContext& context) {
    for (const auto& entry : context.chain.walk()) {
        // The device is matched by object identity, not by name; what is returned is the address
        // of its header, which load compares with the header address kept for each drive.
        if (context.chain.device_at(entry.segment, entry.offset) == &context.cd_device) {
            return Fronted{entry.segment, entry.offset};
        }
    }
    return std::nullopt;
}

// What the driver offers by the machine's cache_offers setting; vira10.386
// has no Windows driver, so it always offers its DOS device.
Offers offers_of(pcsys::BootContext& context, Flavour flavour, const std::string& name) {
    Offers offers = Offers::both;
    if (const auto it = context.settings.find("cache_offers"); it != context.settings.end()) {
        if (const auto parsed = parse_offers(it->second)) {
            offers = *parsed;
        } else {
            // The default set above stays in force, so an unknown value ends up as both.
            context.messages.push_back(name + ": cache_offers=" + it->second +
                                       " is not both, dos or windows; offering both");
        }
    }
    if (flavour == Flavour::vira10 && offers == Offers::windows) {
        context.messages.push_back(name + ": no Windows driver; cache_offers=windows ignored");
        offers = Offers::dos;
    }
    // For vira10 the default of both is narrowed to dos without a message; only an explicit
    // windows setting is remarked on above.
    return flavour == Flavour::vira10 ? Offers::dos : offers;
}

std::string drive_list(const std::vector<CachedDrive>& drives) {
    std::string text;
    for (const CachedDrive& drive : drives) {
        // Drives 3 and 4 give "D: E:".
        text += std::string(text.empty() ? "" : " ") + dos::drive_letter(drive.drive) + ":";
    }
    return text;
}

// Opens the acceleration file for the cache; says why when there is none.
void open_file(pcsys::BootContext& context, Cache& cache, Flavour flavour, const Options& options,
               const std::string& name) {
    const auto say = [&](const std::string& text) {
        context.messages.push_back(name + ": " + text);
    };
    const std::string pattern = "?VIRA10." + std::string(extension(flavour));
    auto located = find_acceleration_file(context.drives, flavour, options.file_drive);
    if (!located) {
        const std::string where = options.file_drive
                                      ? std::string(1, dos::drive_letter(*options.file_drive)) + ":"
                                      : "any fixed drive";
        say("no acceleration file " + pattern + " on " + where +
            "; running without the secondary cache");
        return;
    }
    std::string error;
    auto file = AccelerationFile::open(std::move(located->fd), located->path, error);
    // The null test must come first: use_file takes a null file as a request to run without one
    // and returns true, so a failed open would pass for success and cache.file() below would be
    // null. Whichever of the two steps fails, its reason is in the error text.
    if (!file || !cache.use_file(std::move(file), error)) {
        say(error + "; running without the secondary cache");
        return;
    }
    say("acceleration file " + std::string(1, dos::drive_letter(located->drive)) + ":\\" +
        base::upper(acceleration_file_name(located->drive, flavour)) + ", " +
        std::to_string(cache.file()->slots()) + " slots");
}

}  // namespace

// Each refusal leaves a message and returns null before the chain, the drives or the interrupts
// have been touched. The memory allocation is the last step that can refuse, so a driver that is
// turned down has no block to give back.
std::unique_ptr<pcsys::ResidentDriver> load(pcsys::BootContext& context, std::string_view file_name,
                                            std::string_view options_text) {
    const auto flavour = flavour_of(file_name);
    if (!flavour) {
        context.messages.push_back(base::upper(file_name) + ": not a cache driver; not loaded");
        return nullptr;
    }
    const std::string name(driver_name(*flavour));
    const auto refuse = [&](const std::string& why) {
        context.messages.push_back(name + ": " + why + "; driver not loaded");
        return nullptr;
    };
    std::string error;
    const auto options = parse_options(options_text, error);
    if (!options) {
        return refuse(error);
    }
    if (!base::iequals(options->device, context.cd_device_name)) {
        return refuse("no CD-ROM device " + options->device + " (this machine's is " +
                      base::upper(context.cd_device_name) + ")");
    }
    const auto fronted = find_cd_device(context);
    if (!fronted) {
        return refuse(options->device + " is not on the device chain");
    }
    CacheSetup setup;
    setup.ram_kb = options->ram_kb;
    setup.fmv = options->fmv;
    for (const auto& drive : context.mscdex.drives()) {
        // Takes the drives whose requests currently go to the device's own header. A successful
        // load redirects them to its new header, so a second load for the same device finds none
        // and is refused below.
        if (drive.header_segment == fronted->segment && drive.header_offset == fronted->offset) {
            setup.drives.push_back({drive.drive, drive.subunit});
        }
    }
    if (setup.drives.empty()) {
        return refuse(options->device + " serves no drive that is not accelerated already");
    }
    const Offers offers = offers_of(context, *flavour, name);
    const auto segment = context.dos_memory.allocate(resident::kParagraphs);
    if (!segment) {
        return refuse("not enough DOS memory");
    }
    DosDevice::Setup device;
    device.segment = *segment;
    device.name = options->device;
    device.xt = options->xt;
    // The first drive, the count and the drive list are taken from the setup here because it is
    // moved into the driver below and must not be read after that.
    device.first_drive = setup.drives.front().drive;
    device.drive_count = static_cast<uint8_t>(setup.drives.size());
    device.dos_interface = offers != Offers::windows;
    const std::string drives = drive_list(setup.drives);

    auto driver = std::make_unique<CacheDriver>(context, std::move(setup), std::move(device));
    Cache& cache = driver->cache();
    DosDevice& dos_device = driver->device();
    dos_device.install(context.chain);
    // Set before the acceleration file is opened, so that the change use_file reports already
    // reaches the device.
    cache.set_listener([&dos_device] { dos_device.publish(); });
    for (const CachedDrive& drive : cache.drives()) {
        // The device's header sits at offset 0 of the allocated segment. From here on the CD-ROM
        // extensions find this device behind the drive, which the second find_cache relies on.
        context.mscdex.set_drive_device(drive.drive, *segment, 0);
    }
    context.messages.push_back(
        name + ": " + drives + " accelerated in front of " + options->device + ", RAM cache " +
        std::to_string(cache.gauges().ram_kb) + " KB" + (options->xt ? ", XT variant" : ""));
    if (offers != Offers::dos) {
        driver->offer_windows_driver(context.interrupts);
        context.messages.push_back(name + ": " +
                                   (driver->windows_driver_active()
                                        ? "Windows driver 35B7 for the Windows session"
                                        : "Windows driver 35B7 already taken; left out") +
                                   (offers == Offers::windows ? ", no DOS device" : ""));
    } else if (*flavour == Flavour::vira95) {
        context.messages.push_back(name + ": DOS device only, no Windows driver");
    }
    open_file(context, cache, *flavour, *options, name);
    // Needed when no acceleration file was found: use_file was then not called, and the discs have
    // not been looked at yet. The publish that follows does not depend on a change having been
    // seen.
    cache.notice_changes();
    dos_device.publish();
    // Every call of the CD-ROM extensions is a chance to see a disc change,
    // so that the current disc tag in the header stays true while the tools
    // only read memory between their calls.
    context.interrupts.hook(0x2F, [&cache](machine::Registers& regs) {
        if (regs.ah() == 0x15) {
            cache.notice_changes();
        }
        return false;
    });
    // A DOS disk reset asks disk caches to write what they hold back: the
    // acceleration file is then complete on disk (the tools reset before
    // they read its directory).
    context.interrupts.hook(0x21, [&cache](machine::Registers& regs) {
        if (regs.ah() == 0x0D) {
            cache.write_back();
        }
        return false;
    });
    return driver;
}

Cache* find_cache(const machine::DeviceChain& chain) {
    for (const auto& entry : chain.walk()) {
        // The cast gives null for devices of other types, so the walk passes over them and stops
        // at the first cache device on the chain.
        if (auto* device = dynamic_cast<DosDevice*>(chain.device_at(entry.segment, entry.offset))) {
            return &device->cache();
        }
    }
    return nullptr;
}

Cache* find_cache(const cdrom::CdromExtensions& mscdex, const machine::DeviceChain& chain) {
    // Starts from the header addresses the drives were given rather than from a walk of the chain,
    // and so also reaches a device that was left off it. Drives that are not accelerated fail the
    // cast and are skipped.
    for (const auto& drive : mscdex.drives()) {
        if (auto* device = dynamic_cast<DosDevice*>(
                chain.device_at(drive.header_segment, drive.header_offset))) {
            return &device->cache();
        }
    }
    return nullptr;
}

}  // namespace cachedriver
