// INT 21h at register level: names and buffers in real-mode memory, results
// in registers, carry and an error code in AX on failure.

#include <algorithm>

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

}  // namespace

bool DosServices::handle_int21(Process& process, machine::Registers& regs) {
    machine::Memory& memory = impl_->memory;
    const uint8_t function = regs.ah();
    std::string name;
    // Functions that take a name at DS:DX read it first; a name that does
    // not end within DOS's limit names nothing.
    auto name_at_dx = [&]() {
        if (!read_name(memory, regs.ds, regs.dx(), name)) {
            regs.fail(kErrorPathNotFound);
            return false;
        }
        return true;
    };
    // Handles 0 to 4 are the standard devices, which are not ours.
    const bool file_handle = regs.bx() >= kFirstFileHandle;

    switch (function) {
        case 0x0D:
            disk_reset();
            return true;
        case 0x0E:
            (void)set_current_drive(process, regs.dl());
            regs.set_al(static_cast<uint8_t>(kDriveCount));
            return true;
        case 0x19:
            regs.set_al(process.current_drive);
            return true;
        case 0x1A:
            process.dta_segment = regs.ds;
            process.dta_offset = regs.dx();
            return true;
        case 0x2F:
            regs.es = process.dta_segment;
            regs.set_bx(process.dta_offset);
            return true;
        case 0x36: {
            FreeSpace space;
            if (free_space(process, regs.dl(), space) != 0) {
                regs.set_ax(0xFFFF);
                return true;
            }
            regs.set_ax(space.sectors_per_cluster);
            regs.set_bx(space.available_clusters);
            regs.set_cx(space.bytes_per_sector);
            regs.set_dx(space.total_clusters);
            return true;
        }
        case 0x39:
            if (name_at_dx()) {
                finish(regs, make_directory(process, name));
            }
            return true;
        case 0x3A:
            if (name_at_dx()) {
                finish(regs, remove_directory(process, name));
            }
            return true;
        case 0x3B:
            if (name_at_dx()) {
                finish(regs, change_directory(process, name));
            }
            return true;
        case 0x3C:
        case 0x3D:
            if (name_at_dx()) {
                uint16_t handle = 0;
                const uint16_t error = function == 0x3C ? create(process, name, regs.cl(), handle)
                                                        : open(process, name, regs.al(), handle);
                finish(regs, error);
                if (error == 0) {
                    regs.set_ax(handle);
                }
            }
            return true;
        case 0x3E:
            if (!file_handle) {
                return false;
            }
            finish(regs, close(regs.bx()));
            return true;
        case 0x3F:
        case 0x40: {
            if (!file_handle) {
                return false;
            }
            const uint32_t buffer = machine::linear(regs.ds, regs.dx());
            if (!memory.contains(buffer, regs.cx())) {
                regs.fail(kErrorAccessDenied);
                return true;
            }
            const auto bytes = memory.view(buffer, regs.cx());
            uint32_t done = 0;
            const uint16_t error =
                function == 0x3F ? read(regs.bx(), bytes, done) : write(regs.bx(), bytes, done);
            finish(regs, error);
            if (error == 0) {
                regs.set_ax(static_cast<uint16_t>(done));
            }
            return true;
        }
        case 0x41:
            if (name_at_dx()) {
                finish(regs, remove(process, name));
            }
            return true;
        case 0x42: {
            if (!file_handle) {
                return false;
            }
            if (regs.al() > 2) {
                regs.fail(kErrorInvalidFunction);
                return true;
            }
            const auto offset = static_cast<int32_t>(uint32_t{regs.cx()} << 16 | regs.dx());
            uint32_t position = 0;
            const uint16_t error =
                seek(regs.bx(), static_cast<SeekOrigin>(regs.al()), offset, position);
            finish(regs, error);
            if (error == 0) {
                regs.set_dx(static_cast<uint16_t>(position >> 16));
                regs.set_ax(static_cast<uint16_t>(position));
            }
            return true;
        }
        case 0x43: {
            if (regs.al() != 0) {
                return false;  // setting attributes is not ours to do
            }
            if (name_at_dx()) {
                uint8_t attributes = 0;
                const uint16_t error = get_attributes(process, name, attributes);
                finish(regs, error);
                if (error == 0) {
                    regs.set_cx(attributes);
                }
            }
            return true;
        }
        case 0x47: {
            const uint8_t drive =
                regs.dl() == 0 ? process.current_drive : static_cast<uint8_t>(regs.dl() - 1);
            std::string directory;
            const uint32_t buffer = machine::linear(regs.ds, regs.si());
            uint16_t error = current_directory(process, drive, directory);
            if (error == 0 && !memory.contains(buffer, kDirectoryBuffer)) {
                error = kErrorAccessDenied;
            }
            finish(regs, error);
            if (error == 0) {
                memory.fill(buffer, kDirectoryBuffer, 0);
                directory.resize(std::min<size_t>(directory.size(), kDirectoryBuffer - 1));
                memory.write(buffer, std::span(reinterpret_cast<const uint8_t*>(directory.data()),
                                               directory.size()));
            }
            return true;
        }
        case 0x4E:
        case 0x4F: {
            const uint32_t at = dta_address(process);
            if (!process.has_dta()) {
                regs.fail(kErrorInvalidFunction);
                return true;
            }
            if (!memory.contains(at, dta::kLength)) {
                regs.fail(kErrorAccessDenied);
                return true;
            }
            FindData data;
            uint32_t id = 0;
            uint16_t error = 0;
            if (function == 0x4E) {
                if (!name_at_dx()) {
                    return true;
                }
                error = find_first(process, name, regs.cl(), data);
                if (error == 0) {
                    id = impl_->next_search++;
                    memory.fill(at, dta::kAttributes, 0);
                    const bool lettered = name.size() >= 2 && name[1] == ':';
                    const uint8_t drive = lettered ? static_cast<uint8_t>((name[0] & ~0x20) - 'A')
                                                   : process.current_drive;
                    memory.write8(at + dta::kDrive, static_cast<uint8_t>(drive + 1));
                    const std::string_view base =
                        std::string_view(name).substr(name.find_last_of("\\/:") + 1);
                    const FcbName pattern = fcb_form(base);
                    for (size_t i = 0; i < pattern.size(); ++i) {
                        memory.write8(at + dta::kPattern + static_cast<uint32_t>(i),
                                      static_cast<uint8_t>(pattern[i]));
                    }
                    memory.write8(at + dta::kMask, regs.cl());
                    memory.write32(at + dta::kSearchId, id);
                }
            } else {
                id = memory.read32(at + dta::kSearchId);
                const auto search = impl_->searches.find(id);
                if (search == impl_->searches.end()) {
                    error = kErrorNoMoreFiles;
                } else {
                    data = std::move(search->second);
                    impl_->searches.erase(search);
                    error = find_next(data);
                }
            }
            finish(regs, error);
            if (error != 0) {
                return true;
            }
            write_entry(memory, at, data);
            if (!data.pending.empty()) {
                impl_->searches[id] = std::move(data);
                while (impl_->searches.size() > kKeptSearches) {
                    impl_->searches.erase(impl_->searches.begin());
                }
            }
            return true;
        }
        case 0x68:
            if (!file_handle) {
                return false;
            }
            finish(regs, commit(regs.bx()));
            return true;
        case 0x56: {
            if (!name_at_dx()) {
                return true;
            }
            std::string target;
            if (!read_name(memory, regs.es, regs.di(), target)) {
                regs.fail(kErrorPathNotFound);
                return true;
            }
            finish(regs, rename(process, name, target));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace dos
