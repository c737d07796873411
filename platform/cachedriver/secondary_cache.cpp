#include "platform/cachedriver/secondary_cache.h"

#include <algorithm>

namespace cachedriver {

std::unique_ptr<SecondaryCache> SecondaryCache::load(std::unique_ptr<AccelerationFile> file,
                                                     const DiscTags& tags, std::string& error) {
    std::vector<uint32_t> entries;
    if (!file->read_entries(entries, error)) {
        return nullptr;
    }
    bool fresh = false;
    auto sums = SlotSums::open(file->path(), file->slots(), fresh, error);
    if (!sums) {
        return nullptr;
    }
    std::vector<uint32_t> dropped;
    for (uint32_t slot = 0; slot < entries.size(); ++slot) {
        uint32_t& entry = entries[slot];
        if (entry != kEmptyEntry &&
            (!tags.signature(entry >> 24) || sums->at(slot).entry != entry)) {
            entry = kEmptyEntry;
            dropped.push_back(slot);
        }
    }
    auto cache = std::unique_ptr<SecondaryCache>(
        new SecondaryCache(std::move(file), std::move(sums), std::move(entries), std::move(dropped)));
    if (!cache->forget(cache->dropped_at_load_)) {
        error = cache->file_->path().string() + ": cannot write the slot directory";
        return nullptr;
    }
    cache->dropped_at_load_.clear();
    return cache;
}

SecondaryCache::SecondaryCache(std::unique_ptr<AccelerationFile> file,
                               std::unique_ptr<SlotSums> sums, std::vector<uint32_t> entries,
                               std::vector<uint32_t> dropped)
    : file_(std::move(file)),
      sums_(std::move(sums)),
      entries_(std::move(entries)),
      referenced_(entries_.size(), 0),
      index_(static_cast<uint32_t>(entries_.size()), SectorIndex::Layout::in_runs),
      dropped_at_load_(std::move(dropped)),
      writer_(std::make_unique<FileWriter>(*file_, *sums_)) {
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
        if (entries_[slot] == kEmptyEntry) {
            continue;
        }
        if (index_.find(entries_[slot])) {
            entries_[slot] = kEmptyEntry;
            dropped_at_load_.push_back(slot);
        } else {
            index_.put(entries_[slot], slot);
        }
    }
    rebuild_free_list();
}

bool SecondaryCache::forget(std::span<const uint32_t> slots) {
    if (slots.empty()) {
        return true;
    }
    bool written = true;
    for (const uint32_t slot : slots) {
        const std::array<uint32_t, 1> empty = {kEmptyEntry};
        written = file_->write_entries(slot, empty) && written;
    }
    return written && file_->sync();
}

void SecondaryCache::rebuild_free_list() {
    free_.clear();
    for (uint32_t slot = static_cast<uint32_t>(entries_.size()); slot-- > 0;) {
        if (entries_[slot] == kEmptyEntry) {
            free_.push_back(slot);
        }
    }
}

uint32_t SecondaryCache::next_slot() const {
    return free_.empty() ? hand_ : free_.back();
}

bool SecondaryCache::read(uint32_t first_slot, std::span<uint8_t> out) {
    const auto count = static_cast<uint32_t>(out.size() / kSlotBytes);
    for (uint32_t i = 0; i < count; ++i) {
        referenced_[first_slot + i] = 1;
    }
    if (writer_->pending(first_slot, count) && !write_back()) {
        return false;
    }
    return file_->read_slots(first_slot, out);
}

bool SecondaryCache::check(uint32_t slot, uint32_t crc) {
    const SlotSum stored = sums_->at(slot);
    if (stored.entry == entries_[slot] && crc == stored.crc) {
        return true;
    }
    index_.erase(entries_[slot]);
    entries_[slot] = kEmptyEntry;
    referenced_[slot] = 0;
    bad_.push_back(slot);
    return false;
}

bool SecondaryCache::end_checks() {
    if (bad_.empty()) {
        return true;
    }
    rebuild_free_list();
    const bool written = forget(bad_);
    bad_.clear();
    return written;
}

bool SecondaryCache::write_back() {
    writer_->drain();
    return !writer_->failed();
}

uint32_t SecondaryCache::take_slot() {
    if (!free_.empty()) {
        const uint32_t slot = free_.back();
        free_.pop_back();
        return slot;
    }
    for (;;) {
        const uint32_t slot = hand_;
        hand_ = (hand_ + 1) % slots();
        if (referenced_[slot] == 0) {
            return slot;
        }
        referenced_[slot] = 0;
    }
}

bool SecondaryCache::take_slot_after(uint32_t slot) {
    if (slot >= slots()) {
        return false;
    }
    if (!free_.empty()) {
        if (free_.back() != slot) {
            return false;
        }
        free_.pop_back();
        return true;
    }
    if (hand_ != slot || referenced_[slot] != 0) {
        return false;
    }
    hand_ = (hand_ + 1) % slots();
    return true;
}

bool SecondaryCache::store(uint32_t first_key, std::span<const uint8_t> sectors,
                           Counters& counters, std::span<const uint8_t* const> frames,
                           RamCache* ram) {
    const auto count = static_cast<uint32_t>(sectors.size() / kSlotBytes);
    if (count == 0 || slots() == 0) {
        return true;
    }
    ++counters.add_disk_calls;
    counters.add_disk_sectors += count;
    // A store larger than the whole file keeps its last sectors.
    uint32_t i = count - std::min(count, slots());
    while (i < count) {
        // One run: consecutive sectors into consecutive slots, one write each
        // for the data and for the entries.
        const uint32_t first_slot = take_slot();
        uint32_t n = 1;
        while (i + n < count && take_slot_after(first_slot + n)) {
            ++n;
        }
        run_.resize(n);
        bool reused = false;
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t& entry = entries_[first_slot + k];
            if (entry != kEmptyEntry) {
                index_.erase(entry);
                entry = kEmptyEntry;
                reused = true;
                ++counters.delete_iterations;
            }
        }
        for (uint32_t k = 0; k < n; ++k) {
            run_[k] = first_key + i + k;
        }
        // The writer sets the slots' records once their data is written.
        const auto lent = frames.empty() ? frames : frames.subspan(i, n);
        const uint64_t ticket = writer_->write(
            first_slot, sectors.subspan(size_t{i} * kSlotBytes, size_t{n} * kSlotBytes), lent,
            run_, reused);
        for (size_t k = 0; ram != nullptr && k < lent.size(); k += FileWriter::kJobSectors) {
            ram->lend(lent.subspan(k, std::min<size_t>(lent.size() - k, FileWriter::kJobSectors)),
                      ticket + k / FileWriter::kJobSectors, *writer_);
        }
        for (uint32_t k = 0; k < n; ++k) {
            entries_[first_slot + k] = run_[k];
            referenced_[first_slot + k] = 0;
            index_.put(run_[k], first_slot + k);
        }
        counters.add_disk_entries += n;
        counters.kb_written += n * (kSlotBytes / 1024);
        i += n;
    }
    return !writer_->failed();
}

bool SecondaryCache::clear(Counters& counters) {
    write_back();
    counters.delete_iterations += index_.size();
    std::fill(entries_.begin(), entries_.end(), kEmptyEntry);
    std::fill(referenced_.begin(), referenced_.end(), 0);
    index_.clear();
    hand_ = 0;
    rebuild_free_list();
    // On the disk before any of the slots takes new data.
    return file_->clear_entries() && file_->sync() && !writer_->failed();
}

bool SecondaryCache::drop_tag(uint8_t tag, Counters& counters) {
    bool written = write_back();
    for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
        if (entries_[slot] != kEmptyEntry && entries_[slot] >> 24 == tag) {
            index_.erase(entries_[slot]);
            entries_[slot] = kEmptyEntry;
            referenced_[slot] = 0;
            const std::array<uint32_t, 1> empty = {kEmptyEntry};
            written = file_->write_entries(slot, empty) && written;
            ++counters.delete_iterations;
        }
    }
    rebuild_free_list();
    // The emptied entries on the disk before their slots take new data.
    return written && file_->sync();
}

uint32_t SecondaryCache::directory_dword(uint32_t index) const {
    if (index % kGroupDwords == 0) {
        return marker_dword(index);
    }
    const uint32_t slot = index - index / kGroupDwords - 1;
    return slot < entries_.size() ? entries_[slot] : 0;
}

}  // namespace cachedriver
