#pragma once
// The RAM cache: a fixed number of 2,048-byte frames in host memory, each
// holding one sector under its key (tag << 24 | sector). When it is full a
// clock hand picks the frame to reuse: frames read since the hand last
// passed are spared once, so sectors read again outlive those read once.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/cachedriver/resident_memory.h"
#include "platform/cachedriver/sector_index.h"
#include "platform/cachedriver/statistics.h"

namespace cachedriver {

// What borrows frames: the acceleration file's writer writes new sectors
// straight from the frames they went into, so that a sector is copied once
// on its way in. A frame it has not written yet is handed back before the
// frame takes another sector.
class FrameBorrower {
  public:
    virtual ~FrameBorrower() = default;
    // Returns once the borrower no longer reads `frame`, lent under `ticket`.
    virtual void give_back(const uint8_t* frame, uint64_t ticket) = 0;
};

class RamCache {
  public:
    explicit RamCache(uint32_t frames);

    [[nodiscard]] uint32_t capacity() const { return capacity_; }
    [[nodiscard]] uint32_t used() const { return index_.size(); }

    // Copies the sector under `key` into `out` (2,048 bytes); false when the
    // cache does not hold it.
    bool lookup(uint32_t key, std::span<uint8_t> out, Counters& counters);
    // Offers consecutive sectors, the first under `first_key`. With
    // `frames` (one a sector), each gets the frame its sector went into, or
    // null when the cache did not take it.
    void add(uint32_t first_key, std::span<const uint8_t> sectors, Counters& counters,
             std::span<const uint8_t*> frames = {});
    // A free frame for a sector to be copied straight in and offered by
    // add_in_frame(), or handed back unused; null when no frame is free
    // (the clock would have to choose one, which add() does). Frames taken
    // and handed back last first leave the cache as it was.
    uint8_t* free_frame();
    // Offers the sector copied into `frame` under `key`, as add() would.
    void add_in_frame(uint32_t key, uint8_t* frame, Counters& counters);
    void unused(uint8_t* frame);
    // Starts fetching the frames that the next `count` new sectors will
    // most likely take into the processor's caches, so that filling them
    // does not wait for memory. Changes nothing the cache holds or counts.
    void prepare(uint32_t count) const;
    // Lends these frames (from add; nulls skipped) to `borrower` until
    // `ticket` is given back.
    void lend(std::span<const uint8_t* const> frames, uint64_t ticket, FrameBorrower& borrower);
    // Forgets every loan: the borrower has gone, having read them all.
    void end_loans();
    void clear();
    // Drops every sector of one disc tag.
    void drop_tag(uint8_t tag);

  private:
    uint32_t take_frame(Counters& counters);
    [[nodiscard]] uint8_t* bytes_of(uint32_t frame) const;
    [[nodiscard]] uint32_t frame_of(const uint8_t* bytes) const;
    // The frame's bytes, back from a borrower that still reads them.
    uint8_t* reclaim(uint32_t frame);

    uint32_t capacity_;
    ResidentMemory data_;
    std::vector<uint32_t> keys_;  // by frame, 0 = free
    std::vector<uint8_t> referenced_;
    std::vector<uint32_t> free_;  // free frames, lowest last
    uint32_t hand_ = 0;
    SectorIndex index_;
    std::vector<uint64_t> lent_;  // by frame: the loan's ticket, 0 = not lent
    FrameBorrower* borrower_ = nullptr;
};

}  // namespace cachedriver
