#pragma once
// A machine with the cache driver and a Windows session on the virtual
// clock, on which Ovimon is started as a user starts it and looked at as a
// user sees it: its windows and message boxes, its menu, the pixels of its
// client area. CD reads go through the CD-ROM extensions between ticks.
//
// The tick comes every 3,000 ms from Ovimon's start; start() leaves the
// clock half-way to the first, and tick() lets exactly one more pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "platform/win16/dpmi_vxd.h"
#include "platform/win16/windows.h"
#include "tests/support/test_machine.h"

namespace monitor_test {

inline constexpr char kVira95Line[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";
inline constexpr char kVira10Line[] = "DEVICE=C:\\OVIRA\\VIRA10.386 /D:MSCD001\r\n";
inline constexpr uint32_t kImageSectors = 2000;
inline constexpr uint32_t kTickMs = 3000;

inline constexpr gdi::Color kFace{192, 192, 192};
inline constexpr gdi::Color kBlack{0, 0, 0};
inline constexpr gdi::Color kGreen{0, 255, 0};
inline constexpr gdi::Color kRed{255, 0, 0};

struct MonitorSetup {
    std::string config_sys = kVira95Line;
    std::map<char, uint32_t> discs = {{'D', 1}};  // pattern disc, 0 = no disc
    std::map<std::string, std::string> settings;  // [machine] keys
    std::optional<uint32_t> file_slots = 500;     // acceleration file on C:
    std::string file_name = "cvira10.KWZ";
    std::string profile;                           // C:\WINDOWS\OVIRA95.INI when not empty
    std::map<char, std::filesystem::path> images;  // discs the test made, by drive
    std::map<char, uint64_t> free_bytes;           // free space of fixed drives
    std::map<char, std::string> faults;            // a CD-ROM drive's fault setting
};

// A stand-in for the cache's Windows driver: each function number answers
// with its handler (registers unchanged without one); calls are counted.
struct StandInDriver {
    std::map<uint32_t, std::function<void(VXDREGS&)>> functions;
    std::map<uint32_t, int> calls;

    // Function 8 with `mask`, function 6 with these counts.
    void accelerate(uint32_t mask);
    void answer_statistics(uint32_t hits, uint32_t misses);
};

// The layout a program measures with the system font, and what the legend's
// texts look like drawn as Ovimon draws them (probe.cpp).
struct Layout {
    int16_t line_height = 0;
    int16_t vertical_margin = 0;
    int16_t horizontal_margin = 0;
    int16_t misses_width = 0;
    int16_t hits_width = 0;
    int16_t percentage_width = 0;
    int16_t minimum_client_width = 0;
};

// A picture read from a client area or drawn by the probe.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<gdi::Color> pixels;

    [[nodiscard]] gdi::Color at(int x, int y) const { return pixels[y * width + x]; }
    [[nodiscard]] int count(gdi::Color colour) const;
    bool operator==(const Picture&) const = default;
};

struct BoxSeen {
    std::string caption;
    std::string text;
};

class MonitorTest : public testing_support::MachineTest {
  protected:
    void SetUp() override { boot(MonitorSetup{}); }
    void TearDown() override;

    void boot(const MonitorSetup& setup);
    void install(StandInDriver& driver);

    // Starts Ovimon with the command tail and lets it settle; the clock is
    // then half a tick past its start.
    void start(const std::string& tail = "");
    // Lets one tick pass (3,000 ms of the virtual clock).
    void tick() { run_for(kTickMs); }
    // Moves the clock on while Ovimon does not run, then lets it catch up.
    void stall(uint32_t ms);
    [[nodiscard]] bool ended();

    // Reads through the CD-ROM extensions, one request per sector: new
    // sectors are misses, sectors read before are hits.
    void read(char drive, uint32_t lba, uint16_t count = 1);
    void misses(int count, char drive = 'D');  // new sectors
    void hits(int count, char drive = 'D');    // the first sectors read again

    [[nodiscard]] std::optional<session::WindowInfo> main_window();
    [[nodiscard]] std::optional<BoxSeen> message_box();
    // Clicks a button of the open message box; false when there is none.
    bool press_box_button(const std::string& label);
    // The open message box is an error saying `text`; its OK is pressed.
    void dismiss_error(const std::string& text);
    // The client area of Ovimon's main window, or a rectangle of it.
    [[nodiscard]] Picture client(const RECT& rect);
    [[nodiscard]] Picture client();

    // Runs `body` as a task of its own beside Ovimon, to its end.
    void probe(std::function<void()> body);
    [[nodiscard]] Layout layout();
    // `text` as the legend draws it: Arial 9 points, black on the face colour,
    // in a rectangle of the size given.
    [[nodiscard]] Picture legend_text(const std::string& text, int16_t width, int16_t height);

    // The chart's rectangles in client coordinates, from the layout and the
    // client size.
    [[nodiscard]] RECT chart_rect();
    [[nodiscard]] RECT percentage_rect();
    // Column `i` (0 = newest) of the chart: the 3 pixels wide strip that
    // holds its line, the chart's height high.
    [[nodiscard]] Picture column(int i);

    std::vector<win16::VxdRegistration> drivers_;
    std::optional<Layout> layout_;
    uint32_t next_miss_ = 100;
};

}  // namespace monitor_test
