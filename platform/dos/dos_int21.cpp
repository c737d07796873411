// INT 21h at register level: names and buffers in real-mode memory, results
// in registers, carry and an error code in AX on failure.

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "platform/dos/dos_names.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/dos_services_impl.h"

namespace dos {

namespace {

// DOS reads at most this much of a path, the terminating zero included.
constexpr uint32_t kMaxPath = 128;
constexpr uint32_t kDirectoryBuffer = 64;

// Searches kept for function 4Fh; the oldest go first (programs never say
// when they are done with one).
constexpr size_t kKeptSearches = 128;

// The DTA as find-first leaves it: our search id in the reserved part, then
// the entry.
namespace dta {
constexpr uint32_t kDrive = 0x00;
constexpr uint32_t kPattern = 0x01;  // 11 bytes, directory form
constexpr uint32_t kMask = 0x0C;
constexpr uint32_t kSearchId = 0x0D;
constexpr uint32_t kAttributes = 0x15;
constexpr uint32_t kTime = 0x16;
constexpr uint32_t kDate = 0x18;
constexpr uint32_t kSize = 0x1A;
constexpr uint32_t kName = 0x1E;
constexpr uint32_t kNameLength = 13;
constexpr uint32_t kLength = 0x2B;
}  // namespace dta

bool read_name(const machine::Memory& memory, uint16_t segment, uint16_t offset, std::string& out) {
    out.clear();
    const uint32_t start = machine::linear(segment, offset);
    for (uint32_t i = 0; i < kMaxPath; ++i) {
        if (!memory.contains(start + i, 1)) {
            return false;
        }
        const char c = static_cast<char>(memory.read8(start + i));
        if (c == '\0') {
            return true;
        }
        out.push_back(c);
    }
    return false;
}

void finish(machine::Registers& regs, uint16_t error) {
    if (error != 0) {
        regs.fail(error);
    } else {
        regs.succeed();
    }
}

uint32_t dta_address(const Process& process) {
    return machine::linear(process.dta_segment, process.dta_offset);
}

void write_entry(machine::Memory& memory, uint32_t at, const FindData& data) {
    memory.write8(at + dta::kAttributes, data.attributes);
    memory.write16(at + dta::kTime, data.time);
    memory.write16(at + dta::kDate, data.date);
    memory.write32(at + dta::kSize, data.size);
    memory.fill(at + dta::kName, dta::kNameLength, 0);
    const std::string_view name = std::string_view(data.name).substr(0, dta::kNameLength - 1);
    for (size_t i = 0; i < name.size(); ++i) {
        memory.write8(at + dta::kName + static_cast<uint32_t>(i), static_cast<uint8_t>(name[i]));
    }
}

// One INT 21h call: the services, the caller's process and registers, and
// the state that searches keep between calls.
struct Call {
    DosServices& dos;
    Process& process;
    machine::Registers& regs;
    machine::Memory& memory;
    std::map<uint32_t, FindData>& searches;
    uint32_t& next_search;
    std::string name;

    // Functions that take a name at DS:DX read it first; a name that does
    // not end within DOS's limit names nothing.
    bool name_at_dx() {
        if (!read_name(memory, regs.ds, regs.dx(), name)) {
            regs.fail(kErrorPathNotFound);
            return false;
        }
        return true;
    }
    // Handles 0 to 4 are the standard devices, which are not ours.
    [[nodiscard]] bool file_handle() const { return regs.bx() >= kFirstFileHandle; }
};

// A function of INT 21h; false leaves the call to whoever comes next.
using Function = bool (*)(Call& call);

bool disk_reset(Call& c) {
    c.dos.disk_reset();
    return true;
}

bool select_drive(Call& c) {
    (void)c.dos.set_current_drive(c.process, c.regs.dl());
    c.regs.set_al(static_cast<uint8_t>(kDriveCount));
    return true;
}

bool current_drive(Call& c) {
    c.regs.set_al(c.process.current_drive);
    return true;
}

bool set_dta(Call& c) {
    c.process.dta_segment = c.regs.ds;
    c.process.dta_offset = c.regs.dx();
    return true;
}

bool get_dta(Call& c) {
    c.regs.es = c.process.dta_segment;
    c.regs.set_bx(c.process.dta_offset);
    return true;
}

bool free_space(Call& c) {
    FreeSpace space;
    if (c.dos.free_space(c.process, c.regs.dl(), space) != 0) {
        c.regs.set_ax(0xFFFF);
        return true;
    }
    c.regs.set_ax(space.sectors_per_cluster);
    c.regs.set_bx(space.available_clusters);
    c.regs.set_cx(space.bytes_per_sector);
    c.regs.set_dx(space.total_clusters);
    return true;
}

bool make_directory(Call& c) {
    if (c.name_at_dx()) {
        finish(c.regs, c.dos.make_directory(c.process, c.name));
    }
    return true;
}

bool remove_directory(Call& c) {
    if (c.name_at_dx()) {
        finish(c.regs, c.dos.remove_directory(c.process, c.name));
    }
    return true;
}

bool change_directory(Call& c) {
    if (c.name_at_dx()) {
        finish(c.regs, c.dos.change_directory(c.process, c.name));
    }
    return true;
}

// Create (3Ch) and open (3Dh): the new handle in AX.
bool create_or_open(Call& c, bool create) {
    if (c.name_at_dx()) {
        uint16_t handle = 0;
        const uint16_t error = create ? c.dos.create(c.process, c.name, c.regs.cl(), handle)
                                      : c.dos.open(c.process, c.name, c.regs.al(), handle);
        finish(c.regs, error);
        if (error == 0) {
            c.regs.set_ax(handle);
        }
    }
    return true;
}

bool create(Call& c) {
    return create_or_open(c, true);
}

bool open(Call& c) {
    return create_or_open(c, false);
}

bool close(Call& c) {
    if (!c.file_handle()) {
        return false;
    }
    finish(c.regs, c.dos.close(c.regs.bx()));
    return true;
}

// Read (3Fh) and write (40h) of CX bytes at DS:DX; the count done in AX.
bool transfer(Call& c, bool reading) {
    if (!c.file_handle()) {
        return false;
    }
    const uint32_t buffer = machine::linear(c.regs.ds, c.regs.dx());
    if (!c.memory.contains(buffer, c.regs.cx())) {
        c.regs.fail(kErrorAccessDenied);
        return true;
    }
    const auto bytes = c.memory.view(buffer, c.regs.cx());
    uint32_t done = 0;
    const uint16_t error =
        reading ? c.dos.read(c.regs.bx(), bytes, done) : c.dos.write(c.regs.bx(), bytes, done);
    finish(c.regs, error);
    if (error == 0) {
        c.regs.set_ax(static_cast<uint16_t>(done));
    }
    return true;
}

bool read(Call& c) {
    return transfer(c, true);
}

bool write(Call& c) {
    return transfer(c, false);
}

bool remove(Call& c) {
    if (c.name_at_dx()) {
        finish(c.regs, c.dos.remove(c.process, c.name));
    }
    return true;
}

bool seek(Call& c) {
    if (!c.file_handle()) {
        return false;
    }
    if (c.regs.al() > 2) {
        c.regs.fail(kErrorInvalidFunction);
        return true;
    }
    const auto offset = static_cast<int32_t>(uint32_t{c.regs.cx()} << 16 | c.regs.dx());
    uint32_t position = 0;
    const uint16_t error =
        c.dos.seek(c.regs.bx(), static_cast<SeekOrigin>(c.regs.al()), offset, position);
    finish(c.regs, error);
    if (error == 0) {
        c.regs.set_dx(static_cast<uint16_t>(position >> 16));
        c.regs.set_ax(static_cast<uint16_t>(position));
    }
    return true;
}

bool attributes(Call& c) {
    if (c.regs.al() != 0) {
        return false;  // setting attributes is not ours to do
    }
    if (c.name_at_dx()) {
        uint8_t attributes = 0;
        const uint16_t error = c.dos.get_attributes(c.process, c.name, attributes);
        finish(c.regs, error);
        if (error == 0) {
            c.regs.set_cx(attributes);
        }
    }
    return true;
}

bool current_directory(Call& c) {
    const uint8_t drive =
        c.regs.dl() == 0 ? c.process.current_drive : static_cast<uint8_t>(c.regs.dl() - 1);
    std::string directory;
    const uint32_t buffer = machine::linear(c.regs.ds, c.regs.si());
    uint16_t error = c.dos.current_directory(c.process, drive, directory);
    if (error == 0 && !c.memory.contains(buffer, kDirectoryBuffer)) {
        error = kErrorAccessDenied;
    }
    finish(c.regs, error);
    if (error == 0) {
        c.memory.fill(buffer, kDirectoryBuffer, 0);
        directory.resize(std::min<size_t>(directory.size(), kDirectoryBuffer - 1));
        c.memory.write(buffer, std::span(reinterpret_cast<const uint8_t*>(directory.data()),
                                         directory.size()));
    }
    return true;
}

// Find first (4Eh) and find next (4Fh): the entry in the DTA, and the
// search kept by the id in its reserved part while entries are left.
bool find(Call& c, bool first) {
    machine::Memory& memory = c.memory;
    const uint32_t at = dta_address(c.process);
    if (!c.process.has_dta()) {
        c.regs.fail(kErrorInvalidFunction);
        return true;
    }
    if (!memory.contains(at, dta::kLength)) {
        c.regs.fail(kErrorAccessDenied);
        return true;
    }
    FindData data;
    uint32_t id = 0;
    uint16_t error = 0;
    if (first) {
        if (!c.name_at_dx()) {
            return true;
        }
        const std::string& name = c.name;
        error = c.dos.find_first(c.process, name, c.regs.cl(), data);
        if (error == 0) {
            id = c.next_search++;
            memory.fill(at, dta::kAttributes, 0);
            const bool lettered = name.size() >= 2 && name[1] == ':';
            const uint8_t drive =
                lettered ? static_cast<uint8_t>((name[0] & ~0x20) - 'A') : c.process.current_drive;
            memory.write8(at + dta::kDrive, static_cast<uint8_t>(drive + 1));
            const std::string_view base =
                std::string_view(name).substr(name.find_last_of("\\/:") + 1);
            const FcbName pattern = fcb_form(base);
            for (size_t i = 0; i < pattern.size(); ++i) {
                memory.write8(at + dta::kPattern + static_cast<uint32_t>(i),
                              static_cast<uint8_t>(pattern[i]));
            }
            memory.write8(at + dta::kMask, c.regs.cl());
            memory.write32(at + dta::kSearchId, id);
        }
    } else {
        id = memory.read32(at + dta::kSearchId);
        const auto search = c.searches.find(id);
        if (search == c.searches.end()) {
            error = kErrorNoMoreFiles;
        } else {
            data = std::move(search->second);
            c.searches.erase(search);
            error = c.dos.find_next(data);
        }
    }
    finish(c.regs, error);
    if (error != 0) {
        return true;
    }
    write_entry(memory, at, data);
    if (!data.pending.empty()) {
        c.searches[id] = std::move(data);
        while (c.searches.size() > kKeptSearches) {
            c.searches.erase(c.searches.begin());
        }
    }
    return true;
}

bool find_first(Call& c) {
    return find(c, true);
}

bool find_next(Call& c) {
    return find(c, false);
}

bool rename(Call& c) {
    if (!c.name_at_dx()) {
        return true;
    }
    std::string target;
    if (!read_name(c.memory, c.regs.es, c.regs.di(), target)) {
        c.regs.fail(kErrorPathNotFound);
        return true;
    }
    finish(c.regs, c.dos.rename(c.process, c.name, target));
    return true;
}

bool commit(Call& c) {
    if (!c.file_handle()) {
        return false;
    }
    finish(c.regs, c.dos.commit(c.regs.bx()));
    return true;
}

// The functions by AH; the rest are not ours.
constexpr std::array<Function, 256> kFunctions = [] {
    std::array<Function, 256> table{};
    table[0x0D] = disk_reset;
    table[0x0E] = select_drive;
    table[0x19] = current_drive;
    table[0x1A] = set_dta;
    table[0x2F] = get_dta;
    table[0x36] = free_space;
    table[0x39] = make_directory;
    table[0x3A] = remove_directory;
    table[0x3B] = change_directory;
    table[0x3C] = create;
    table[0x3D] = open;
    table[0x3E] = close;
    table[0x3F] = read;
    table[0x40] = write;
    table[0x41] = remove;
    table[0x42] = seek;
    table[0x43] = attributes;
    table[0x47] = current_directory;
    table[0x4E] = find_first;
    table[0x4F] = find_next;
    table[0x56] = rename;
    table[0x68] = commit;
    return table;
}();

}  // namespace

bool DosServices::handle_int21(Process& process, machine::Registers& regs) {
    const Function function = kFunctions[regs.ah()];
    if (function == nullptr) {
        return false;
    }
    Call call{*this, process, regs, impl_->memory, impl_->searches, impl_->next_search, {}};
    return function(call);
}

}  // namespace dos
