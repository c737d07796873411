#pragma once
// Ovirec on a machine with the cache driver and a Windows session on the
// virtual clock (the driver link's test machine: C: and E: fixed drives, a
// pattern disc in D:). Tests start "ovirec ..." as Ovimon does, let the
// session run until no Ovirec runs any more, and look at the Seeklog, the
// message boxes and what the window showed.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win16/types.h"
#include "tests/driverlink/link_fixture.h"

namespace maker_test {

using driverlink_test::FakeWindowsDriver;
using driverlink_test::LinkSetup;

inline constexpr char kVira95Line[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";
inline constexpr char kScanFile[] = "E:\\SCAN.QVX";
inline constexpr char kOutput[] = "OUT.QVX";
inline constexpr uint32_t kEmpty = 0xFFFFFFFF;

// A directory entry as the driver writes one.
[[nodiscard]] constexpr uint32_t entry(uint8_t tag, uint32_t sector) {
    return uint32_t{tag} << 24 | (sector & 0xFFFFFF);
}

// What a Seeklog file holds.
struct Seeklog {
    bool exists = false;
    uint16_t reserved = 0xFFFF;
    std::string title;  // all 32 bytes
    std::vector<uint32_t> sectors;
    std::vector<uint8_t> bytes;
};

// What a watching task saw of an Ovirec window at one of its turns, taken
// whenever something on the screen had changed.
struct Sighting {
    HWND window = 0;
    std::string title;
    bool iconic = false;
    bool visible = false;
    HICON class_icon = 0;
    gdi::Surface client;  // the client area
};

struct Watch {
    std::vector<std::string> commands;  // started in order once the watcher runs
    // Closes the first Ovirec window at this turn (0: as soon as the
    // commands were started), as a user clicking its close box would.
    std::optional<size_t> close_at_turn;
    // Started with WinExec at the watcher's first turn, while the first
    // maker runs; and whether to close the first maker's window once two
    // windows are up.
    std::string exec_at_first_turn;
    bool close_first_beside_second = false;
    std::vector<UINT> exec_results;
    std::vector<Sighting> sightings;
    size_t most_windows = 0;  // Ovirec windows at once
    bool found_while_running = false;
    bool found_after = true;
};

class MakerTest : public driverlink_test::LinkTest {
  protected:
    void SetUp() override { boot_maker(LinkSetup{}); }

    void boot_maker(const LinkSetup& setup);

    // Starts "ovirec <tail>" from the shell's current directory (C:\).
    UINT start_ovirec(const std::string& tail);
    // Lets the session run until no Ovirec task is left; false if one is.
    bool run_until_done();
    // Both, expecting no message box.
    void make(const std::string& tail);

    // A task that watches the Ovirec windows of the commands, started after
    // it, until no Ovirec runs.
    Watch watch(std::vector<std::string> commands, std::optional<size_t> close_at_turn = {});
    Watch watch(Watch setup);
    // A task that runs `body` and ends; the session runs until every task
    // has ended, or a message box is left open.
    void in_task(std::function<void()> body);

    // The open message box: caption and text, if there is one.
    struct Box {
        std::string caption;
        std::string text;
    };
    std::optional<Box> open_box();
    // The same for a caller that holds the baton.
    std::optional<Box> box_now();
    // Lets the session run until a message box is open or no Ovirec is
    // left; the box, if one opened.
    std::optional<Box> run_until_box();
    void press_ok();

    // A QVX-flavour acceleration file of `slots` slots at a DOS path of E:
    // whose directory holds `dwords` as given (markers included).
    void write_directory(const std::string& dos_path, uint32_t slots,
                         const std::vector<uint32_t>& dwords);
    // Directory dwords with a marker before every 127 entries.
    [[nodiscard]] static std::vector<uint32_t> with_markers(const std::vector<uint32_t>& entries);

    // The host file of a DOS path on C: or E:.
    [[nodiscard]] std::filesystem::path host_path(const std::string& dos_path) const;
    [[nodiscard]] Seeklog read_seeklog(const std::string& dos_path = kOutput) const;
    void write_host(const std::string& dos_path, const std::vector<uint8_t>& bytes);

    // The text as the progress window draws it, centred in its rectangle
    // on the button face, in a client area of the given size; and whether a
    // sighting shows that picture in the text rectangle.
    struct TextPicture {
        int width = 0;
        int height = 0;
        std::vector<COLORREF> pixels;
    };
    [[nodiscard]] TextPicture draw_text_picture(const std::string& text, int width, int height);
    [[nodiscard]] static bool shows(const Sighting& sighting, const TextPicture& picture);
    // The index of the first sighting that shows the text, if any does.
    [[nodiscard]] std::optional<size_t> find_text(const std::vector<Sighting>& sightings,
                                                  const std::string& text);

    [[nodiscard]] size_t ovirec_tasks() const;
};

}  // namespace maker_test
