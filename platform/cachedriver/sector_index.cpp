#include "platform/cachedriver/sector_index.h"

#include <algorithm>
#include <bit>

namespace cachedriver {

namespace {
constexpr uint32_t kRunKeys = 8;  // keys of a run: one 64-byte line of cells
}  // namespace

SectorIndex::SectorIndex(uint32_t entries, Layout layout) : layout_(layout) {
    const uint32_t wanted = std::max<uint32_t>(16, entries * 2);
    const uint32_t size = std::bit_ceil(wanted);
    cells_.reset(new (kLine) Cell[size]);
    mask_ = size - 1;
    shift_ = 32 - static_cast<uint32_t>(std::countr_zero(size));
}

uint32_t SectorIndex::home(uint32_t key) const {
    // Fibonacci hashing spreads runs of consecutive sectors over the table;
    // in runs, it spreads the runs and keeps each one's keys side by side.
    if (layout_ == Layout::scattered) {
        return (key * 0x9E3779B1u) >> shift_;
    }
    const uint32_t run = ((key / kRunKeys) * 0x9E3779B1u) >> shift_;
    return (run & ~(kRunKeys - 1)) | (key % kRunKeys);
}

std::optional<uint32_t> SectorIndex::find(uint32_t key, uint32_t& probes) const {
    for (uint32_t at = home(key);; at = (at + 1) & mask_) {
        ++probes;
        if (cells_[at].key == key) {
            return cells_[at].value;
        }
        if (cells_[at].key == 0) {
            return std::nullopt;
        }
    }
}

void SectorIndex::put(uint32_t key, uint32_t value) {
    for (uint32_t at = home(key);; at = (at + 1) & mask_) {
        if (cells_[at].key == key) {
            cells_[at].value = value;
            return;
        }
        if (cells_[at].key == 0) {
            cells_[at] = {key, value};
            ++size_;
            return;
        }
    }
}

bool SectorIndex::add(uint32_t key, uint32_t value) {
    for (uint32_t at = home(key);; at = (at + 1) & mask_) {
        if (cells_[at].key == key) {
            return false;
        }
        if (cells_[at].key == 0) {
            cells_[at] = {key, value};
            ++size_;
            return true;
        }
    }
}

bool SectorIndex::erase(uint32_t key) {
    uint32_t at = home(key);
    while (cells_[at].key != key) {
        if (cells_[at].key == 0) {
            return false;
        }
        at = (at + 1) & mask_;
    }
    // Backward shift: move later members of the run into the hole, so that
    // no probe sequence is broken and no tombstones pile up.
    uint32_t hole = at;
    for (uint32_t next = (hole + 1) & mask_; cells_[next].key != 0; next = (next + 1) & mask_) {
        const uint32_t wants = home(cells_[next].key);
        const bool moves = ((next - wants) & mask_) >= ((next - hole) & mask_);
        if (moves) {
            cells_[hole] = cells_[next];
            hole = next;
        }
    }
    cells_[hole].key = 0;
    --size_;
    return true;
}

void SectorIndex::clear() {
    std::fill(cells_.get(), cells_.get() + mask_ + 1, Cell{});
    size_ = 0;
}

}  // namespace cachedriver
