#pragma once
// Writes the acceleration file behind the reads, on a thread of its own, as
// a disk cache's write-behind does: a read from the CD hands its sectors
// over and returns, and the hard disk is written meanwhile. This is what
// the driver's busy flag shows.
//
// Writes reach the file in the order they were handed over; runs that
// follow each other on the file are merged into one write. The writer
// gathers for a few milliseconds (or until a batch is full) before it
// writes, so that a stream of small reads costs few disk writes. A batch's
// runs that reuse slots first mark their entries empty, flushed; then the
// data goes. The entries that name it wait until the reads pause (or much
// is waiting, or for long): then one flush puts the data of every batch
// since on the disk, and the entries follow; a waiting entry whose slot was
// written again goes as empty. So the file never names a sector a slot
// does not hold, whatever write fails and even after a power loss, and a
// stream of reads is not slowed by flushes.
// After a failed write the rest is dropped and failed() says so.
//
// Sectors that lie in the RAM cache's frames are not copied on the read
// path: the frames are lent (ram_cache.h), and the writer thread copies
// them into its ring when it takes their batch, or between the writes of
// the batch before; a lent frame handed back before that is copied then.
// Other sectors are copied into the ring.
//
// Everything a caller reads back must be on disk first: pending() tells,
// drain() waits. Only the writer thread and readers of slots not pending
// touch the file at the same time; the file's own calls are positional and
// safe to run side by side.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/ram_cache.h"
#include "platform/cachedriver/slot_sums.h"

namespace cachedriver {

class FileWriter final : public FrameBorrower {
  public:
    // Works out the slots' records and writes them to `sums` (the file
    // and memory) beside their data.
    FileWriter(AccelerationFile& file, SlotSums& sums);
    // Writes everything still pending, then ends the thread.
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues the run of slots first_slot, first_slot + 1, ... with their
    // sectors and entries. Waits while too much is pending already.
    // `frames` is empty or gives for each sector the RAM cache frame that
    // holds it (null for none). The run goes in jobs of kJobSectors; the
    // first job's ticket is returned, the others follow it one by one, and
    // a frame is lent under its job's ticket.
    uint64_t write(uint32_t first_slot, std::span<const uint8_t> data,
                   std::span<const uint8_t* const> frames, std::span<const uint32_t> entries,
                   bool reuses_slots);
    void give_back(const uint8_t* frame, uint64_t ticket) override;
    static constexpr uint32_t kJobSectors = 64;
    // Waits until everything queued is on disk (or dropped by a failure).
    void drain();
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool failed() const;
    // True when one of the slots is queued, being written or waiting for
    // its entry.
    [[nodiscard]] bool pending(uint32_t first_slot, uint32_t count) const;

  private:
    // A queued run; its sectors and entries lie in the rings at `at`.
    struct Job {
        uint32_t first_slot = 0;
        uint32_t count = 0;
        uint32_t at = 0;
        bool reuses_slots = false;
        uint64_t ticket = 0;
    };

    void run();
    // Copies the lent frames of every job not copied yet into the ring,
    // outside the lock; called and returns with `lock` held.
    void copy_lent(std::unique_lock<std::mutex>& lock);
    // The same between the writes of a batch: a frame lent meanwhile is
    // copied before the RAM cache comes round to it, not by the reader.
    void catch_up();
    // Empties the entries of reused slots and writes the data; the
    // entries are held.
    bool write_batch(std::span<const Job> jobs);
    // Holds the entries of a batch whose data is written.
    void hold(std::span<const Job> jobs);
    [[nodiscard]] bool hold_is_over() const;
    // Flushes the data written and writes the held entries.
    void write_held(std::unique_lock<std::mutex>& lock);
    // The jobs in runs on consecutive slots, each of a bounded number of
    // jobs.
    static std::vector<std::span<const Job>> runs_of(std::span<const Job> jobs);
    static uint32_t run_count(std::span<const Job> run);
    bool write_data(std::span<const Job> run);
    uint64_t queue(uint32_t first_slot, std::span<const uint8_t> data,
                   std::span<const uint8_t* const> frames, std::span<const uint32_t> entries,
                   bool reuses_slots);
    [[nodiscard]] uint8_t* own(uint32_t at) const { return data_.get() + size_t{at} * kSlotBytes; }

    // Room for this many sectors waiting to be written (16 MB): a preload
    // of a few thousand sectors runs ahead of a busy disk instead of waiting
    // for its flushes. The ring starts over whenever the writer has caught
    // up, so only as much of it is touched as the longest backlog needed.
    static constexpr uint32_t kRingSectors = 8192;
    // A batch costs two flushes and a wake-up of the writer, whatever its
    // size: a full one (1 MB) is woken for at once, a smaller one waits out
    // the gathering time. Half the default RAM cache, so that the writer
    // has copied a batch's lent frames before the clock comes round to them.
    static constexpr uint32_t kBatchSectors = 512;
    static constexpr std::chrono::milliseconds kGatherTime{2};
    // Held entries go when no job came for this long, when this many
    // sectors wait for them (64 MB, a little of what a power loss may cost
    // the cache) or they lie in this many runs of slots (each a write, and
    // looked through on every read), or when the oldest has waited this
    // long.
    static constexpr std::chrono::milliseconds kPauseTime{2};
    static constexpr uint32_t kHoldSectors = 32768;
    static constexpr size_t kHoldRuns = 64;
    static constexpr std::chrono::milliseconds kHoldTime{1000};
    // Lent frames are claimed and copied in parts of this many sectors.
    static constexpr uint32_t kCopyPart = 128;

    // The fields fall in groups of their own cache lines, so that the
    // writer's work on its own fields does not take from the reading
    // thread's cache what every read's hand-over touches.
    static constexpr size_t kLine = 64;

    AccelerationFile& file_;
    SlotSums& sums_;
    // Sectors and entries of the queued jobs, in a ring: `head_` is the
    // position of the oldest pending sector, `pending_` how many follow.
    std::unique_ptr<uint8_t[]> data_;
    std::vector<uint32_t> entries_;
    std::vector<const uint8_t*> sources_;  // where each sector's bytes lie

    // Under the lock; a hand-over reads or writes most of them.
    alignas(kLine) mutable std::mutex mutex_;
    uint32_t head_ = 0;
    uint32_t pending_ = 0;
    uint64_t last_ticket_ = 0;
    std::vector<Job> queue_;  // waiting
    bool stop_ = false;
    bool waiting_ = false;  // the writer waits for jobs
    int readers_waiting_ = 0;
    int draining_ = 0;
    std::atomic<bool> failed_{false};
    std::vector<Job> writing_;  // being written; still pending
    // Jobs whose data is written and whose entries, at `at` in
    // held_entries_, wait for the next flush; still pending.
    std::vector<Job> held_;
    // Jobs up to this ticket hold no lent frame; the writer is copying the
    // frames of those up to copying_through_. A frame handed back reads
    // these.
    alignas(kLine) std::atomic<uint64_t> copied_through_{0};
    std::atomic<uint64_t> written_{0};  // jobs up to this ticket are done
    uint64_t copying_through_ = 0;

    alignas(kLine) std::condition_variable work_;
    std::condition_variable done_;

    // The writer's own.
    alignas(kLine) std::vector<std::span<const uint8_t>> pieces_;
    std::vector<SlotSum> sums_out_;
    std::vector<Job> copying_;  // jobs whose frames it copies
    std::vector<uint32_t> held_entries_;
    std::chrono::steady_clock::time_point held_since_;
    std::thread thread_;
};

}  // namespace cachedriver
