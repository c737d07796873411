#pragma once
// Disc tags: the driver's 8-bit numbers, 1 to 254, for the discs it holds.
// A tag stands in the top byte of every slot-directory entry and of every
// cache key, and is kept with its disc's signature so that a disc gets its
// tag back whenever it returns, also after a reboot (the table is saved in
// the acceleration file's header).
//
// Tags are handed out from 1 upwards and never freed, so the used tags have
// no gaps: the tools ask for tag 1, 2, ... and stop at the first without a
// signature. When all 254 are taken, the tag of the disc seen longest ago
// (and in no drive now) is reused; its cached sectors must then go.
//
// A disc is its signature and its size: a copy of a disc cut short (or one
// grown) has the same sector 16 but not the same sectors, so it gets a tag
// of its own.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace cachedriver {

inline constexpr uint8_t kFirstTag = 1;
inline constexpr uint8_t kLastTag = 254;

// The disc signature of a disc's sector 16 (2,048 bytes), as the tools
// compute it: over its 512 little-endian dwords w, s = ((s << 1) ^ w) | (s >> 31).
[[nodiscard]] uint32_t disc_signature(std::span<const uint8_t> sector16);

class DiscTags {
  public:
    // Bytes of the saved table: a use clock, a reserved dword, then for tag
    // 1 to 254 its signature and the clock value when its disc was last seen
    // (0 = tag free); then for tag 1 to 254 its disc's size in sectors (0 =
    // not known, as in tables saved before sizes were kept).
    static constexpr size_t kSizesAt = 8 + 8 * kLastTag;
    static constexpr size_t kSavedBytes = kSizesAt + 4 * kLastTag;

    struct Assignment {
        uint8_t tag = 0;
        bool reused = false;  // the tag belonged to another disc before
    };

    // The tag of the disc with this signature and size; a size of 0 on
    // either side matches any.
    [[nodiscard]] std::optional<uint8_t> find(uint32_t signature, uint32_t sectors = 0) const;
    // The tag for a disc now seen: its own, else the lowest free one, else
    // the least recently seen tag that is not in `keep`. Marks it seen and
    // keeps its size when it is known (not 0). Nothing when every tag is in
    // `keep`.
    [[nodiscard]] std::optional<Assignment> assign(uint32_t signature,
                                                   std::span<const uint8_t> keep,
                                                   uint32_t sectors = 0);
    [[nodiscard]] std::optional<uint32_t> signature(uint32_t tag) const;
    [[nodiscard]] uint32_t used() const;

    void save(std::span<uint8_t> out) const;
    // Reads a saved table; entries whose tags follow a free tag are dropped,
    // so that the used tags stay without gaps.
    void load(std::span<const uint8_t> in);

  private:
    struct Entry {
        uint32_t signature = 0;
        uint32_t last_seen = 0;
        uint32_t sectors = 0;
    };
    std::array<Entry, kLastTag + 1> entries_{};  // by tag; entry 0 unused
    uint32_t clock_ = 0;
};

}  // namespace cachedriver
