#pragma once
// A machine with the cache driver and a Windows session, on which each test
// runs a small program that calls the driver link and records what it
// gets. The machine: C: and E: fixed drives, CD-ROM drives holding pattern
// discs (tests/platform/cachedriver/discs.h) or xorriso images, the cache loaded
// from CONFIG.SYS, an acceleration file on C:. A stand-in for the cache's
// Windows driver can be registered under its identifier.

#include <gtest/gtest.h>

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
#include "platform/win16/dpmi.h"
#include "platform/win16/dpmi_vxd.h"
#include "tests/support/test_machine.h"

namespace driverlink_test {

inline constexpr char kVira10Line[] = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001\r\n";
inline constexpr uint32_t kImageSectors = 600;

struct LinkSetup {
    std::string config_sys = kVira10Line;
    std::map<char, uint32_t> discs = {{'D', 1}};   // pattern disc, 0 = no disc
    std::map<char, std::filesystem::path> images;  // CD images made elsewhere
    std::map<std::string, std::string> settings;   // [machine] keys
    std::optional<uint32_t> file_slots = 500;      // acceleration file on C:
    std::string file_name = "cvira10.QVX";
};

// A stand-in for the Windows driver: each function number answers with
// its handler (registers unchanged without one); every call is logged.
struct FakeWindowsDriver {
    using Handler = std::function<void(VXDREGS&)>;
    std::map<uint32_t, Handler> functions;
    std::vector<VXDREGS> calls;  // the registers as they came in

    [[nodiscard]] std::vector<uint32_t> functions_called() const;
};

// In a task: sectors read as an application reads them, through the CD-ROM
// extensions.
void read_sectors(int16_t drive, DWORD lba, WORD count);

// The misses and hits the DOS statistics tool printed: the figures below
// the heading that ends in "Misses          Hits". False without them.
bool tool_figures(const std::string& report, uint32_t& misses, uint32_t& hits);

class LinkTest : public testing_support::MachineTest {
  protected:
    void SetUp() override { boot(LinkSetup{}); }
    void TearDown() override;

    // Builds and boots a fresh machine.
    void boot(const LinkSetup& setup);
    // Runs `body` as a Windows task to its end; the test fails on a fault.
    void run(std::function<void()> body);
    // Registers `driver` as the cache's Windows driver (identifier 35B7h).
    void install(FakeWindowsDriver& driver);

    pcsys::Machine& machine() { return *machine_; }
    [[nodiscard]] std::filesystem::path c_drive() const { return folder() / "drives/c"; }
    [[nodiscard]] std::filesystem::path e_drive() const { return folder() / "drives/e"; }
    [[nodiscard]] std::filesystem::path folder() const;
    // The cache's DOS device header (linear), from the drive's entry of the
    // CD-ROM extensions.
    [[nodiscard]] uint32_t cache_header(char drive = 'D');
    [[nodiscard]] cachedriver::Cache& cache();
    // A pattern disc's image, made on first use.
    [[nodiscard]] std::filesystem::path pattern_image(uint32_t disc);
    // The segment of free real-mode memory, for headers a test writes itself.
    [[nodiscard]] uint16_t scratch_segment(uint16_t paragraphs);

    std::vector<win16::VxdRegistration> drivers_;
};

}  // namespace driverlink_test
