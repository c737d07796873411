#include "platform/system/dos_prompt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>

#include "platform/base/text.h"
#include "platform/dos/drives.h"
#include "platform/system/machine.h"

namespace pcsys {

namespace {

std::string drive_name(uint8_t drive) {
    return std::string(1, dos::drive_letter(drive)) + ":";
}

// "D:" or "d" as a drive number.
std::optional<uint8_t> drive_of_name(std::string_view text) {
    if (text.size() == 2 && text[1] == ':') {
        text.remove_suffix(1);
    }
    if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(text[0])) - 'A');
}

// The drive a DOS path names, or the process's current drive.
uint8_t drive_of(const dos::Process& process, std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        if (auto drive = drive_of_name(path.substr(0, 2))) {
            return *drive;
        }
    }
    return process.current_drive;
}

std::string dos_date(uint16_t date, uint16_t time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d %2d:%02d", (date >> 5) & 15, date & 31,
                  ((date >> 9) + 80) % 100, time >> 11, (time >> 5) & 63);
    return text;
}

std::string padded(uint64_t value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
    }
    return text;
}

}  // namespace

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

std::string volume_label(Machine& machine, dos::Process& process, uint8_t drive) {
    dos::FindData found;
    const std::string pattern = drive_name(drive) + "\\*.*";
    if (machine.dos().find_first(process, pattern, dos::kVolumeLabel, found) == 0 &&
        (found.attributes & dos::kVolumeLabel) != 0) {
        return found.name;
    }
    return {};
}

std::string current_directory(const dos::Process& process) {
    return drive_name(process.current_drive) + "\\" + process.directory[process.current_drive];
}

PromptError dir_command(Machine& machine, dos::Process& process, std::string path,
                        const OutputSink& out) {
    pcsys::MachineGuard guard(machine.lock());
    const uint8_t drive = drive_of(process, path);
    if (path.find_first_of("*?") == std::string::npos) {
        uint8_t attributes = 0;
        const bool is_root = path.empty() || path.back() == '\\' || path.back() == '/' ||
                             (path.size() == 2 && path[1] == ':');
        if (is_root || (machine.dos().get_attributes(process, path, attributes) == 0 &&
                        (attributes & dos::kDirectory) != 0)) {
            if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
                path += '\\';
            }
            path += "*.*";
        }
    }
    dos::FindData found;
    uint16_t error = machine.dos().find_first(process, path,
                                              dos::kHidden | dos::kSystem | dos::kDirectory, found);
    if (error == dos::kErrorNotReady || error == dos::kErrorInvalidDrive ||
        error == dos::kErrorPathNotFound) {
        return dos_error_text(error);
    }
    const std::string label = volume_label(machine, process, drive);
    std::string text = " Volume in drive " + std::string(1, dos::drive_letter(drive)) +
                       (label.empty() ? " has no label" : " is " + label) + "\n\n";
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
            text += line;
        }
        error = machine.dos().find_next(found);
    }
    text += padded(static_cast<uint64_t>(files), 9) + " file(s) " + padded(bytes, 12) + " bytes\n";
    out(text);
    return {};
}

PromptError read_dos_file(Machine& machine, dos::Process& process, const std::string& path,
                          const std::function<void(std::span<const uint8_t>)>& sink,
                          uint64_t& total, const std::function<bool()>& stopping) {
    pcsys::MachineGuard guard(machine.lock());
    uint16_t handle = 0;
    const uint16_t error = machine.dos().open(process, path, dos::kOpenRead, handle);
    if (error != 0) {
        return path + ": " + dos_error_text(error);
    }
    std::vector<uint8_t> buffer(32768);
    total = 0;
    for (;;) {
        uint32_t got = 0;
        const uint16_t read_error = machine.dos().read(handle, buffer, got);
        if (read_error != 0) {
            machine.dos().close(handle);
            return path + ": " + dos_error_text(read_error);
        }
        if (got == 0) {
            break;
        }
        total += got;
        sink(std::span<const uint8_t>(buffer.data(), got));
        if (stopping && stopping()) {
            machine.dos().close(handle);
            return path + ": stopped";
        }
    }
    machine.dos().close(handle);
    return {};
}

PromptError type_command(Machine& machine, dos::Process& process, const std::string& path,
                         const OutputSink& out) {
    uint64_t total = 0;
    // As DOS's TYPE: Ctrl-Z ends the text, whatever follows it.
    bool ended = false;
    return read_dos_file(
        machine, process, path,
        [&](std::span<const uint8_t> chunk) {
            if (ended) {
                return;
            }
            const auto end = std::find(chunk.begin(), chunk.end(), uint8_t{0x1A});
            ended = end != chunk.end();
            out(std::string_view(reinterpret_cast<const char*>(chunk.data()),
                                 static_cast<size_t>(end - chunk.begin())));
        },
        total);
}

PromptError cd_command(Machine& machine, dos::Process& process, const std::string& path,
                       const OutputSink& out) {
    pcsys::MachineGuard guard(machine.lock());
    if (path.empty()) {
        out(current_directory(process) + "\n");
        return {};
    }
    if (path.size() == 2 && path[1] == ':') {
        const auto drive = drive_of_name(path);
        if (!drive || machine.dos().set_current_drive(process, *drive) != 0 ||
            process.current_drive != *drive) {
            return "no drive " + path;
        }
        return {};
    }
    if (const uint16_t error = machine.dos().change_directory(process, path)) {
        return path + ": " + dos_error_text(error);
    }
    return {};
}

DosPrompt::DosPrompt(Machine& machine, dos::Process& process, const ProgramTable& programs)
    : machine_(machine), process_(process), programs_(programs) {}

std::string DosPrompt::prompt() const {
    return current_directory(process_) + ">";
}

bool DosPrompt::take_clear_request() {
    const bool clear = clear_;
    clear_ = false;
    return clear;
}

bool DosPrompt::execute(std::string_view line, const OutputSink& out) {
    const std::vector<std::string_view> words = base::split_words(line);
    return run_words({words.begin(), words.end()}, out);
}

bool DosPrompt::run_words(std::vector<std::string> words, const OutputSink& out) {
    if (words.empty()) {
        return true;
    }
    const std::string name = base::lower(words[0]);
    const std::vector<std::string> args(words.begin() + 1, words.end());
    const auto report = [&](const PromptError& error) {
        if (error) {
            out(*error + "\n");
        }
    };
    if (name == "exit") {
        return false;
    }
    if (name.size() == 2 && name[1] == ':' && args.empty()) {
        report(cd_command(machine_, process_, base::upper(name), out));
    } else if (name == "dir") {
        if (args.size() > 1) {
            out("usage: dir [D:\\PATH]\n");
        } else {
            report(dir_command(machine_, process_, args.empty() ? "" : args[0], out));
        }
    } else if (name == "cd" || name == "chdir") {
        if (args.size() > 1) {
            out("usage: cd [D: | D:\\PATH]\n");
        } else {
            report(cd_command(machine_, process_, args.empty() ? "" : args[0], out));
        }
    } else if (name == "type") {
        if (args.size() != 1) {
            out("usage: type D:\\FILE\n");
        } else {
            report(type_command(machine_, process_, args[0], out));
        }
    } else if (name == "cls") {
        clear_ = true;
    } else if (name == "ver") {
        out("\nOvira PC DOS\n\n");
    } else if (name == "echo") {
        std::string text;
        for (const auto& arg : args) {
            text += (text.empty() ? "" : " ") + arg;
        }
        out(text + "\n");
    } else if (name == "if") {
        // if [not] errorlevel N COMMAND: true when the errorlevel is N or more.
        const size_t at = !args.empty() && base::iequals(args[0], "not") ? 1 : 0;
        int level = 0;
        const bool ok =
            at + 2 < args.size() && base::iequals(args[at], "errorlevel") &&
            std::from_chars(args[at + 1].data(), args[at + 1].data() + args[at + 1].size(), level)
                    .ec == std::errc{};
        if (!ok) {
            out("Syntax error\n");
        } else if ((errorlevel_ >= level) != (at == 1)) {
            return run_words(
                std::vector<std::string>(args.begin() + static_cast<long>(at + 2), args.end()),
                out);
        }
    } else if (const DosMain entry = programs_.find(name)) {
        const RunResult result = run_dos_program(machine_, entry, name, args, out, &process_);
        errorlevel_ = result.exit_code;
        if (result.faulted) {
            out(name + " ended by a fault: " + result.fault + "\n");
        }
    } else {
        out("Bad command or file name\n");
    }
    return true;
}

}  // namespace pcsys
