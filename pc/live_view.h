#pragma once
// What make run keeps up to date while the machine runs: the cache's hit
// rate on the terminal, and the desktop in a PNG file when it has no
// window. Both follow the machine's clock: tick() after every command and,
// on the real clock, every few hundred milliseconds.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pc/console.h"
#include "pc/hit_rate.h"
#include "pc/screen_file.h"

namespace pc {

class LiveView {
  public:
    // `print` shows one line (without its newline) on the terminal.
    using Print = std::function<void(const std::string&)>;

    LiveView(Console& console, Print print) : console_(console), print_(std::move(print)) {}

    void report_hit_rate(uint32_t period_ms) { hit_rate_.emplace(period_ms); }
    // Only while Windows runs headless: a desktop in a window needs no file.
    void keep_screen_file(const std::filesystem::path& path, uint32_t period_ms) {
        screen_.emplace(path, period_ms);
    }
    [[nodiscard]] const std::optional<ScreenFile>& screen_file() const { return screen_; }

    void tick();

  private:
    Console& console_;
    Print print_;
    std::optional<HitRateReport> hit_rate_;
    std::optional<ScreenFile> screen_;
    std::string screen_error_;  // said once, until it changes
};

}  // namespace pc
