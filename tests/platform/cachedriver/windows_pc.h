#pragma once
// A machine that loads the cache from CONFIG.SYS, with a Windows session
// whose tasks call the Windows driver as the tools do: INT 2Fh AX=1684h in
// protected mode for the entry point, then its far call with six registers.
// Its CD-ROM drives hold ISO images made with xorriso; C: holds the
// acceleration file.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cachedriver/cache.h"
#include "platform/session/session.h"
#include "platform/system/machine.h"
#include "platform/win16/dpmi.h"
#include "tests/support/test_machine.h"

namespace cachedriver_test {

inline constexpr char kVira95Line[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";
inline constexpr char kVira10Line[] = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001\r\n";

// The xorriso discs, made once per test program: 0, 1 and 2.
[[nodiscard]] const std::filesystem::path& iso_disc(int disc);
// The disc signature of an image's sector 16, computed from the image file.
[[nodiscard]] uint32_t iso_signature(int disc);

struct WindowsPcSetup {
    std::string config_sys = kVira95Line;
    std::map<std::string, std::string> settings;                       // [machine] keys
    std::map<char, std::optional<int>> cdroms = {{'D', 0}, {'E', 1}};  // drive -> disc
    std::string file_name = "cvira10.KWZ";  // the acceleration file on C:
    uint32_t file_slots = 500;
};

class WindowsPc {
  public:
    explicit WindowsPc(WindowsPcSetup setup = {});
    ~WindowsPc();

    pcsys::Machine& machine() { return *machine_; }
    [[nodiscard]] std::filesystem::path c_drive() const { return folder_.path() / "drives/c"; }

    // Runs `body` as a task of the session, to its end.
    void in_task(const std::function<void()>& body);
    // The entry point a task gets from INT 2Fh AX=1684h, BX = 0x35B7.
    [[nodiscard]] FARPTR16 entry_point();
    // One task looks the entry point up and calls it with each block in
    // turn; the blocks as the calls left them, or nothing without an entry
    // point.
    [[nodiscard]] std::optional<std::vector<VXDREGS>> calls(std::vector<VXDREGS> blocks);
    // A single call with EAX = function and EBX = ebx; the other four 0.
    VXDREGS call(uint32_t function, uint32_t ebx = 0);

    // INT 2Fh AX=1508h from DOS; the sectors, or nothing on carry.
    std::optional<std::vector<uint8_t>> read(char drive, uint32_t lba, uint16_t count);
    // The same read `times` times into one buffer, for counts that need many.
    void read_repeatedly(char drive, uint32_t lba, uint32_t times);
    [[nodiscard]] uint64_t cd_sectors(char drive);
    // INT 21h AH=0Dh: the acceleration file is then complete on disk.
    void disk_reset();
    // INT 2Fh AX=1510h with an IOCTL-output control block FF, sub-command.
    uint16_t command(char drive, uint8_t sub_command);

    void insert(char drive, int disc);
    void eject(char drive);
    void rewrite_config_sys(const std::string& text);
    void reboot() { machine_->boot(); }
    [[nodiscard]] bool has_message(const std::string& part) const;

    // The header that the CD-ROM extensions name for a drive, and the
    // dword at offset `s` of the statistics block behind it.
    [[nodiscard]] uint32_t header(char drive);
    [[nodiscard]] uint32_t block32(uint32_t s, char drive = 'D');
    // True when a character device on the chain carries "BEEF", as the
    // Windows tools' walk of the chain looks for it.
    [[nodiscard]] bool beef_on_chain();
    // The cache behind the CD-ROM drives, whether or not it has a DOS device.
    [[nodiscard]] cachedriver::Cache& cache();

  private:
    testing_support::TempDir folder_;
    std::unique_ptr<pcsys::Machine> machine_;
    std::unique_ptr<session::Session> session_;
};

// Hits or misses put together from the two registers that carry them.
[[nodiscard]] constexpr uint32_t joined(uint32_t high, uint32_t low) {
    return (high & 0xFFFF) << 16 | (low & 0xFFFF);
}

}  // namespace cachedriver_test
