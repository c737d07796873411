// The C runtime's DOS drive, directory and find calls over the machine's
// DOS services, with the calling program's own process.

#include "platform/win16/dos_calls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/dos/dos_services.h"
#include "platform/system/machine.h"
#include "platform/system/programs.h"

namespace {

constexpr unsigned kDriveLetters = 26;
constexpr size_t kKeptSearches = 16;

// Searches in progress, by the id kept in find_t's reserved bytes; one
// table per running program.
thread_local std::map<uint32_t, dos::FindData> searches;
thread_local uint32_t next_search = 1;

// The machine and process of the calling program, or null outside one.
pcsys::ProgramContext* program() {
    pcsys::ProgramContext& context = pcsys::current_program();
    if (context.machine == nullptr || context.process == nullptr) {
        return nullptr;
    }
    return &context;
}

void fill(find_t& info, const dos::FindData& data, uint32_t id) {
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.reserved, &id, sizeof id);
    info.attrib = static_cast<char>(data.attributes);
    info.wr_time = data.time;
    info.wr_date = data.date;
    info.size = static_cast<int32_t>(data.size);
    const size_t length = std::min(data.name.size(), sizeof info.name - 1);
    std::memcpy(info.name, data.name.data(), length);
}

// Keeps the search for find-next when entries are left.
void keep(uint32_t id, dos::FindData data) {
    if (data.pending.empty()) {
        return;
    }
    searches[id] = std::move(data);
    while (searches.size() > kKeptSearches) {
        searches.erase(searches.begin());
    }
}

}  // namespace

void _dos_getdrive(unsigned* drive) {
    pcsys::ProgramContext* p = program();
    if (drive == nullptr) {
        return;
    }
    *drive = p == nullptr ? 0 : p->process->current_drive + 1u;
}

void _dos_setdrive(unsigned drive, unsigned* drives) {
    if (drives != nullptr) {
        *drives = kDriveLetters;
    }
    pcsys::ProgramContext* p = program();
    if (p == nullptr || drive == 0 || drive > kDriveLetters) {
        return;
    }
    pcsys::MachineGuard guard(p->machine->lock());
    (void)p->machine->dos().set_current_drive(*p->process, static_cast<uint8_t>(drive - 1));
}

char* _getdcwd(int drive, char* buffer, int size) {
    pcsys::ProgramContext* p = program();
    if (p == nullptr || buffer == nullptr || size <= 0 || drive < 0 ||
        drive > static_cast<int>(kDriveLetters)) {
        return nullptr;
    }
    pcsys::MachineGuard guard(p->machine->lock());
    const uint8_t number = drive == 0 ? p->process->current_drive : static_cast<uint8_t>(drive - 1);
    std::string directory;
    if (p->machine->dos().current_directory(*p->process, number, directory) != 0) {
        return nullptr;
    }
    const std::string text = std::string(1, static_cast<char>('A' + number)) + ":\\" + directory;
    if (text.size() + 1 > static_cast<size_t>(size)) {
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

char* _getcwd(char* buffer, int size) {
    return _getdcwd(0, buffer, size);
}

int _chdir(const char* path) {
    pcsys::ProgramContext* p = program();
    if (p == nullptr || path == nullptr) {
        return -1;
    }
    pcsys::MachineGuard guard(p->machine->lock());
    return p->machine->dos().change_directory(*p->process, path) == 0 ? 0 : -1;
}

unsigned _dos_findfirst(const char* path, unsigned attributes, find_t* info) {
    pcsys::ProgramContext* p = program();
    if (p == nullptr || path == nullptr || info == nullptr) {
        return dos::kErrorInvalidFunction;
    }
    pcsys::MachineGuard guard(p->machine->lock());
    dos::FindData data;
    const uint16_t error =
        p->machine->dos().find_first(*p->process, path, static_cast<uint8_t>(attributes), data);
    if (error != 0) {
        return error;
    }
    const uint32_t id = next_search++;
    fill(*info, data, id);
    keep(id, std::move(data));
    return 0;
}

unsigned _dos_findnext(find_t* info) {
    pcsys::ProgramContext* p = program();
    if (p == nullptr || info == nullptr) {
        return dos::kErrorInvalidFunction;
    }
    uint32_t id = 0;
    std::memcpy(&id, info->reserved, sizeof id);
    const auto search = searches.find(id);
    if (search == searches.end()) {
        return dos::kErrorNoMoreFiles;
    }
    dos::FindData data = std::move(search->second);
    searches.erase(search);
    pcsys::MachineGuard guard(p->machine->lock());
    if (const uint16_t error = p->machine->dos().find_next(data); error != 0) {
        return error;
    }
    fill(*info, data, id);
    keep(id, std::move(data));
    return 0;
}
