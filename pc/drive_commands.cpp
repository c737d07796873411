// Console commands about drives, discs and files.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "pc/console.h"
#include "platform/base/text.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/system/dos_prompt.h"
#include "seeklog/disc_signature.h"

namespace pc {

namespace {

using Result = std::optional<CommandError>;

// Makes the failing Result that the handlers return; an empty Result, written as {}, means the
// command succeeded.
Result fail(std::string text) {
    return CommandError{std::move(text)};
}

using pcsys::dos_error_text;

// Drives are numbered from 0 for A:, so 3 gives "D:".
std::string drive_name(uint8_t drive) {
    return std::string(1, dos::drive_letter(drive)) + ":";
}

// The words in args start after the command's own name, so args[0] is the drive. The machine fills
// in the error text when it refuses the image, and that text goes to the user unchanged.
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
    return pcsys::volume_label(machine, machine.shell(), drive);
}

// The cache's tag for the disc, found as the tools find it: the disc's
// signature, looked for among those the driver keeps under each tag. The
// disc is read directly, so that looking changes nothing in the cache.
std::optional<uint8_t> disc_tag(pcsys::Machine& machine, cdrom::Media& media) {
    // The pointer is null when no cache driver is loaded. It is tested before the read below, so
    // the disc is not touched in that case; a sector that cannot be read gives no tag either.
    const cachedriver::Cache* cache = cachedriver::find_cache(machine.mscdex(), machine.chain());
    std::array<uint8_t, seeklog::kSectorBytes> sector{};
    if (cache == nullptr ||
        media.read(seeklog::kSignatureSector, sector) != cdrom::ReadStatus::ok) {
        return std::nullopt;
    }
    // The signature alone does not decide: the disc's sector count goes into the lookup with it.
    return cache->tag_of(seeklog::disc_signature(sector), media.sector_count());
}

// Walks all drive numbers with the machine locked, so that the discs, faults and device entries
// shown belong to one moment. A number that is neither a fixed nor a CD-ROM drive prints nothing.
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
            // This DOS call counts drives from 1 for A:, as 0 means the current drive, hence d +
            // 1. It returns 0 on success; on an error the free space is left out and the rest of
            // the line still prints.
            if (machine.dos().free_space(machine.shell(), static_cast<uint8_t>(d + 1), space) ==
                0) {
                // Widened before the first multiplication, so that the product is formed in 64
                // bits. 2000 clusters of 32 sectors of 512 bytes give 32768000 bytes.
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
            // The extensions' own table says which device serves the drive. Without an entry the
            // device is left out, but the disc below is still listed, as it comes from the drive
            // unit.
            const auto* entry = machine.mscdex().find(static_cast<uint8_t>(d));
            if (entry != nullptr) {
                const uint32_t header =
                    machine::linear(entry->header_segment, entry->header_offset);
                out << machine::read_device_name(machine.memory(), header) << " unit "
                    << int{entry->subunit};
                // An entry that points at another segment than the machine's own CD device means
                // that a different device header receives the drive's requests; its address is
                // shown to tell which.
                if (entry->header_segment != pcsys::layout::kCdDeviceSegment) {
                    // Prints four-digit hex, such as 0C80:0000. The base and the fill character
                    // stick to the stream, so both are put back before the decimal sector count;
                    // setw lasts for one value and is given twice.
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
                    // The tag is a uint8_t, which a stream would print as a character: 65 would
                    // come out as "A".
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

// What the console prints, as it comes.
pcsys::OutputSink sink_of(Console& console) {
    // The sink holds a reference to the console's stream, so it must not be kept longer than that
    // stream lives.
    return [&out = console.out()](std::string_view text) { out << text; };
}

// Turns a prompt command's optional error text into a Result: no text is success.
Result outcome(const pcsys::PromptError& error) {
    if (error) {
        return fail(*error);
    }
    return {};
}

Result dir(Console& console, const Args& args) {
    if (args.size() > 1) {
        return fail("usage: dir [D:\\PATH]");
    }
    auto& machine = console.machine();
    return outcome(pcsys::dir_command(machine, machine.shell(), args.empty() ? "" : args[0],
                                      sink_of(console)));
}

Result type(Console& console, const Args& args) {
    // Tested before the words are counted, because text for the keyboard may have several words
    // while a file name must be one.
    if (console.windows() != nullptr) {
        return type_keys(console, args);
    }
    if (args.size() != 1) {
        return fail("usage: type D:\\FILE");
    }
    auto& machine = console.machine();
    return outcome(pcsys::type_command(machine, machine.shell(), args[0], sink_of(console)));
}

// Sectors through 1508h, into a DOS memory buffer, as an application reads.
Result read_sectors(Console& console, uint8_t drive, uint32_t first, uint32_t count) {
    auto& machine = console.machine();
    constexpr uint16_t kChunk = 16;
    // DOS memory is given out in paragraphs of 16 bytes: 16 sectors of 2048 bytes are 32768 bytes,
    // or 2048 paragraphs. The buffer must be freed before this function returns.
    const auto segment = machine.dos_memory().allocate(kChunk * cdrom::kSectorSize / 16);
    if (!segment) {
        return fail("no DOS memory for the read buffer");
    }
    // Two clocks are kept: the machine's, for the time the emulated read took, and the host's, for
    // the real time spent on it.
    const uint32_t start_ms = machine.clock().now_ms();
    const auto wall_start = std::chrono::steady_clock::now();
    uint32_t done = 0;
    uint16_t error = 0;
    while (done < count && error == 0) {
        // The last request is cut to what is left: 40 sectors are read as 16, 16 and 8. A count of
        // 0 makes no request and is reported as 0 sectors read.
        const auto n = static_cast<uint16_t>(std::min<uint32_t>(kChunk, count - done));
        // Each request overwrites the same buffer, as nothing here looks at the data.
        error =
            machine.mscdex().absolute_read(drive, first + done, n, machine::linear(*segment, 0));
        if (error == 0) {
            // Only requests that succeed whole are counted. After an error, first + done is
            // therefore the start of the failing request, and the bad sector may be up to 15
            // further on.
            done += n;
        }
        // Asked after the request, so at least one is made even when a stop is already wanted. A
        // stop that comes with the last request changes nothing, as done then equals count.
        if (console.stopping()) {
            break;
        }
    }
    // Freed ahead of the result checks, so that the error returns below do not leak DOS memory.
    machine.dos_memory().free(*segment);
    const auto wall_us = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - wall_start)
                             .count();
    // When nothing at all was read there are no figures to give. A read that fails later first
    // prints what it managed and then returns its error.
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
    // With no error left to explain it, a short count can only come from the stop check in the
    // loop.
    if (done < count) {
        return fail("read stopped at sector " + std::to_string(first + done) + ": stopped");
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
    // Held for the whole command, and so for read_sectors too, which takes no lock itself.
    std::lock_guard guard(machine.lock());
    if (!machine.drives().is_cdrom(*drive)) {
        return fail(drive_name(*drive) + " is not a CD-ROM drive");
    }
    // The second word decides the form: if it parses as a number it is a sector, and otherwise a
    // file name.
    if (const auto sector = parse_number(args[1])) {
        // A missing count means one sector. An empty count can thus only come from a third word
        // that did not parse, so args[2] exists for the message.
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
    // Puts the drive in front of a path that has none: DATA\A.DAT becomes D:\DATA\A.DAT, and
    // \DATA\A.DAT gets only the D:. A path that names a drive keeps it.
    if (path.size() < 2 || path[1] != ':') {
        path = drive_name(*drive) + (path.front() == '\\' ? "" : "\\") + path;
    }
    // Filled in by the read below, whose data callback drops the bytes.
    uint64_t total = 0;
    const uint32_t start_ms = machine.clock().now_ms();
    // A slow drive reads a large file for long: a stop signal ends it.
    if (auto error = outcome(pcsys::read_dos_file(
            machine, machine.shell(), path, [](std::span<const uint8_t>) {}, total,
            [&console] { return console.stopping(); }))) {
        return error;
    }
    console.out() << "read " << path << ": " << total << " bytes (machine time "
                  << machine.clock().now_ms() - start_ms << " ms)\n";
    return {};
}

Result change_directory(Console& console, const Args& args) {
    if (args.size() > 1) {
        return fail("usage: cd D:\\PATH or cd D:");
    }
    auto& machine = console.machine();
    return outcome(
        pcsys::cd_command(machine, machine.shell(), args.empty() ? "" : args[0], sink_of(console)));
}

// fault C: [OP N [error CODE] | full BYTES | off]
Result fault(Console& console, const Args& args) {
    constexpr const char* kUsage =
        "usage: fault C: [open|read|write|rename|delete N [error CODE] | full BYTES | off]";
    // Four words pass this test but match none of the forms below, so they end at the last usage
    // message.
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
    // A reference to the drive's live settings: a change counts from the next file operation on,
    // which is why the lock is held.
    dos::DriveFaults& faults = machine.drives()[*drive].faults;
    // The number of words picks the form: one shows the faults, two is "off", three is "full
    // BYTES" or "OP N", five adds "error CODE". "full" has to be tested before the operations,
    // which it shares its length with.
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
        // 0 stands for no code given, which is why a typed 0 is refused below.
        std::optional<uint32_t> code = 0;
        if (args.size() == 5) {
            code = args[3] == "error" ? parse_number(args[4]) : std::nullopt;
            // The order matters: the code may be empty and must be tested before it is
            // dereferenced. The upper limit of 255 also makes the cast to 16 bits below lossless.
            if (!code || *code == 0 || *code > 0xFF) {
                return fail("'" + args[4] + "' is not a DOS error code (1 to 255)");
            }
        }
        faults.fail(*op, *nth, static_cast<uint16_t>(*code));
    } else if (args.size() != 1) {
        return fail(kUsage);
    }
    // Every accepted form ends here, so a change is answered with the faults as they now stand.
    console.out() << drive_name(*drive) << " faults: " << faults.describe() << "\n";
    return {};
}

}  // namespace

// The handlers are local to this file and reach the console only through this table; a new one
// needs an entry here. The usage texts are written again inside the handlers, so change both
// together.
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
