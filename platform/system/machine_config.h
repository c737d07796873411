#pragma once
// A machine folder's configuration file, machine.ini:
//
//   [machine]
//   windows = 95            ; or 3.1
//   cdrom_device = MSCD001  ; a DOS device name, 1 to 8 characters
//   memory_mb = 16          ; optional: 1 to 3072
//   [C:]
//   type = fixed
//   path = drives/c         ; relative to the machine folder
//   free_bytes = 1048576    ; optional: free space to report
//   fail_write = 3          ; optional faults: the 3rd write on C: fails
//   full_after = 4096       ;   (fail_open/read/write/rename/delete), and
//                           ;   C: fills up after 4096 more bytes
//   [D:]
//   type = cdrom
//   disc = discs/demo.iso   ; optional: no disc when empty; a file that is
//                           ;   not there boots the drive empty, with a warning
//   speed = 4x/150ms        ; optional: the drive's speed model
//   fault = corrupt 20      ; optional: a faulty drive (cdrom/faulty_media.h)

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace pcsys {

struct DriveConfig {
    enum class Kind { none, fixed, cdrom };
    Kind kind = Kind::none;
    std::filesystem::path path;  // fixed: the folder; cdrom: the disc image (may be empty)
    std::optional<uint64_t> free_bytes;
    std::string speed;
    std::string fault;  // cdrom: a faulty drive (cdrom/faulty_media.h)
    // Faults (fixed drives): the n-th open, read, write, rename, delete
    // fails (0: none), and the drive fills up after full_after bytes.
    std::array<uint32_t, 5> fail_nth{};
    std::optional<uint64_t> full_after;
};

// The names of fail_nth's entries in machine.ini, in order.
inline constexpr std::array<const char*, 5> kFaultKeys = {"fail_open", "fail_read", "fail_write",
                                                          "fail_rename", "fail_delete"};

struct MachineConfig {
    std::filesystem::path folder;
    std::map<std::string, std::string> settings;  // [machine], keys lower case
    std::array<DriveConfig, 26> drives{};

    [[nodiscard]] std::string setting(const std::string& key, const std::string& fallback) const;
};

inline constexpr const char* kConfigFile = "machine.ini";
// The most RAM memory_mb may give.
inline constexpr uint64_t kLargestMemoryMb = 3072;

// Reads DIR/machine.ini; on failure returns nothing and says why in `error`
// (file and line).
[[nodiscard]] std::optional<MachineConfig> load_machine_config(const std::filesystem::path& folder,
                                                               std::string& error);
// Writes the configuration back (used when a disc is inserted for good).
bool save_machine_config(const MachineConfig& config, std::string& error);

}  // namespace pcsys
