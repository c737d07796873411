#pragma once
// A headless desktop kept visible as a PNG file that is written again every
// period of machine time, so that a person can watch it with an image
// viewer. Each picture is written beside the file and then renamed over
// it, so a viewer never reads half a picture. A desktop that has not
// changed since the last picture is not written again: at rest the file
// costs nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/session/automation.h"
#include "platform/session/session.h"

namespace pc {

class ScreenFile {
  public:
    ScreenFile(std::filesystem::path path, uint32_t period_ms)
        : path_(std::move(path)), period_ms_(period_ms) {}

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] uint32_t period_ms() const { return period_ms_; }

    // Writes the desktop when it was never written, or a period has passed
    // and it changed since. Returns whether it wrote; `error` says why a
    // write failed (the next period tries again). Call without the baton.
    bool refresh(const session::Session& session, session::Automation& automation,
                 uint32_t now_ms, std::string& error);

  private:
    std::filesystem::path path_;
    uint32_t period_ms_;
    std::optional<uint32_t> written_ms_;
    // The screen's generation and pixels the file shows.
    std::optional<uint64_t> written_generation_;
    std::vector<gdi::Pixel> written_pixels_;
};

// Writes the desktop to `path` through a file beside it.
[[nodiscard]] session::Outcome write_screen_atomically(session::Automation& automation,
                                                       const std::filesystem::path& path);

}  // namespace pc
