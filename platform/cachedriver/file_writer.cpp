#include "platform/cachedriver/file_writer.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace cachedriver {

namespace {
// A run takes at most this many jobs.
constexpr size_t kMaxPieces = 1024;
// How many times a thread finding the lock held tries again before it
// sleeps: either side holds it for a moment only, and a sleep costs both a
// system call and the sleeper a wake-up of some microseconds.
constexpr int kTriesBeforeSleep = 200;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Takes `lock`'s mutex again.
void relock_soon(std::unique_lock<std::mutex>& lock) {
    for (int i = 0; i < kTriesBeforeSleep && !lock.try_lock(); ++i) {
        pause();
    }
    if (!lock.owns_lock()) {
        lock.lock();
    }
}

std::unique_lock<std::mutex> lock_soon(std::mutex& mutex) {
    std::unique_lock lock(mutex, std::defer_lock);
    relock_soon(lock);
    return lock;
}
}  // namespace

FileWriter::FileWriter(AccelerationFile& file, SlotSums& sums)
    : file_(file),
      sums_(sums),
      data_(std::make_unique_for_overwrite<uint8_t[]>(size_t{kRingSectors} * kSlotBytes)),
      entries_(kRingSectors),
      sources_(kRingSectors, nullptr),
      thread_(&FileWriter::run, this) {}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_one();
    thread_.join();
}

uint64_t FileWriter::write(uint32_t first_slot, std::span<const uint8_t> data,
                           std::span<const uint8_t* const> frames,
                           std::span<const uint32_t> entries, bool reuses_slots) {
    // Runs longer than the ring go in parts.
    uint64_t first = 0;
    for (size_t done = 0; done < entries.size();) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(entries.size() - done, kJobSectors));
        const uint64_t ticket = queue(first_slot + static_cast<uint32_t>(done),
                                      data.subspan(done * kSlotBytes, size_t{n} * kSlotBytes),
                                      frames.empty() ? frames : frames.subspan(done, n),
                                      entries.subspan(done, n), reuses_slots);
        first = first != 0 ? first : ticket;
        done += n;
    }
    return first;
}

uint64_t FileWriter::queue(uint32_t first_slot, std::span<const uint8_t> data,
                           std::span<const uint8_t* const> frames,
                           std::span<const uint32_t> entries, bool reuses_slots) {
    const auto count = static_cast<uint32_t>(entries.size());
    auto lock = lock_soon(mutex_);
    if (pending_ == 0) {
        head_ = 0;
    }
    // A job's sectors lie together in the ring: at its end, skip to the start.
    const auto room = [&](uint32_t& at) {
        const uint32_t tail = (head_ + pending_) % kRingSectors;
        const uint32_t free = kRingSectors - pending_;
        const uint32_t skip = tail + count > kRingSectors ? kRingSectors - tail : 0;
        at = skip != 0 ? 0 : tail;
        return count + skip <= free;
    };
    uint32_t at = 0;
    done_.wait(lock, [&] { return room(at) || failed_; });
    if (failed_) {
        return 0;
    }
    const uint32_t tail = (head_ + pending_) % kRingSectors;
    pending_ += count + (at != tail ? kRingSectors - tail : 0);
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* frame = frames.empty() ? nullptr : frames[k];
        if (frame == nullptr) {
            std::memcpy(own(at + k), data.data() + size_t{k} * kSlotBytes, kSlotBytes);
            frame = own(at + k);
        }
        sources_[at + k] = frame;
    }
    std::copy(entries.begin(), entries.end(), entries_.begin() + at);
    const bool first = queue_.empty();
    queue_.push_back(Job{first_slot, count, at, reuses_slots, ++last_ticket_});
    const uint64_t ticket = last_ticket_;
    // Wake the writer when it sleeps on an empty queue or a batch is full;
    // otherwise it is gathering or writing and finds the job itself.
    const bool wake = waiting_ && (first || pending_ >= kBatchSectors);
    lock.unlock();
    if (wake) {
        work_.notify_one();
    }
    return ticket;
}

void FileWriter::give_back(const uint8_t* frame, uint64_t ticket) {
    if (written_.load(std::memory_order_acquire) >= ticket) {
        return;
    }
    // Jobs are queued and written in the order of their tickets.
    const auto job_of = [&](auto& jobs) -> const Job* {
        const auto it = std::lower_bound(jobs.begin(), jobs.end(), ticket,
                                         [](const Job& job, uint64_t t) { return job.ticket < t; });
        return it != jobs.end() && it->ticket == ticket ? &*it : nullptr;
    };
    if (copied_through_.load(std::memory_order_acquire) >= ticket) {
        return;
    }
    auto lock = lock_soon(mutex_);
    // A job the writer is copying is waited for; one it has not come to
    // yet (waiting, or in the part of a batch not claimed yet) takes a copy
    // of its own.
    if (ticket <= copying_through_) {
        ++readers_waiting_;
        done_.wait(lock, [&] { return copied_through_.load(std::memory_order_relaxed) >= ticket; });
        --readers_waiting_;
        return;
    }
    const Job* job = job_of(writing_);
    if (job == nullptr) {
        job = job_of(queue_);
    }
    if (job != nullptr) {
        for (uint32_t at = job->at; at < job->at + job->count; ++at) {
            if (sources_[at] == frame) {
                std::memcpy(own(at), frame, kSlotBytes);
                sources_[at] = own(at);
            }
        }
    }
}

void FileWriter::copy_lent(std::unique_lock<std::mutex>& lock) {
    // Jobs are in the order of their tickets: writing_, then queue_. They
    // are claimed a part at a time, so that the lock is held briefly and a
    // reader waiting for an early frame waits for its part only.
    for (;;) {
        copying_.clear();
        uint32_t sectors = 0;
        const auto claim = [&](const std::vector<Job>& jobs) {
            auto it = std::upper_bound(jobs.begin(), jobs.end(), copying_through_,
                                       [](uint64_t t, const Job& job) { return t < job.ticket; });
            for (; it != jobs.end() && sectors < kCopyPart; ++it) {
                copying_.push_back(*it);
                sectors += it->count;
            }
            return it == jobs.end();
        };
        if (claim(writing_)) {
            claim(queue_);
        }
        if (copying_.empty()) {
            return;
        }
        copying_through_ = copying_.back().ticket;
        lock.unlock();
        for (const Job& job : copying_) {
            for (uint32_t at = job.at; at < job.at + job.count; ++at) {
                if (sources_[at] != own(at)) {
                    std::memcpy(own(at), sources_[at], kSlotBytes);
                    sources_[at] = own(at);
                }
            }
        }
        relock_soon(lock);
        copied_through_.store(copying_through_, std::memory_order_release);
        if (readers_waiting_ != 0) {
            lock.unlock();
            done_.notify_all();
            relock_soon(lock);
        }
    }
}

void FileWriter::drain() {
    std::unique_lock lock(mutex_);
    ++draining_;
    work_.notify_one();
    done_.wait(lock, [&] { return queue_.empty() && writing_.empty() && held_.empty(); });
    --draining_;
}

bool FileWriter::busy() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || !writing_.empty() || !held_.empty();
}

bool FileWriter::failed() const {
    return failed_;
}

bool FileWriter::pending(uint32_t first_slot, uint32_t count) const {
    std::lock_guard lock(mutex_);
    const auto overlaps = [&](const Job& job) {
        return job.first_slot < first_slot + count && first_slot < job.first_slot + job.count;
    };
    return std::any_of(queue_.begin(), queue_.end(), overlaps) ||
           std::any_of(writing_.begin(), writing_.end(), overlaps) ||
           std::any_of(held_.begin(), held_.end(), overlaps);
}

void FileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        waiting_ = true;
        const auto work = [&] {
            return stop_ || !queue_.empty() || (draining_ > 0 && !held_.empty());
        };
        if (held_.empty()) {
            work_.wait(lock, work);
            if (queue_.empty()) {
                return;
            }
        } else if (!work_.wait_for(lock, kPauseTime, work) || queue_.empty()) {
            // The reads paused (or a drain or the end waits): the entries go.
            waiting_ = false;
            write_held(lock);
            continue;
        }
        work_.wait_for(lock, kGatherTime,
                       [&] { return stop_ || draining_ > 0 || pending_ >= kBatchSectors; });
        waiting_ = false;
        writing_.swap(queue_);
        const bool dropping = failed_;
        // The batch's lent frames are copied first, so that the RAM cache
        // waits for that at most, never for the disk.
        copy_lent(lock);
        lock.unlock();
        const bool written = dropping || write_batch(writing_);
        relock_soon(lock);
        if (!written) {
            failed_ = true;
        }
        if (!failed_) {
            hold(writing_);
        }
        // Give the ring back up to the end of the last job written.
        const Job& last = writing_.back();
        const uint32_t end = (last.at + last.count) % kRingSectors;
        pending_ -= (end + kRingSectors - head_) % kRingSectors;
        if (queue_.empty()) {
            pending_ = 0;  // a full ring comes back whole
        }
        head_ = end;
        written_.store(last.ticket, std::memory_order_release);
        writing_.clear();
        if (!held_.empty() && (failed_ || stop_ || draining_ > 0 || hold_is_over())) {
            write_held(lock);
        }
        done_.notify_all();
    }
}

void FileWriter::hold(std::span<const Job> jobs) {
    if (held_.empty()) {
        held_since_ = std::chrono::steady_clock::now();
    }
    // Runs of jobs on consecutive slots are held as one.
    for (const auto run : runs_of(jobs)) {
        const uint32_t first = run.front().first_slot;
        const uint32_t end = run.back().first_slot + run.back().count;
        // A slot written again no longer holds what its waiting entry
        // names: that entry goes as empty, so the disk never names the
        // slot's old sector beside its new data.
        for (const Job& held : held_) {
            const uint32_t from = std::max(held.first_slot, first);
            const uint32_t to = std::min(held.first_slot + held.count, end);
            for (uint32_t slot = from; slot < to; ++slot) {
                held_entries_[held.at + slot - held.first_slot] = kEmptyEntry;
            }
        }
        const auto at = static_cast<uint32_t>(held_entries_.size());
        for (const Job& job : run) {
            held_entries_.insert(held_entries_.end(), entries_.begin() + job.at,
                                 entries_.begin() + job.at + job.count);
        }
        if (!held_.empty() && held_.back().first_slot + held_.back().count == first) {
            held_.back().count += end - first;
        } else {
            held_.push_back(Job{first, end - first, at, false, run.back().ticket});
        }
    }
}

bool FileWriter::hold_is_over() const {
    return held_entries_.size() >= kHoldSectors || held_.size() >= kHoldRuns ||
           std::chrono::steady_clock::now() - held_since_ >= kHoldTime;
}

// The order keeps the file right after a power loss at any point: the
// entries of reused slots are emptied and on the disk before those slots
// change (write_batch); the new sectors are on the disk before the entries
// that name them are written (here).
void FileWriter::write_held(std::unique_lock<std::mutex>& lock) {
    const bool dropping = failed_;
    lock.unlock();
    bool written = dropping || file_.sync();
    if (!dropping) {
        for (const Job& job : held_) {
            written =
                written && file_.write_entries(job.first_slot,
                                               std::span(held_entries_).subspan(job.at, job.count));
        }
    }
    relock_soon(lock);
    if (!written) {
        failed_ = true;
    }
    held_.clear();
    held_entries_.clear();
    done_.notify_all();
}

std::vector<std::span<const FileWriter::Job>> FileWriter::runs_of(std::span<const Job> jobs) {
    std::vector<std::span<const Job>> runs;
    for (size_t i = 0; i < jobs.size();) {
        size_t n = 1;
        while (i + n < jobs.size() && n < kMaxPieces &&
               jobs[i + n].first_slot == jobs[i + n - 1].first_slot + jobs[i + n - 1].count) {
            ++n;
        }
        runs.push_back(jobs.subspan(i, n));
        i += n;
    }
    return runs;
}

bool FileWriter::write_batch(std::span<const Job> jobs) {
    const auto runs = runs_of(jobs);
    bool emptied = false;
    for (const auto run : runs) {
        if (std::any_of(run.begin(), run.end(), [](const Job& job) { return job.reuses_slots; })) {
            if (!file_.write_entries(run.front().first_slot,
                                     std::vector<uint32_t>(run_count(run), kEmptyEntry))) {
                return false;
            }
            emptied = true;
        }
    }
    if (emptied && !file_.sync()) {
        return false;
    }
    catch_up();
    for (const auto run : runs) {
        if (!write_data(run)) {
            return false;
        }
    }
    catch_up();
    return true;
}

void FileWriter::catch_up() {
    auto lock = lock_soon(mutex_);
    copy_lent(lock);
}

uint32_t FileWriter::run_count(std::span<const Job> run) {
    uint32_t count = 0;
    for (const Job& job : run) {
        count += job.count;
    }
    return count;
}

bool FileWriter::write_data(std::span<const Job> run) {
    pieces_.clear();
    sums_out_.clear();
    for (const Job& job : run) {
        for (uint32_t k = 0; k < job.count; ++k) {
            const uint8_t* bytes = sources_[job.at + k];
            sums_out_.push_back(sum_of(entries_[job.at + k], {bytes, kSlotBytes}));
            // Sectors that lie one after the other are one piece.
            if (!pieces_.empty() && pieces_.back().data() + pieces_.back().size() == bytes) {
                pieces_.back() = {pieces_.back().data(), pieces_.back().size() + kSlotBytes};
            } else {
                pieces_.emplace_back(bytes, kSlotBytes);
            }
        }
    }
    const uint32_t first = run.front().first_slot;
    if (!file_.write_slots(first, pieces_) || !sums_.write(first, sums_out_)) {
        return false;
    }
    // The slots are pending until the batch is done, so nobody reads these
    // records meanwhile.
    for (uint32_t k = 0; k < sums_out_.size(); ++k) {
        sums_.set(first + k, sums_out_[k]);
    }
    return true;
}

}  // namespace cachedriver
