#include "pc/screen_file.h"

#include <system_error>

#include "platform/gdi/png.h"

namespace pc {

session::Outcome write_screen_atomically(session::Automation& automation,
                                         const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const gdi::Surface shot = automation.frame();
    std::string error;
    if (!gdi::write_png(shot, temporary, error)) {
        return {"cannot write " + temporary.string() + ": " + error};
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

bool ScreenFile::refresh(session::Automation& automation, uint32_t now_ms, std::string& error) {
    if (written_ms_ && now_ms - *written_ms_ < period_ms_) {
        return false;
    }
    // A failure waits a period too: a full disk is not tried at every tick.
    written_ms_ = now_ms;
    const session::Outcome outcome = write_screen_atomically(automation, path_);
    if (!outcome.ok()) {
        error = outcome.error;
        return false;
    }
    return true;
}

}  // namespace pc
