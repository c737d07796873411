#include "pc/screen_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "pc/web/frame_png.h"

namespace pc {

namespace {

session::Outcome write_surface_atomically(const gdi::Surface& shot,
                                          const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    // Packed for speed rather than size, as the browser's frames are: a
    // picture every few seconds while the chart moves.
    const std::vector<uint8_t> png = web::encode_png(shot, gdi::Rect{0, 0, shot.width(), shot.height()});
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        if (png.empty() || !out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return {"cannot write " + temporary.string() + ": " +
                    (png.empty() ? std::string("the picture could not be packed")
                                 : std::generic_category().message(errno))};
        }
    }
    std::error_code fs_error;
    std::filesystem::rename(temporary, path, fs_error);
    if (fs_error) {
        const std::string why = fs_error.message();
        std::filesystem::remove(temporary, fs_error);
        return {"cannot write " + path.string() + ": " + why};
    }
    return {};
}

}  // namespace

session::Outcome write_screen_atomically(session::Automation& automation,
                                         const std::filesystem::path& path) {
    return write_surface_atomically(automation.frame(), path);
}

bool ScreenFile::refresh(const session::Session& session, session::Automation& automation,
                         uint32_t now_ms, std::string& error) {
    if (written_ms_ && now_ms - *written_ms_ < period_ms_) {
        return false;
    }
    // Taken before composing: a drawing meanwhile shows in the next one.
    const uint64_t generation = session.screen_generation();
    if (written_generation_ == generation) {
        return false;
    }
    // A failure waits a period too: a full disk is not tried at every tick.
    written_ms_ = now_ms;
    const gdi::Surface& shot = automation.current_frame();
    // Drawn again the same (a clock's second hand that has not moved).
    if (written_generation_ && std::ranges::equal(shot.pixels(), written_pixels_)) {
        written_generation_ = generation;
        return false;
    }
    const session::Outcome outcome = write_surface_atomically(shot, path_);
    if (!outcome.ok()) {
        error = outcome.error;
        return false;
    }
    written_generation_ = generation;
    written_pixels_.assign(shot.pixels().begin(), shot.pixels().end());
    return true;
}

}  // namespace pc
