#pragma once
// What a CD-ROM drive can hold: a disc (an ISO 9660 image on the host) or
// nothing. One interface, several back-ends.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace cdrom {

inline constexpr uint32_t kSectorSize = 2048;

enum class ReadStatus { ok, no_disc, past_end, read_fault };

class Media {
public:
    virtual ~Media() = default;
    [[nodiscard]] virtual uint32_t sector_count() const = 0;
    // Reads out.size() / 2048 consecutive sectors from `lba` on.
    virtual ReadStatus read(uint32_t lba, std::span<uint8_t> out) = 0;
    // Where the disc comes from, for the console.
    [[nodiscard]] virtual std::string description() const = 0;
};

// An ISO image file or a block device; its size must be a whole number of
// sectors (a trailing partial sector is not readable). Anything else (a
// folder, a FIFO, a socket) is refused without waiting on it. Returns null with `error` set on failure.
[[nodiscard]] std::unique_ptr<Media> open_iso_image(const std::filesystem::path& file,
                                                    std::string& error);

}  // namespace cdrom
