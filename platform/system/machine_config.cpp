/*
 * Reads and writes the machine's configuration, a text of sections with key = value lines. Loading
 * goes line by line: a section header decides where the keys after it go, and the first bad line
 * ends the load with its file name and number. Machine keys stay text in a map, while drive keys
 * fill the fields of one drive each. Saving writes the text anew from that structure, so comments
 * and layout of the old file are not kept.
 */
#include "platform/system/machine_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/base/text.h"

namespace pcsys {

// The fallback stands in for an absent key only: "key =" with nothing after it is stored and
// returns "". Keys are stored in lower case, so ask for them that way.
std::string MachineConfig::setting(const std::string& key, const std::string& fallback) const {
    const auto it = settings.find(key);
    return it == settings.end() ? fallback : it->second;
}

namespace {

std::optional<int> drive_section(std::string_view section) {
    // Gives 0 to 25 for either case: "c:" becomes 2. The casts matter because isalpha() and
    // toupper() are undefined for negative char values.
    if (section.size() == 2 && section[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(section[0]))) {
        return std::toupper(static_cast<unsigned char>(section[0])) - 'A';
    }
    return std::nullopt;
}

// The whole text must be digits: empty text, a sign, "12x" or a value beyond 64 bits fails. Don't
// use out after a failure, as "12x" has already put 12 there.
bool whole_number(std::string_view text, uint64_t& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

// Keys are accepted whatever the drive's type, which may stand later in the section.
bool apply_drive_key(DriveConfig& drive, const std::string& key, std::string_view value,
                     const std::filesystem::path& folder, std::string& problem) {
    if (key == "type") {
        if (value == "fixed") {
            drive.kind = DriveConfig::Kind::fixed;
        } else if (value == "cdrom") {
            drive.kind = DriveConfig::Kind::cdrom;
        } else {
            problem = "type must be fixed or cdrom";
            return false;
        }
    } else if (key == "path" || key == "disc") {
        // An empty value must stay an empty path, meaning no disc: joined to the folder it would
        // name the folder itself. An absolute value replaces the folder in the join.
        drive.path = value.empty() ? std::filesystem::path{} : folder / std::string(value);
    } else if (key == "free_bytes" || key == "full_after") {
        // Both fields are optionals, so a 0 given in the file is kept as a value and differs from
        // a missing key.
        uint64_t bytes = 0;
        if (!whole_number(value, bytes)) {
            problem = key + " must be a number";
            return false;
        }
        (key == "free_bytes" ? drive.free_bytes : drive.full_after) = bytes;
    } else if (const auto fault = std::find(kFaultKeys.begin(), kFaultKeys.end(), key);
               fault != kFaultKeys.end()) {
        // Read as 64 bits so that the range test works: 4294967296 is refused, where a plain cast
        // would turn it into 0, meaning no fault.
        uint64_t nth = 0;
        if (!whole_number(value, nth) || nth > UINT32_MAX) {
            problem = key + " must be a number";
            return false;
        }
        drive.fail_nth[static_cast<size_t>(fault - kFaultKeys.begin())] =
            static_cast<uint32_t>(nth);
    } else if (key == "speed") {
        // Speed and fault are kept as raw text here and parsed when the machine builds its drives.
        drive.speed = std::string(value);
    } else if (key == "fault") {
        drive.fault = std::string(value);
    } else {
        problem = "unknown drive key '" + key + "'";
        return false;
    }
    return true;
}

// The [machine] settings this machine uses, checked as they are read; other
// keys (a driver's own) are kept for whoever reads them.
bool check_machine_key(const std::string& key, std::string_view value, std::string& problem) {
    if (key == "windows") {
        if (value != "95" && value != "3.1") {
            problem = "windows must be 95 or 3.1, not '" + std::string(value) + "'";
            return false;
        }
    } else if (key == "memory_mb") {
        uint64_t megabytes = 0;
        if (!whole_number(value, megabytes) || megabytes < 1 || megabytes > kLargestMemoryMb) {
            problem = "memory_mb must be a number of megabytes from 1 to " +
                      std::to_string(kLargestMemoryMb) + ", not '" + std::string(value) + "'";
            return false;
        }
    } else if (key == "cdrom_device") {
        // The value becomes the CD driver's name in the device chain at boot. "MSCD001" has 7
        // characters and passes; "CD.1" fails for its point.
        if (value.empty() || value.size() > 8 ||
            value.find_first_of(" \t.\"/\\[]:|<>+=;,*?") != std::string_view::npos) {
            problem = "cdrom_device must be a DOS device name of 1 to 8 characters, not '" +
                      std::string(value) + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<MachineConfig> load_machine_config(const std::filesystem::path& folder,
                                                 std::string& error) {
    const auto file = folder / kConfigFile;
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot open (make a machine with --new)";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    MachineConfig config;
    config.folder = folder;
    std::string section;
    int number = 0;
    // The lines are views: the text they point into must outlive the loop
    // (text.str() is a temporary that a range-for does not keep alive).
    const std::string content = text.str();
    for (std::string_view line : base::split_lines(content)) {
        ++number;
        // A ';' or '#' starts a comment wherever it stands, so a value cannot hold either: "path =
        // a#b" gives "a". With neither present, npos makes substr() take the whole line.
        const auto comment = line.find_first_of(";#");
        line = base::trim(line.substr(0, comment), base::kWhitespace);
        if (line.empty()) {
            continue;
        }
        const auto where = [&] { return file.string() + ":" + std::to_string(number) + ": "; };
        if (line.front() == '[') {
            // A lone "[" fails here too, so past this test the line has at least two characters
            // and size() - 2 cannot wrap around.
            if (line.back() != ']') {
                error = where() + "section without ']'";
                return std::nullopt;
            }
            // A section may come back later in the file: its keys add to the earlier ones, and a
            // repeated key takes the last value.
            section = base::lower(base::trim(line.substr(1, line.size() - 2), base::kWhitespace));
            if (section != "machine" && !drive_section(section)) {
                error = where() + "unknown section [" + section + "]";
                return std::nullopt;
            }
            continue;
        }
        // Only the first '=' splits the line, so "a = b=c" gives the value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos || section.empty()) {
            error = where() + "expected key = value inside a section";
            return std::nullopt;
        }
        const std::string key = base::lower(base::trim(line.substr(0, equals), base::kWhitespace));
        const std::string_view value = base::trim(line.substr(equals + 1), base::kWhitespace);
        std::string problem;
        if (section == "machine") {
            if (!check_machine_key(key, value, problem)) {
                error = where() + problem;
                return std::nullopt;
            }
            config.settings[key] = std::string(value);
            continue;
        }
        // The dereference holds because a section other than [machine] passed drive_section() when
        // its header was read.
        if (!apply_drive_key(config.drives[*drive_section(section)], key, value, folder, problem)) {
            error = where() + problem;
            return std::nullopt;
        }
    }
    return config;
}

bool save_machine_config(const MachineConfig& config, std::string& error) {
    std::ostringstream out;
    out << "# Ovira PC machine\n[machine]\n";
    for (const auto& [key, value] : config.settings) {
        out << key << " = " << value << "\n";
    }
    for (int d = 0; d < 26; ++d) {
        const DriveConfig& drive = config.drives[d];
        if (drive.kind == DriveConfig::Kind::none) {
            continue;
        }
        out << "\n[" << static_cast<char>('A' + d) << ":]\n";
        // Undoes the join made on loading: with the folder /m, the image /m/discs/demo.iso is
        // written as discs/demo.iso. An empty path is written as an empty value, which reads back
        // as no disc.
        const auto relative =
            drive.path.empty()
                ? std::string{}
                : std::filesystem::relative(drive.path, config.folder).generic_string();
        if (drive.kind == DriveConfig::Kind::fixed) {
            out << "type = fixed\npath = " << relative << "\n";
            if (drive.free_bytes) {
                out << "free_bytes = " << *drive.free_bytes << "\n";
            }
            for (size_t op = 0; op < kFaultKeys.size(); ++op) {
                // 0 is what a missing key reads back as, so it is left out; the optionals around
                // this loop are written even when they hold 0.
                if (drive.fail_nth[op] != 0) {
                    out << kFaultKeys[op] << " = " << drive.fail_nth[op] << "\n";
                }
            }
            if (drive.full_after) {
                out << "full_after = " << *drive.full_after << "\n";
            }
        } else {
            out << "type = cdrom\ndisc = " << relative << "\n";
            if (!drive.speed.empty()) {
                out << "speed = " << drive.speed << "\n";
            }
            if (!drive.fault.empty()) {
                out << "fault = " << drive.fault << "\n";
            }
        }
    }
    // Written whole beside the old file, then put in its place: a full
    // disk leaves the old configuration, not the first part of the new.
    const auto file = config.folder / kConfigFile;
    // Gives machine.ini.new in the same folder, which keeps the later rename within one file
    // system.
    const auto fresh = std::filesystem::path(file).concat(".new");
    {
        std::ofstream stream(fresh, std::ios::trunc);
        stream << out.str();
        // Forces the buffered text out, so that a full disk shows in the stream's state before the
        // test. The enclosing block closes the file before it is renamed.
        stream.flush();
        if (!stream) {
            error = file.string() + ": cannot write";
            stream.close();
            std::error_code ignored;
            std::filesystem::remove(fresh, ignored);
            return false;
        }
    }
    std::error_code renamed;
    // Replaces the old file in one step; if it fails, the old file stays and the new one is
    // removed. The error_code forms keep both calls from throwing, and a failed removal does not
    // hide the first error.
    std::filesystem::rename(fresh, file, renamed);
    if (renamed) {
        error = file.string() + ": cannot write (" + renamed.message() + ")";
        std::error_code ignored;
        std::filesystem::remove(fresh, ignored);
        return false;
    }
    return true;
}

}  // namespace pcsys
