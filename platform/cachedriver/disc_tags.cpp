/*
 * Recognises a disc by a checksum of one sector and gives it a small number from a fixed table.
 * assign() looks the disc up with find(), otherwise takes a free entry or the one with the oldest
 * stamp, then stamps it from clock_, which orders entries by use. save() and load() carry both
 * table and clock, so that order survives a reload.
 */
#include "platform/cachedriver/disc_tags.h"

#include <algorithm>

#include "platform/base/le_bytes.h"

namespace cachedriver {

// The top bit shifted out is ORed back in, not XORed as in a rotation: s = 0x80000000 with dword 1
// gives 1, where a rotation would give 0. Trailing bytes short of a dword are ignored.
uint32_t disc_signature(std::span<const uint8_t> sector16) {
    uint32_t s = 0;
    for (size_t at = 0; at + 4 <= sector16.size() && at < 2048; at += 4) {
        s = ((s << 1) ^ base::read_le32(sector16, at)) | (s >> 31);
    }
    return s;
}

std::optional<uint8_t> DiscTags::find(uint32_t signature, uint32_t sectors) const {
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const Entry& entry = entries_[tag];
        if (entry.last_seen != 0 && entry.signature == signature &&
            (sectors == 0 || entry.sectors == 0 || entry.sectors == sectors)) {
            return static_cast<uint8_t>(tag);
        }
    }
    return std::nullopt;
}

std::optional<DiscTags::Assignment> DiscTags::assign(uint32_t signature,
                                                     std::span<const uint8_t> keep,
                                                     uint32_t sectors) {
    std::optional<Assignment> chosen;
    if (const auto known = find(signature, sectors)) {
        chosen = Assignment{*known, false};
    } else {
        // 0 means no candidate yet, since tag 0 is never handed out.
        int oldest = 0;
        for (int tag = kFirstTag; tag <= kLastTag && !chosen; ++tag) {
            if (entries_[tag].last_seen == 0) {
                chosen = Assignment{static_cast<uint8_t>(tag), false};
            } else if (std::find(keep.begin(), keep.end(), tag) == keep.end() &&
                       (oldest == 0 || entries_[tag].last_seen < entries_[oldest].last_seen)) {
                oldest = tag;
            }
        }
        if (!chosen && oldest != 0) {
            chosen = Assignment{static_cast<uint8_t>(oldest), true};
        }
    }
    if (chosen) {
        Entry& entry = entries_[chosen->tag];
        // A reused tag drops the former disc's size; otherwise a call without a size keeps the
        // stored one. The clock is raised before stamping, so the first stamp is 1, as 0 marks a
        // free tag.
        const uint32_t known = chosen->reused ? 0 : entry.sectors;
        entry = {signature, ++clock_, sectors != 0 ? sectors : known};
    }
    return chosen;
}

std::optional<uint32_t> DiscTags::signature(uint32_t tag) const {
    if (tag < kFirstTag || tag > kLastTag || entries_[tag].last_seen == 0) {
        return std::nullopt;
    }
    return entries_[tag].signature;
}

uint32_t DiscTags::used() const {
    return static_cast<uint32_t>(std::count_if(entries_.begin() + kFirstTag, entries_.end(),
                                               [](const Entry& e) { return e.last_seen != 0; }));
}

void DiscTags::save(std::span<uint8_t> out) const {
    // `out` must hold kSavedBytes, 2040 + 4 * 254 = 3056. Clearing it first leaves the reserved
    // dword at offset 4 zero.
    std::fill(out.begin(), out.begin() + kSavedBytes, 0);
    base::write_le32(out, 0, clock_);
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        base::write_le32(out, 8 * tag, entries_[tag].signature);
        base::write_le32(out, 8 * tag + 4, entries_[tag].last_seen);
        base::write_le32(out, kSizesAt + 4 * (tag - kFirstTag), entries_[tag].sectors);
    }
}

void DiscTags::load(std::span<const uint8_t> in) {
    entries_ = {};
    clock_ = base::read_le32(in, 0);
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        const Entry entry{base::read_le32(in, 8 * tag), base::read_le32(in, 8 * tag + 4),
                          base::read_le32(in, kSizesAt + 4 * (tag - kFirstTag))};
        if (entry.last_seen == 0) {
            break;
        }
        entries_[tag] = entry;
        // Keeps the clock from starting behind a loaded stamp, so the next assign() still marks
        // its disc as the latest.
        clock_ = std::max(clock_, entry.last_seen);
    }
}

}  // namespace cachedriver
