// The cache's commands and the answers it gives both driver sides.

#include "platform/cachedriver/cache.h"
#include "platform/cachedriver/fmv.h"

namespace cachedriver {

// The old secondary cache is dropped before the new file is tried, so a file that fails to load
// leaves the cache on RAM alone. The tag table and the RAM contents are replaced only once loading
// succeeded; a null file or a failed load leaves both as they were. A null file counts as success
// and returns true.
bool Cache::use_file(std::unique_ptr<AccelerationFile> file, std::string& error) {
    secondary_.reset();
    ram_.end_loans();
    bool usable = true;
    if (file) {
        DiscTags tags;
        file->read_tags(tags);
        secondary_ = SecondaryCache::load(std::move(file), tags, error);
        usable = secondary_ != nullptr;
        if (usable) {
            // Tags are the file's from now on; what the RAM holds under the
            // old ones means nothing any more.
            tags_ = tags;
            ram_.clear();
            for (DriveState& drive : drives_) {
                drive.identified = false;
                drive.tag = 0;
            }
        }
    }
    // Has to follow the table swap, or discs would be looked up in the table that is about to be
    // replaced.
    notice_changes();
    changed();
    return usable;
}

const AccelerationFile* Cache::file() const {
    return secondary_ ? &secondary_->file() : nullptr;
}

void Cache::flush_ram() {
    ram_.clear();
    // RAM and file flushes share this one counter.
    ++counters_.flushes;
    changed();
}

void Cache::flush_file() {
    ++counters_.flushes;
    // A failed clear gives the file up; the flush has been counted by then, as it is when there is
    // no file at all.
    if (secondary_ && !secondary_->clear(counters_)) {
        give_up_file();
    }
    changed();
}

void Cache::reset_statistics() {
    // The count of resets outlives the reset: at 4 before, it reads 5 afterwards while the other
    // counters return to their defaults. The fatal count is kept outside the counters and is not
    // touched.
    const uint32_t resets = counters_.counter_resets;
    counters_ = Counters{};
    counters_.counter_resets = resets + 1;
    changed();
}

void Cache::set_open(bool on) {
    open_ = on;
    changed();
}

void Cache::set_fmv(uint32_t parameter) {
    fmv_ = parameter;
    changed();
}

Cache::StatusReply Cache::status_reply() {
    notice_changes();
    return StatusReply{static_cast<uint16_t>(open_ ? 1 : 0), static_cast<uint16_t>(busy() ? 1 : 0),
                       counters_.hits, counters_.misses};
}

bool Cache::busy() const {
    return secondary_ && secondary_->busy();
}

void Cache::write_back() {
    // The listener hears only of a failure here; a successful write is not reported.
    if (secondary_ && !secondary_->write_back()) {
        give_up_file();
        changed();
    }
}

uint32_t Cache::drive_mask() const {
    uint32_t mask = 0;
    // Drives 3 and 4 (D: and E:) give 0x18. Drive numbers must stay below 32 for the shift to be
    // defined.
    for (const DriveState& drive : drives_) {
        mask |= uint32_t{1} << drive.id.drive;
    }
    return mask;
}

std::optional<uint32_t> Cache::tag_signature(uint32_t tag) const {
    return tags_.signature(tag);
}

uint8_t Cache::change_indicator(uint32_t drive) {
    for (DriveState& state : drives_) {
        if (state.id.drive == drive) {
            // Only the asked drive is refreshed, and before its tag is read, so the answer
            // reflects a disc change noticed by this very call.
            if (refresh(state)) {
                changed();
            }
            return state.tag;
        }
    }
    return 0xFF;
}

std::optional<std::array<uint32_t, 5>> Cache::directory_dwords(uint32_t k) const {
    if (!secondary_ || k >= secondary_->directory_size()) {
        return std::nullopt;
    }
    std::array<uint32_t, 5> dwords{};
    for (uint32_t i = 0; i < dwords.size(); ++i) {
        // With a directory of 10 dwords, k = 8 gives dwords 8 and 9 followed by three zeros, while
        // k = 10 was turned away above.
        const uint32_t index = k + i;
        dwords[i] = index < secondary_->directory_size() ? secondary_->directory_dword(index) : 0;
    }
    return dwords;
}

uint8_t Cache::current_tag() const {
    // With no drives the index is still 0 and would point outside the empty vector.
    return drives_.empty() ? 0 : drives_[current_].tag;
}

Gauges Cache::gauges() const {
    Gauges g;
    g.ram_total = ram_.capacity();
    g.ram_free = ram_.capacity() - ram_.used();
    g.ram_kb = ram_.capacity() * (kSlotBytes / 1024);
    g.fatals = fatals_;
    g.disc_signature = drives_.empty() ? 0 : drives_[current_].signature;
    g.disc_tag = current_tag();
    g.fmv_byte = fmv::header_byte(fmv_);
    // Without a secondary cache these gauges keep their defaults.
    if (secondary_) {
        g.file_in_use = true;
        // Counts one slot's worth of 512-byte blocks more than the slots themselves take: 100
        // slots are shown as the blocks of 101.
        g.disk_blocks = (secondary_->slots() + 1) * (kSlotBytes / 512);
        g.disk_next = secondary_->next_slot();
        g.used_slots = secondary_->used();
        g.file_size_512 = static_cast<uint32_t>(secondary_->file().size() / 512);
    }
    return g;
}

}  // namespace cachedriver
