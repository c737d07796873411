// Console commands about drives, discs and files.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "pc/console.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/system/text.h"
#include "seeklog/disc_signature.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

Result fail(std::string text) {
    return CommandError{std::move(text)};
}

std::string dos_error_text(uint16_t error) {
    switch (error) {
        case dos::kErrorFileNotFound:
            return "file not found";
        case dos::kErrorPathNotFound:
            return "path not found";
        case dos::kErrorAccessDenied:
            return "access denied";
        case dos::kErrorInvalidDrive:
            return "no such drive";
        case dos::kErrorNoMoreFiles:
            return "no files found";
        case dos::kErrorNotReady:
            return "no disc in the drive";
        case dos::kErrorReadFault:
            return "read fault";
        case dos::kErrorWriteFault:
            return "write fault";
        case dos::kErrorDiskFull:
            return "disk full";
        default:
            return "DOS error " + std::to_string(error);
    }
}

std::string drive_name(uint8_t drive) {
    return std::string(1, dos::drive_letter(drive)) + ":";
}

// The drive a DOS path names, or the shell's current drive.
uint8_t drive_of(pcsys::Machine& machine, std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        if (auto drive = parse_drive(path.substr(0, 2))) {
            return *drive;
        }
    }
    return machine.shell().current_drive;
}

Result insert(Console& console, const Args& args) {
    if (args.size() != 2) {
        return fail("usage: insert D: FILE.iso");
    }
    const auto drive = parse_drive(args[0]);
    if (!drive) {
        return fail("'" + args[0] + "' is not a drive");
    }
    std::string error;
    if (!console.machine().insert(*drive, args[1], error)) {
        return fail(error);
    }
    console.out() << drive_name(*drive) << " now holds " << args[1] << "\n";
    return {};
}

Result eject(Console& console, const Args& args) {
    if (args.size() != 1) {
        return fail("usage: eject D:");
    }
    const auto drive = parse_drive(args[0]);
    if (!drive) {
        return fail("'" + args[0] + "' is not a drive");
    }
    std::string error;
    if (!console.machine().eject(*drive, error)) {
        return fail(error);
    }
    console.out() << drive_name(*drive) << " is empty\n";
    return {};
}

std::string volume_label(pcsys::Machine& machine, uint8_t drive) {
    dos::FindData found;
    const std::string pattern = drive_name(drive) + "\\*.*";
    if (machine.dos().find_first(machine.shell(), pattern, dos::kVolumeLabel, found) == 0 &&
        (found.attributes & dos::kVolumeLabel) != 0) {
        return found.name;
    }
    return {};
}

// The cache's tag for the disc, found as the tools find it: the disc's
// signature, looked for among those the driver keeps under each tag. The
// disc is read directly, so that looking changes nothing in the cache.
std::optional<uint8_t> disc_tag(pcsys::Machine& machine, cdrom::Media& media) {
    const cachedriver::Cache* cache = cachedriver::find_cache(machine.mscdex(), machine.chain());
    std::array<uint8_t, seeklog::kSectorBytes> sector{};
    if (cache == nullptr ||
        media.read(seeklog::kSignatureSector, sector) != cdrom::ReadStatus::ok) {
        return std::nullopt;
    }
    return cache->tag_of(seeklog::disc_signature(sector), media.sector_count());
}

Result drives(Console& console, const Args&) {
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    for (int d = 0; d < dos::kDriveCount; ++d) {
        const dos::Drive& drive = machine.drives()[d];
        auto& out = console.out();
        if (drive.kind == dos::Drive::Kind::fixed) {
            out << drive_name(static_cast<uint8_t>(d)) << "  fixed   "
                << drive.root.filename().string();
            dos::FreeSpace space;
            if (machine.dos().free_space(machine.shell(), static_cast<uint8_t>(d + 1), space) ==
                0) {
                const uint64_t bytes = uint64_t{space.available_clusters} *
                                       space.sectors_per_cluster * space.bytes_per_sector;
                out << "  " << bytes << " bytes free";
                if (drive.free_bytes) {
                    out << " (set)";
                }
            }
            if (drive.faults.any()) {
                out << "  faults: " << drive.faults.describe();
            }
            out << "\n";
        } else if (drive.kind == dos::Drive::Kind::cdrom) {
            out << drive_name(static_cast<uint8_t>(d)) << "  CD-ROM  ";
            const auto* entry = machine.mscdex().find(static_cast<uint8_t>(d));
            if (entry != nullptr) {
                const uint32_t header =
                    machine::linear(entry->header_segment, entry->header_offset);
                out << machine::read_device_name(machine.memory(), header) << " unit "
                    << int{entry->subunit};
                if (entry->header_segment != pcsys::layout::kCdDeviceSegment) {
                    out << " (through the device at " << std::hex << std::uppercase
                        << std::setfill('0') << std::setw(4) << entry->header_segment << ":"
                        << std::setw(4) << entry->header_offset << std::dec << std::setfill(' ')
                        << ")";
                }
            }
            if (cdrom::Media* media = drive.unit->media()) {
                out << "  disc " << std::filesystem::path(media->description()).filename().string()
                    << ", " << media->sector_count() << " sectors";
                const std::string label = volume_label(machine, static_cast<uint8_t>(d));
                if (!label.empty()) {
                    out << ", label " << label;
                }
                if (const auto tag = disc_tag(machine, *media)) {
                    out << ", disc tag " << int{*tag};
                }
            } else {
                out << "  no disc";
            }
            out << "\n";
        }
    }
    return {};
}

std::string dos_date(uint16_t date, uint16_t time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %2d:%02d", (date >> 5) & 15, date & 31,
                  ((date >> 9) + 80) % 100, time >> 11, (time >> 5) & 63);
    return text;
}

Result dir(Console& console, const Args& args) {
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    std::string path = args.empty() ? "" : args[0];
    if (args.size() > 1) {
        return fail("usage: dir [D:\\PATH]");
    }
    const uint8_t drive = drive_of(machine, path);
    if (path.find_first_of("*?") == std::string::npos) {
        uint8_t attributes = 0;
        const bool is_root = path.empty() || path.back() == '\\' || path.back() == '/' ||
                             (path.size() == 2 && path[1] == ':');
        if (is_root || (machine.dos().get_attributes(machine.shell(), path, attributes) == 0 &&
                        (attributes & dos::kDirectory) != 0)) {
            if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
                path += '\\';
            }
            path += "*.*";
        }
    }
    dos::FindData found;
    uint16_t error = machine.dos().find_first(machine.shell(), path,
                                              dos::kHidden | dos::kSystem | dos::kDirectory, found);
    if (error == dos::kErrorNotReady || error == dos::kErrorInvalidDrive ||
        error == dos::kErrorPathNotFound) {
        return fail(dos_error_text(error));
    }
    auto& out = console.out();
    const std::string label = volume_label(machine, drive);
    out << " Volume in drive " << dos::drive_letter(drive)
        << (label.empty() ? " has no label" : " is " + label) << "\n\n";
    int files = 0;
    uint64_t bytes = 0;
    while (error == 0) {
        if ((found.attributes & dos::kVolumeLabel) == 0) {
            std::string name = found.name;
            std::string extension;
            const auto dot = name.find('.');
            if (dot != std::string::npos && name != "." && name != "..") {
                extension = name.substr(dot + 1);
                name.resize(dot);
            }
            char line[96];
            if ((found.attributes & dos::kDirectory) != 0) {
                std::snprintf(line, sizeof line, "%-8s %-3s <DIR>      %s\n", name.c_str(),
                              extension.c_str(), dos_date(found.date, found.time).c_str());
            } else {
                std::snprintf(line, sizeof line, "%-8s %-3s %10u %s\n", name.c_str(),
                              extension.c_str(), found.size,
                              dos_date(found.date, found.time).c_str());
                ++files;
                bytes += found.size;
            }
            out << line;
        }
        error = machine.dos().find_next(found);
    }
    out << std::setw(9) << files << " file(s) " << std::setw(12) << bytes << " bytes\n";
    return {};
}

// Reads a whole file through DOS; `sink` gets each chunk.
Result read_file(pcsys::Machine& machine, const std::string& path,
                 const std::function<void(std::span<const uint8_t>)>& sink, uint64_t& total) {
    uint16_t handle = 0;
    const uint16_t error = machine.dos().open(machine.shell(), path, dos::kOpenRead, handle);
    if (error != 0) {
        return fail(path + ": " + dos_error_text(error));
    }
    std::vector<uint8_t> buffer(32768);
    total = 0;
    for (;;) {
        uint32_t got = 0;
        const uint16_t read_error = machine.dos().read(handle, buffer, got);
        if (read_error != 0) {
            machine.dos().close(handle);
            return fail(path + ": " + dos_error_text(read_error));
        }
        if (got == 0) {
            break;
        }
        total += got;
        sink(std::span<const uint8_t>(buffer.data(), got));
    }
    machine.dos().close(handle);
    return {};
}

Result type(Console& console, const Args& args) {
    if (console.windows() != nullptr) {
        return type_keys(console, args);
    }
    if (args.size() != 1) {
        return fail("usage: type D:\\FILE");
    }
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    uint64_t total = 0;
    auto& out = console.out();
    // As DOS's TYPE: Ctrl-Z ends the text, whatever follows it.
    bool ended = false;
    auto result = read_file(
        machine, args[0],
        [&](std::span<const uint8_t> chunk) {
            if (ended) {
                return;
            }
            const auto end = std::find(chunk.begin(), chunk.end(), uint8_t{0x1A});
            ended = end != chunk.end();
            out.write(reinterpret_cast<const char*>(chunk.data()),
                      static_cast<std::streamsize>(end - chunk.begin()));
        },
        total);
    return result;
}

// Sectors through 1508h, into a DOS memory buffer, as an application reads.
Result read_sectors(Console& console, uint8_t drive, uint32_t first, uint32_t count) {
    auto& machine = console.machine();
    constexpr uint16_t kChunk = 16;
    const auto segment = machine.dos_memory().allocate(kChunk * cdrom::kSectorSize / 16);
    if (!segment) {
        return fail("no DOS memory for the read buffer");
    }
    const uint32_t start_ms = machine.clock().now_ms();
    const auto wall_start = std::chrono::steady_clock::now();
    uint32_t done = 0;
    uint16_t error = 0;
    while (done < count && error == 0) {
        const auto n = static_cast<uint16_t>(std::min<uint32_t>(kChunk, count - done));
        error =
            machine.mscdex().absolute_read(drive, first + done, n, machine::linear(*segment, 0));
        if (error == 0) {
            done += n;
        }
    }
    machine.dos_memory().free(*segment);
    const auto wall_us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - wall_start)
                             .count();
    if (done == 0 && error != 0) {
        return fail("read stopped at sector " + std::to_string(first) + ": " +
                    (error == cdrom::kErrorNotReady ? std::string("no disc in the drive")
                                                    : "error " + std::to_string(error)));
    }
    console.out() << "read " << done << " sectors from " << drive_name(drive) << " at " << first
                  << " (machine time " << machine.clock().now_ms() - start_ms << " ms, host "
                  << wall_us << " us)\n";
    if (error != 0) {
        return fail("read stopped at sector " + std::to_string(first + done) + ": " +
                    (error == cdrom::kErrorNotReady ? std::string("no disc in the drive")
                                                    : "error " + std::to_string(error)));
    }
    return {};
}

Result read(Console& console, const Args& args) {
    if (args.size() < 2 || args.size() > 3) {
        return fail("usage: read D: FILE | read D: SECTOR COUNT");
    }
    const auto drive = parse_drive(args[0]);
    if (!drive) {
        return fail("'" + args[0] + "' is not a drive");
    }
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    if (!machine.drives().is_cdrom(*drive)) {
        return fail(drive_name(*drive) + " is not a CD-ROM drive");
    }
    if (const auto sector = parse_number(args[1])) {
        const auto count = args.size() == 3 ? parse_number(args[2]) : std::optional<uint32_t>(1);
        if (!count) {
            return fail("'" + args[2] + "' is not a sector count");
        }
        return read_sectors(console, *drive, *sector, *count);
    }
    if (args.size() == 3) {
        return fail("usage: read D: FILE (a file is read whole)");
    }
    std::string path = args[1];
    if (path.size() < 2 || path[1] != ':') {
        path = drive_name(*drive) + (path.front() == '\\' ? "" : "\\") + path;
    }
    uint64_t total = 0;
    const uint32_t start_ms = machine.clock().now_ms();
    if (auto error = read_file(
            machine, path, [](std::span<const uint8_t>) {}, total)) {
        return error;
    }
    console.out() << "read " << path << ": " << total << " bytes (machine time "
                  << machine.clock().now_ms() - start_ms << " ms)\n";
    return {};
}

Result change_directory(Console& console, const Args& args) {
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    if (args.empty()) {
        console.out() << console.prompt().substr(0, console.prompt().size() - 1) << "\n";
        return {};
    }
    if (args.size() != 1) {
        return fail("usage: cd D:\\PATH or cd D:");
    }
    const std::string& path = args[0];
    if (path.size() == 2 && path[1] == ':') {
        const auto drive = parse_drive(path);
        if (!drive || machine.dos().set_current_drive(machine.shell(), *drive) != 0 ||
            machine.shell().current_drive != *drive) {
            return fail("no drive " + path);
        }
        return {};
    }
    if (const uint16_t error = machine.dos().change_directory(machine.shell(), path)) {
        return fail(path + ": " + dos_error_text(error));
    }
    return {};
}

// fault C: [OP N [error CODE] | full BYTES | off]
Result fault(Console& console, const Args& args) {
    constexpr const char* kUsage =
        "usage: fault C: [open|read|write|rename|delete N [error CODE] | full BYTES | off]";
    if (args.empty() || args.size() > 5) {
        return fail(kUsage);
    }
    const auto drive = parse_drive(args[0]);
    if (!drive) {
        return fail("'" + args[0] + "' is not a drive");
    }
    auto& machine = console.machine();
    std::lock_guard guard(machine.lock());
    if (!machine.drives().is_fixed(*drive)) {
        return fail(drive_name(*drive) + " is not a fixed drive");
    }
    dos::DriveFaults& faults = machine.drives()[*drive].faults;
    if (args.size() == 2 && args[1] == "off") {
        faults.clear();
    } else if (args.size() == 3 && args[1] == "full") {
        const auto bytes = parse_number(args[2]);
        if (!bytes) {
            return fail("'" + args[2] + "' is not a number of bytes");
        }
        faults.fill_after(*bytes);
    } else if (args.size() == 3 || args.size() == 5) {
        const auto op = dos::parse_fault_op(args[1]);
        const auto nth = parse_number(args[2]);
        if (!op || !nth) {
            return fail(kUsage);
        }
        std::optional<uint32_t> code = 0;
        if (args.size() == 5) {
            code = args[3] == "error" ? parse_number(args[4]) : std::nullopt;
            if (!code || *code == 0 || *code > 0xFF) {
                return fail("'" + args[4] + "' is not a DOS error code (1 to 255)");
            }
        }
        faults.fail(*op, *nth, static_cast<uint16_t>(*code));
    } else if (args.size() != 1) {
        return fail(kUsage);
    }
    console.out() << drive_name(*drive) << " faults: " << faults.describe() << "\n";
    return {};
}

}  // namespace

std::vector<Command> drive_commands() {
    return {
        {"drives", "drives", "list the drives, their discs and free space", drives},
        {"insert", "insert D: FILE.iso", "put a disc image into a CD-ROM drive", insert},
        {"eject", "eject D:", "take the disc out of a CD-ROM drive", eject},
        {"dir", "dir [D:\\PATH]", "list a directory as DOS does", dir},
        {"type", "type D:\\FILE | TEXT",
         "print a file; once Windows runs, type TEXT on the keyboard", type},
        {"cd", "cd [D: | D:\\PATH]", "change the DOS prompt's drive or directory",
         change_directory},
        {"read", "read D: FILE | SECTOR COUNT",
         "read a file or sectors through the CD-ROM extensions, as an application does", read},
        {"fault", "fault C: [OP N [error CODE] | full BYTES | off]",
         "make the N-th open, read, write, rename or delete on a fixed drive fail, or the "
         "drive full after BYTES more",
         fault},
    };
}

}  // namespace pc
