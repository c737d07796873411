// KERNEL: profile files. The text logic is profile_text.h's; this reads and
// writes the file through DOS with the calling program's process, so that
// DOS names, the program's current directory and the drives' sandboxes
// apply as to any other file of the program.

#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/system/machine.h"
#include "platform/system/programs.h"
#include "platform/win16/kernel.h"
#include "platform/win16/profile_text.h"

namespace {

constexpr const char* kWinIni = "WIN.INI";
constexpr size_t kReadChunk = 4096;

struct ProgramFiles {
    dos::DosServices& dos;
    dos::Process& process;
};

std::optional<ProgramFiles> program_files() {
    pcsys::ProgramContext& program = pcsys::current_program();
    if (program.machine == nullptr || program.process == nullptr) {
        return std::nullopt;
    }
    return ProgramFiles{program.machine->dos(), *program.process};
}

std::string windows_directory() {
    std::array<char, 32> directory{};
    GetWindowsDirectory(directory.data(), static_cast<UINT>(directory.size()));
    return directory.data();
}

// A bare file name is one of the Windows directory.
bool is_bare_name(std::string_view file) {
    return file.find_first_of("\\/:") == std::string_view::npos;
}

std::string profile_path(std::string_view file) {
    return is_bare_name(file) ? windows_directory() + "\\" + std::string(file) : std::string(file);
}

struct ProfileFile {
    enum class State { present, absent, unreadable };
    State state = State::absent;
    std::string text;
};

ProfileFile read_profile(ProgramFiles& files, const std::string& path) {
    uint16_t handle = 0;
    const uint16_t error = files.dos.open(files.process, path, dos::kOpenRead, handle);
    if (error == dos::kErrorFileNotFound || error == dos::kErrorPathNotFound) {
        return {ProfileFile::State::absent, {}};
    }
    if (error != 0) {
        return {ProfileFile::State::unreadable, {}};
    }
    ProfileFile file{ProfileFile::State::present, {}};
    std::array<uint8_t, kReadChunk> chunk{};
    for (;;) {
        uint32_t got = 0;
        if (files.dos.read(handle, chunk, got) != 0) {
            file = {ProfileFile::State::unreadable, {}};
            break;
        }
        file.text.append(chunk.begin(), chunk.begin() + got);
        if (got < chunk.size()) {
            break;
        }
    }
    files.dos.close(handle);
    return file;
}

// Writes the new text whole or not at all: a full disk or a failing drive
// leaves the old file as it was (or no file when there was none), never
// the first part of the new text over the rest of the old.
bool write_profile(ProgramFiles& files, std::string_view file_name, const std::string& path,
                   std::string_view text) {
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    uint16_t error = files.dos.rewrite(files.process, path, bytes);
    if (error == dos::kErrorPathNotFound && is_bare_name(file_name)) {
        // A Windows installation has its directory; a new machine gets it
        // with its first profile.
        files.dos.make_directory(files.process, windows_directory());
        error = files.dos.rewrite(files.process, path, bytes);
    }
    return error == 0;
}

std::optional<std::string_view> optional_text(const char* text) {
    return text == nullptr ? std::nullopt : std::optional<std::string_view>(text);
}

// The file's text; empty when it is not there or there is no program.
std::string profile_text(const char* file) {
    std::optional<ProgramFiles> files = program_files();
    if (file == nullptr || !files) {
        return {};
    }
    pcsys::MachineGuard guard(pcsys::current_program().machine->lock());
    return read_profile(*files, profile_path(file)).text;
}

}  // namespace

int16_t GetPrivateProfileString(const char* section, const char* key, const char* default_value,
                                char* buffer, int16_t size, const char* file) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string text = profile_text(file);
    const win16::ProfileRead read = win16::get_profile_string(
        text, optional_text(section), optional_text(key),
        default_value == nullptr ? "" : default_value, static_cast<uint16_t>(size));
    std::memcpy(buffer, read.buffer.data(), read.buffer.size());
    return static_cast<int16_t>(read.count);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int16_t default_value,
                          const char* file) {
    // Without a section or a key the answer would be a list of names, which
    // is no number.
    if (section == nullptr || key == nullptr) {
        return 0;
    }
    return win16::get_profile_int(profile_text(file), section, key, default_value);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file) {
    std::optional<ProgramFiles> files = program_files();
    // An empty name would name the Windows directory itself.
    if (section == nullptr || file == nullptr || *file == '\0' || !files) {
        return FALSE;
    }
    pcsys::MachineGuard guard(pcsys::current_program().machine->lock());
    const std::string path = profile_path(file);
    const ProfileFile old = read_profile(*files, path);
    if (old.state == ProfileFile::State::unreadable) {
        return FALSE;
    }
    const auto text =
        win16::write_profile_string(old.text, section, optional_text(key), optional_text(value));
    if (!text) {
        return FALSE;
    }
    if (*text == old.text) {
        return TRUE;
    }
    return write_profile(*files, file, path, *text) ? TRUE : FALSE;
}

int16_t GetProfileString(const char* section, const char* key, const char* default_value,
                         char* buffer, int16_t size) {
    return GetPrivateProfileString(section, key, default_value, buffer, size, kWinIni);
}

UINT GetProfileInt(const char* section, const char* key, int16_t default_value) {
    return GetPrivateProfileInt(section, key, default_value, kWinIni);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, kWinIni);
}
