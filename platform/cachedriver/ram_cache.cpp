#include "platform/cachedriver/ram_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/cachedriver/acceleration_file.h"

namespace cachedriver {

namespace {
constexpr uint32_t kCacheLine = 64;
}  // namespace

RamCache::RamCache(uint32_t frames)
    : capacity_(frames),
      data_(size_t{frames} * kSlotBytes),
      keys_(frames, 0),
      referenced_(frames, 0),
      index_(frames),
      lent_(frames, 0) {
    clear();
}

bool RamCache::lookup(uint32_t key, std::span<uint8_t> out, Counters& counters) {
    ++counters.findblock_calls;
    uint32_t probes = 0;
    const auto frame = index_.find(key, probes);
    counters.findblock_iterations += probes;
    if (!frame) {
        ++counters.findblock_empty;
        return false;
    }
    ++counters.findblock_matches;
    referenced_[*frame] = 1;
    std::memcpy(out.data(), bytes_of(*frame), kSlotBytes);
    return true;
}

uint32_t RamCache::take_frame(Counters& counters) {
    if (!free_.empty()) {
        const uint32_t frame = free_.back();
        free_.pop_back();
        return frame;
    }
    ++counters.age_calls;
    for (;;) {
        const uint32_t frame = hand_;
        hand_ = (hand_ + 1) % capacity_;
        ++counters.age_iterations;
        if (referenced_[frame] == 0) {
            ++counters.sector_agings;
            index_.erase(keys_[frame]);
            keys_[frame] = 0;
            return frame;
        }
        referenced_[frame] = 0;
    }
}

void RamCache::add(uint32_t first_key, std::span<const uint8_t> sectors, Counters& counters,
                   std::span<const uint8_t*> frames) {
    std::fill(frames.begin(), frames.end(), nullptr);
    if (capacity_ == 0 || sectors.empty()) {
        return;
    }
    ++counters.add_cache_calls;
    const auto count = static_cast<uint32_t>(sectors.size() / kSlotBytes);
    counters.sectors_offered += count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = first_key + i;
        // Offered sectors are nearly always new (they missed a lookup just
        // before), so the frame is taken first and handed back if not.
        const uint32_t frame = take_frame(counters);
        if (!index_.add(key, frame)) {
            free_.push_back(frame);
            continue;
        }
        uint8_t* bytes = reclaim(frame);
        std::memcpy(bytes, sectors.data() + size_t{i} * kSlotBytes, kSlotBytes);
        if (!frames.empty()) {
            frames[i] = bytes;
        }
        keys_[frame] = key;
        referenced_[frame] = 0;
        ++counters.sectors_added;
    }
    // A frame can be taken twice in one call (the hand came round): only
    // the last sector put there is still in it.
    for (uint32_t i = 0; i < frames.size(); ++i) {
        if (frames[i] != nullptr &&
            keys_[frame_of(frames[i])] != first_key + i) {
            frames[i] = nullptr;
        }
    }
}

uint8_t* RamCache::free_frame() {
    if (free_.empty()) {
        return nullptr;
    }
    const uint32_t frame = free_.back();
    free_.pop_back();
    return reclaim(frame);
}

uint8_t* RamCache::bytes_of(uint32_t frame) const {
    return data_.data() + size_t{frame} * kSlotBytes;
}

uint32_t RamCache::frame_of(const uint8_t* bytes) const {
    return static_cast<uint32_t>(static_cast<size_t>(bytes - data_.data()) / kSlotBytes);
}

uint8_t* RamCache::reclaim(uint32_t frame) {
    uint8_t* bytes = bytes_of(frame);
    if (lent_[frame] != 0) {
        borrower_->give_back(bytes, lent_[frame]);
        lent_[frame] = 0;
    }
    return bytes;
}

void RamCache::add_in_frame(uint32_t key, uint8_t* frame, Counters& counters) {
    ++counters.add_cache_calls;
    ++counters.sectors_offered;
    const uint32_t at = frame_of(frame);
    if (!index_.add(key, at)) {
        free_.push_back(at);
        return;
    }
    keys_[at] = key;
    referenced_[at] = 0;
    ++counters.sectors_added;
}

void RamCache::unused(uint8_t* frame) {
    free_.push_back(frame_of(frame));
}

void RamCache::prepare(uint32_t count) const {
    count = std::min(count, capacity_);
    for (uint32_t i = 0; i < count; ++i) {
        // Free frames go first, lowest first; after them the clock hand's
        // way round is a good guess.
        const auto free = static_cast<uint32_t>(free_.size());
        const uint32_t frame = i < free ? free_[free - 1 - i] : (hand_ + i - free) % capacity_;
        const uint8_t* bytes = bytes_of(frame);
        for (uint32_t at = 0; at < kSlotBytes; at += kCacheLine) {
            __builtin_prefetch(bytes + at, 1, 3);
        }
    }
}

void RamCache::lend(std::span<const uint8_t* const> frames, uint64_t ticket,
                    FrameBorrower& borrower) {
    borrower_ = &borrower;
    for (const uint8_t* bytes : frames) {
        if (bytes != nullptr) {
            lent_[frame_of(bytes)] = ticket;
        }
    }
}

void RamCache::end_loans() {
    std::fill(lent_.begin(), lent_.end(), 0);
    borrower_ = nullptr;
}

void RamCache::clear() {
    std::fill(keys_.begin(), keys_.end(), 0);
    std::fill(referenced_.begin(), referenced_.end(), 0);
    free_.resize(capacity_);
    for (uint32_t i = 0; i < capacity_; ++i) {
        free_[i] = capacity_ - 1 - i;
    }
    hand_ = 0;
    index_.clear();
}

void RamCache::drop_tag(uint8_t tag) {
    for (uint32_t frame = 0; frame < capacity_; ++frame) {
        if (keys_[frame] != 0 && keys_[frame] >> 24 == tag) {
            index_.erase(keys_[frame]);
            keys_[frame] = 0;
            referenced_[frame] = 0;
            free_.push_back(frame);
        }
    }
}

}  // namespace cachedriver
