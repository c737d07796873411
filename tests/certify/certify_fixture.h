#pragma once
// Ovimon certifying a CD-ROM drive on a machine with the cache driver, on
// the virtual clock: the product CD is an image the test makes, with a
// data file of the block pattern (or a broken one), in drives that may be
// faulty. A watcher program runs beside Ovimon and looks at the certify
// window and the scratch files between the run's steps.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/monitor/monitor_fixture.h"

namespace certify_test {

using monitor_test::MonitorSetup;

inline constexpr char kDataFile[] = "OVIRA95/ENU/CERTIFY.DAT";
inline constexpr char kDataPath[] = "\\OVIRA95\\ENU\\CERTIFY.DAT";
inline constexpr uint32_t kDataBlocks = 1053;
inline constexpr uint32_t kPassMarker = 0x5A;
inline constexpr gdi::Color kTeal{0, 128, 128};

// What the watcher saw of the certify window at one of its turns.
struct Turn {
    std::string caption;
    DWORD style = 0;
    int bar_teal = 0;                         // teal pixels inside the bar's frame
    int bar_teal_columns = 0;                 // columns of the bar that are teal
    bool frame_black = false;                 // the bar's frame all black
    bool text_ink = false;                    // something drawn in the text rectangle
    std::map<std::string, uint64_t> scratch;  // CERT*.KWZ in C:\ with their sizes
};

class CertifyTest : public monitor_test::MonitorTest {
  protected:
    void SetUp() override {}

    // The block pattern: every 32-bit word holds its own index.
    static std::string pattern(uint32_t blocks);
    // A product CD image with these files (the data file of kDataBlocks
    // when `files` is not given).
    std::filesystem::path disc(const std::string& label,
                               std::optional<testing_support::DiscFiles> files = std::nullopt);

    // The product CD in D:, 64 MB free on C:, and whatever `change` adds;
    // then `before_start` on the machine folder, and Ovimon started with
    // `tail`.
    void boot_and_start(const std::function<void(MonitorSetup&)>& change = {},
                        const std::string& tail = "",
                        const std::function<void()>& before_start = {});

    std::filesystem::path c_drive() const;
    // "&Advanced/&Certify CD-ROM..." chosen with the mouse.
    void choose_certify();
    // The active dialog or message box: its caption, or "" when none.
    std::string dialog_caption();
    void press(const std::string& button);
    // CDStatus of [Init] in OVIRA95.INI, parsed; nothing when absent.
    std::optional<std::array<uint32_t, 4>> cd_status();

    // Starts a run as the menu command does, from the watcher, and looks
    // at every turn of the run until the certify window is gone;
    // `each_turn` may act on what it saw (on the watcher's task).
    std::vector<Turn> watch_run(const std::function<void(const Turn&)>& each_turn = {});
    // The CERT*.KWZ files in C:\, sorted.
    std::vector<std::string> scratch_files_left() const;
};

}  // namespace certify_test
