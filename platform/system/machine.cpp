/*
 * Builds a virtual PC from a configured folder and rebuilds most of it on each reboot. Opening
 * loads the configuration, sets up the drives once, registers the built-in drivers and boots.
 * Booting replaces memory, DOS, the device chain and the interrupt hooks, while the drives, their
 * CD units and the driver factories carry over. It ends by running the DEVICE lines of drive C:'s
 * CONFIG.SYS, whose drivers get references to the newly built parts. Booting, disc changes and
 * software interrupts take the same lock.
 */
#include "platform/system/machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/base/text.h"
#include "platform/cdrom/faulty_media.h"
#include "platform/dos/fixed_drive.h"
#include "platform/system/config_sys.h"
#include "platform/system/programs.h"

namespace pcsys {

namespace {

// CON is on the chain so that the chain looks like DOS's; the console reads
// and writes go elsewhere, so it answers every request as done.
class ConDevice final : public machine::Device {
  public:
    void handle_request(machine::Memory& memory, uint32_t request) override {
        memory.write16(request + machine::request::kStatus, machine::request::kStatusDone);
    }
};

// C:\CONFIG.SYS read as DOS would find it: its name in any case, and not
// through a link that leads out of the drive.
std::optional<std::string> read_config_sys(const std::filesystem::path& root, bool& found) {
    const std::string name = "CONFIG.SYS";
    base::UniqueFd fd = dos::FixedDrive(root).open_file(std::span(&name, 1), O_RDONLY);
    // Tells "not there" from "there but unreadable": ENOENT and EISDIR count as absent, while
    // another error, such as EACCES, leaves found true with no text returned. errno has to be
    // looked at here, before another call can change it.
    found = fd.valid() || (errno != ENOENT && errno != EISDIR);
    if (!fd.valid()) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        // A short read is no end of file: whatever came is appended and only 0 ends the loop. A
        // read broken off by a signal is tried again.
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

// A disc image in a drive, made faulty when the drive's setting says so.
std::unique_ptr<cdrom::Media> open_disc(const std::filesystem::path& image,
                                        const DriveConfig& drive, char letter,
                                        machine::Clock& clock, std::string& error) {
    // The fault setting is parsed before the image is opened, so bad text fails without touching
    // the disc. Messages about faults get the drive letter in front; the one from opening the
    // image is passed on as it is.
    const auto plan = cdrom::parse_faults(drive.fault, error);
    if (!plan) {
        error = std::string(1, letter) + ": " + error;
        return nullptr;
    }
    auto media = cdrom::open_iso_image(image, error);
    if (!media) {
        return nullptr;
    }
    media = cdrom::make_faulty(std::move(media), *plan, clock, error);
    if (!media) {
        error = std::string(1, letter) + ": " + error;
    }
    return media;
}

}  // namespace

// Memory, DOS and the chain stay null until boot() makes them, so the accessors that dereference
// them must not be used before it.
Machine::Machine(MachineConfig config, const MachineOptions& options)
    : config_(std::move(config)), clock_(machine::make_clock(options.virtual_clock)) {}

// Members go in reverse order of declaration, so resident_ is destroyed before the DOS, chain and
// memory its drivers were given. Reordering the members in the class changes this.
Machine::~Machine() = default;

std::unique_ptr<Machine> Machine::open(const std::filesystem::path& folder,
                                       const MachineOptions& options, std::string& error) {
    auto config = load_machine_config(folder, error);
    if (!config) {
        return nullptr;
    }
    std::unique_ptr<Machine> machine(new Machine(std::move(*config), options));
    if (!machine->build_drives(error)) {
        return nullptr;
    }
    // The factories must be in place before boot(), which looks up each CONFIG.SYS driver in them.
    // boot() also clears boot_messages_, so the disc warnings can only be added after it.
    register_builtin_drivers(*machine);
    machine->boot();
    // Said once, before what the first boot said.
    machine->boot_messages_.insert(machine->boot_messages_.begin(), machine->disc_warnings_.begin(),
                                   machine->disc_warnings_.end());
    return machine;
}

// Must run once per machine: units are appended to units_ and cd_device_, so a second pass would
// add each CD drive again. On failure the half-built machine is dropped by the caller.
bool Machine::build_drives(std::string& error) {
    for (int d = 0; d < dos::kDriveCount; ++d) {
        const DriveConfig& drive = config_.drives[d];
        dos::Drive& target = drives_[d];
        if (drive.kind == DriveConfig::Kind::fixed) {
            // Checked first because canonical() below throws for a path that does not exist.
            if (!std::filesystem::is_directory(drive.path)) {
                error = std::string(1, dos::drive_letter(d)) + ": folder " + drive.path.string() +
                        " does not exist";
                return false;
            }
            target.kind = dos::Drive::Kind::fixed;
            target.root = std::filesystem::canonical(drive.path);
            target.free_bytes = drive.free_bytes;
            // The array index is cast straight to FaultOp, so that enum, fail_nth and kFaultKeys
            // must keep one order. "fail_write = 3" arrives here as op 2 with count 3.
            for (size_t op = 0; op < drive.fail_nth.size(); ++op) {
                target.faults.fail(static_cast<dos::FaultOp>(op), drive.fail_nth[op]);
            }
            if (drive.full_after) {
                target.faults.fill_after(*drive.full_after);
            }
        } else if (drive.kind == DriveConfig::Kind::cdrom) {
            auto unit = std::make_unique<cdrom::CdUnit>(*clock_);
            const auto timing = cdrom::parse_timing(drive.speed);
            if (!timing) {
                error = std::string(1, dos::drive_letter(d)) + ": bad speed '" + drive.speed +
                        "' (use off, 4x or 4x/150ms)";
                return false;
            }
            unit->set_timing(*timing);
            // The plan is thrown away here; the check makes a bad setting stop the opening even
            // when the drive has no disc. open_disc() parses it again for each disc.
            if (!cdrom::parse_faults(drive.fault, error)) {
                error = std::string(1, dos::drive_letter(d)) + ": " + error;
                return false;
            }
            if (!drive.path.empty() && !std::filesystem::exists(drive.path)) {
                // A disc named but not there: the drive is empty, as with
                // the disc taken out.
                disc_warnings_.push_back(std::string(1, dos::drive_letter(d)) + ": no disc image " +
                                         drive.path.string() + "; the drive is empty");
            } else if (!drive.path.empty()) {
                auto media = open_disc(drive.path, drive, dos::drive_letter(d), *clock_, error);
                if (!media) {
                    return false;
                }
                unit->insert(std::move(media));
            }
            target.kind = dos::Drive::Kind::cdrom;
            target.unit = unit.get();
            // The subunit is the unit's place in units_, taken before the push: with CD drives D:
            // and E:, drive 3 gets 0 and drive 4 gets 1. add_unit() must be called in this same
            // order. The raw pointer in target stays good when units_ grows, since only the owning
            // pointers move.
            subunit_of_drive_[static_cast<uint8_t>(d)] = static_cast<uint8_t>(units_.size());
            cd_device_.add_unit(*unit);
            units_.push_back(std::move(unit));
        }
    }
    return true;
}

void Machine::register_driver(std::string name, DriverFactory factory) {
    // Registering a name again, in whatever case, replaces the earlier factory.
    factories_[base::lower(name)] = std::move(factory);
}

void Machine::boot() {
    MachineGuard guard(lock_);
    // The old drivers go first, while the parts they were given references to still exist. On the
    // first boot there are none, and dos_ is still null.
    resident_.clear();
    if (dos_) {
        dos_->close_all();
    }
    boot_messages_.clear();
    // Without this each reboot would add another set of the hooks below.
    interrupts_.clear();
    memory_ = std::make_unique<machine::Memory>();
    dos_memory_ = std::make_unique<machine::DosMemory>(layout::kArenaStart, layout::kArenaEnd);
    chain_ =
        std::make_unique<machine::DeviceChain>(*memory_, layout::kDosSegment, layout::kNulOffset);
    con_ = std::make_unique<ConDevice>();
    chain_->append(*con_, layout::kConSegment, machine::kCharacterDevice | 0x0013, "CON");

    const std::string cd_name = setting("cdrom_device", "MSCD001");
    chain_->append(cd_device_, layout::kCdDeviceSegment, machine::kCharacterDevice | 0x4800,
                   cd_name);
    mscdex_ =
        std::make_unique<cdrom::CdromExtensions>(*memory_, *chain_, layout::kMscdexScratchSegment);
    for (const auto& [drive, subunit] : subunit_of_drive_) {
        mscdex_->add_drive({drive, subunit, layout::kCdDeviceSegment, 0});
    }
    dos_ =
        std::make_unique<dos::DosServices>(*memory_, drives_, *mscdex_, layout::kDosBufferSegment);

    interrupts_.hook(0x2F,
                     [this](machine::Registers& regs) { return mscdex_->handle_int2f(regs); });
    interrupts_.hook(0x21, [this](machine::Registers& regs) {
        // A running program's DOS calls act on its own drive and directories.
        const ProgramContext& program = current_program();
        // No running program, one of another machine, or one without a process: all three fall
        // back to the prompt's own process.
        dos::Process& process =
            program.machine == this && program.process != nullptr ? *program.process : shell_;
        return dos_->handle_int21(process, regs);
    });
    interrupts_.hook(0x21, [](machine::Registers& regs) {
        // Answers AH = 0x52 alone, with ES:BX = 0070:0026. The chain's NUL header lies 0x22
        // further on, at offset 0x48, where chain_ was built above.
        if (regs.ah() != 0x52) {
            return false;
        }
        regs.es = layout::kDosSegment;
        regs.set_bx(layout::kListOfListsOffset);
        return true;
    });

    // Reset before the drivers load, since a DOS call made by one of them can land on shell_.
    // Drive 0 (A:) is the fallback when the default drive does not exist.
    shell_ = dos::Process{};
    if (!drives_.valid(shell_.current_drive)) {
        shell_.current_drive = 0;
    }
    load_drivers();
}

void Machine::load_drivers() {
    if (!drives_.is_fixed(2)) {
        boot_messages_.push_back("No drive C:, no CONFIG.SYS");
        return;
    }
    bool found = false;
    const auto text = read_config_sys(drives_[2].root, found);
    // The order of the two tests matters: text is empty in both cases, and only found separates a
    // missing file from an unreadable one.
    if (!found) {
        boot_messages_.push_back("No CONFIG.SYS on drive C:");
        return;
    }
    if (!text) {
        boot_messages_.push_back("CONFIG.SYS: cannot be read");
        return;
    }
    // The context holds a view of the name: it must outlive the loop.
    const std::string cd_name = setting("cdrom_device", "MSCD001");
    BootContext context{*memory_, *dos_memory_, *chain_,          interrupts_,
                        *clock_,  *mscdex_,     cd_device_,       cd_name,
                        drives_,  *dos_,        config_.settings, boot_messages_};
    for (const DeviceLine& line : device_lines(*text)) {
        const auto factory = factories_.find(line.file_name);
        if (factory == factories_.end()) {
            boot_messages_.push_back("CONFIG.SYS line " + std::to_string(line.line_number) + ": " +
                                     line.path + " is not a driver of this machine, skipped");
            continue;
        }
        // A factory may return null; then nothing stays resident and the next line is still tried.
        if (auto driver = factory->second(context, line.file_name, line.options)) {
            resident_.push_back(std::move(driver));
        }
    }
}

bool Machine::insert(uint8_t drive, const std::filesystem::path& image, std::string& error) {
    MachineGuard guard(lock_);
    if (!drives_.is_cdrom(drive)) {
        error = std::string(1, dos::drive_letter(drive)) + ": is not a CD-ROM drive";
        return false;
    }
    const auto path = image.is_absolute() ? image : config_.folder / image;
    // The new image is opened completely before the unit is touched, so a failure leaves the
    // present disc in place. The drive's fault setting applies to the new disc too, and config_ is
    // not changed.
    auto media = open_disc(path, config_.drives[drive], dos::drive_letter(drive), *clock_, error);
    if (!media) {
        return false;
    }
    drives_[drive].unit->insert(std::move(media));
    return true;
}

bool Machine::eject(uint8_t drive, std::string& error) {
    MachineGuard guard(lock_);
    if (!drives_.is_cdrom(drive)) {
        error = std::string(1, dos::drive_letter(drive)) + ": is not a CD-ROM drive";
        return false;
    }
    drives_[drive].unit->eject();
    return true;
}

void Machine::interrupt(uint8_t vector, machine::Registers& regs) {
    // Held for the whole call; boot() takes it too, so handlers do not run against parts that are
    // being replaced.
    MachineGuard guard(lock_);
    interrupts_.call(vector, regs);
}

}  // namespace pcsys
