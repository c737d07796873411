#pragma once
// A machine with the cache driver and its Windows driver, a CD in D: whose
// drive records every sector it is asked for, Seeklogs written on C:, and a
// Windows session that runs "ovipre" as Ovimon starts it.
//
// A probe program can watch the loader: its message loop takes turns with
// the loader's, one pass each, so that it sees the loader's window between
// two entries, as Ovimon's FindWindow would, and can take the screen at
// that moment.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/cachedriver/cache.h"
#include "platform/cdrom/media.h"
#include "platform/gdi/surface.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"
#include "tests/support/test_machine.h"

namespace loader_test {

inline constexpr char kVira95Line[] = "DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001\r\n";
inline constexpr uint32_t kDiscSectors = 2400;
inline constexpr uint32_t kFileSlots = 3000;
inline constexpr char kLoaderClass[] = "Ovipre";

// A disc that keeps the number of every sector the drive reads from it.
class RecordingDisc final : public cdrom::Media {
  public:
    explicit RecordingDisc(std::unique_ptr<cdrom::Media> disc) : disc_(std::move(disc)) {}
    uint32_t sector_count() const override { return disc_->sector_count(); }
    cdrom::ReadStatus read(uint32_t lba, std::span<uint8_t> out) override;
    std::string description() const override { return disc_->description(); }

    [[nodiscard]] std::vector<uint32_t> reads() const;
    void clear();

  private:
    std::unique_ptr<cdrom::Media> disc_;
    mutable std::mutex mutex_;
    std::vector<uint32_t> reads_;
};

// What the probe saw of the loader's window on one pass.
struct Sighting {
    HWND window = 0;
    bool iconic = false;
    std::string caption;
    RECT rect{};           // the window, on the screen
    POINT client{};        // the client area's origin, on the screen
    RECT client_rect{};    // GetClientRect
    HICON class_icon = 0;  // the icon the window's class names
    size_t reads = 0;      // sectors the drive had read by then
    DWORD ticks = 0;       // GetTickCount then
};

// The loader's text rectangle, in client coordinates.
inline constexpr int16_t kTextLeft = 10;
inline constexpr int16_t kTextTop = 40;
inline constexpr int16_t kTextWidth = 380;
inline constexpr int16_t kTextHeight = 55;

// For the probe's passes, which run as a task: the desktop now; `text`
// drawn as the loader draws its line; how many pixels of the loader's text
// rectangle (as far as the client area shows it) in `frame` differ from
// that; and whether the window shows `text` now.
[[nodiscard]] gdi::Surface desktop();
[[nodiscard]] gdi::Surface drawn_text(const std::string& text);
[[nodiscard]] int text_differences(const gdi::Surface& frame, const Sighting& at,
                                   const gdi::Surface& text);
[[nodiscard]] bool shows_text(const Sighting& at, const std::string& text);

// The loader's text as it draws it, for comparing pixels.
[[nodiscard]] std::string progress_text(int32_t loaded, int32_t count);

// A message box as the automation sees it.
struct BoxSeen {
    std::string caption;
    std::string text;
};

class LoaderTest : public testing_support::MachineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Files on C:, in its root (the loader's current directory).
    [[nodiscard]] static std::vector<uint8_t> seeklog_bytes(const std::vector<uint32_t>& sectors);
    void write_seeklog(const std::string& name, const std::vector<uint32_t>& sectors);
    void write_c_file(const std::string& name, const std::vector<uint8_t>& bytes);

    // Starts "ovipre ARGS"; the loader does not run until the session does.
    void start_loader(const std::string& args);
    // Starts the probe and "ovipre ARGS" and runs both to their end; the
    // probe calls `pass` between two passes of the loader, from before the
    // first entry to after the loader has ended (and a few times before the
    // loader starts, without a window).
    void watch(const std::string& args, std::function<void(const Sighting&)> pass);
    // Runs until every task has ended; false if that took too long.
    bool run_to_end();
    // Starts "ovipre ARGS" and runs it to its end.
    void load(const std::string& args);

    // The sectors the drive read since the loader was started, in order.
    [[nodiscard]] std::vector<uint32_t> cd_reads() const;
    // The open message box, if there is one.
    [[nodiscard]] std::optional<BoxSeen> message_box();
    void press_ok();
    [[nodiscard]] session::Automation& automation() { return *automation_; }
    [[nodiscard]] session::Session& session() { return *session_; }
    [[nodiscard]] cachedriver::Cache& cache();

    // Runs `body` as a Windows task of its own, to its end.
    void run_task(std::function<void()> body);
    // The hits and misses the cache's Windows driver reports (function 6).
    struct Statistics {
        uint32_t hits = 0;
        uint32_t misses = 0;
    };
    [[nodiscard]] Statistics driver_statistics();
    // An application's reads of the sectors, one 1508h call each.
    void replay(const std::vector<uint32_t>& sectors);

    // Set by the probe: the desktop when its capture condition first held,
    // and the loader's text drawn as the loader draws it, for that moment.
    std::optional<gdi::Surface> captured_;
    std::optional<gdi::Surface> expected_text_;
    std::optional<Sighting> captured_at_;
    // A pixel of the captured desktop, in the loader window's client
    // coordinates; and how many pixels of the text rectangle (as far as
    // the client area shows it) differ from the text drawn for the
    // capture, and how many of them are dark.
    [[nodiscard]] gdi::Color client_pixel(int x, int y) const;
    [[nodiscard]] int text_differences() const;
    [[nodiscard]] int dark_text_pixels() const;

    // Taken once, on the first pass for which this holds.
    std::function<bool(const Sighting&)> capture_when_;
    // The text the loader should show at the capture.
    std::function<std::string(const Sighting&)> expected_text_of_;

    RecordingDisc* disc_ = nullptr;
};

}  // namespace loader_test
