#pragma once
// A machine with the cache driver loaded from CONFIG.SYS: CD-ROM drives
// holding pattern discs (discs.h), an acceleration file on C:, and the
// calls the tools make of it (INT 2Fh 1508h reads, 1510h device requests,
// plain memory reads of its header).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cachedriver/cache.h"
#include "platform/system/machine.h"
#include "tests/support/test_machine.h"

namespace cachedriver_test {

inline constexpr uint32_t kImageSectors = 600;
inline constexpr char kDefaultLine[] = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001\r\n";

struct PcSpec {
    std::string config_sys = kDefaultLine;
    std::map<char, uint32_t> discs = {{'D', 1}};  // drive -> pattern disc (0: empty)
    std::optional<uint32_t> file_slots = 500;     // acceleration file on C:, if any
    std::string file_name = "cvira10.QVX";
};

class CachePc {
  public:
    explicit CachePc(PcSpec spec = {});

    pcsys::Machine& machine() { return *machine_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_.path(); }
    [[nodiscard]] std::filesystem::path c_drive() const { return folder_.path() / "drives/c"; }
    [[nodiscard]] bool has_message(const std::string& part) const;
    [[nodiscard]] std::string messages() const;

    // The cache driver's header (linear), as the drive's entry of the CD-ROM
    // extensions points at it.
    [[nodiscard]] uint32_t header(char drive = 'D');
    [[nodiscard]] bool driver_loaded(char drive = 'D');
    [[nodiscard]] uint32_t block32(uint32_t s, char drive = 'D');
    [[nodiscard]] uint8_t header8(uint32_t h, char drive = 'D');
    [[nodiscard]] cachedriver::Cache& cache();

    // INT 2Fh 1508h into DOS memory; returns the sectors, or nothing on
    // carry (the error code in `error`).
    std::optional<std::vector<uint8_t>> read(char drive, uint32_t lba, uint16_t count,
                                             uint16_t* error = nullptr);
    // Reads and checks that the bytes are the disc's; returns the sectors
    // the CD drive had to deliver.
    uint64_t read_checked(char drive, uint32_t lba, uint16_t count, uint32_t disc);
    // INT 2Fh 1510h with an IOCTL-output request whose control block is FF,
    // the sub-command and `name`; returns the request's status word.
    uint16_t command(char drive, uint8_t sub_command, const std::string& name = "");

    [[nodiscard]] uint64_t cd_sectors(char drive);
    void insert(char drive, uint32_t disc);
    // A call of the CD-ROM extensions (drive check), as the tools make
    // between reads: the driver sees disc changes then.
    void settle();
    // INT 21h 0Dh, as Ovirec asks before it reads the acceleration file.
    void disk_reset();
    void eject(char drive);
    void rewrite_config_sys(const std::string& text);
    void reboot() { machine_->boot(); }

  private:
    std::filesystem::path image(uint32_t disc);

    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
};

}  // namespace cachedriver_test
