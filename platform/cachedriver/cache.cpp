// The cache's read path and its view of the discs.

#include "platform/cachedriver/cache.h"

#include <algorithm>

#include "platform/cachedriver/crc32c.h"
#include "platform/cachedriver/fmv.h"

namespace cachedriver {

namespace {
constexpr uint32_t kVolumeDescriptor = 16;
}  // namespace

Cache::Cache(cdrom::CdDevice& cd, machine::Clock& clock, CacheSetup setup)
    : cd_(cd),
      clock_(clock),
      setup_(std::move(setup)),
      ram_(setup_.ram_kb / (kSlotBytes / 1024)),
      fmv_(setup_.fmv) {
    for (const CachedDrive& id : setup_.drives) {
        drives_.push_back(DriveState{id});
    }
}

Cache::~Cache() = default;

void Cache::changed() {
    if (listener_) {
        listener_();
    }
}

Cache::DriveState* Cache::drive_of(uint8_t subunit) {
    for (DriveState& drive : drives_) {
        if (drive.id.subunit == subunit) {
            return &drive;
        }
    }
    return nullptr;
}

bool Cache::refresh(DriveState& drive) {
    const cdrom::CdUnit* unit = cd_.unit(drive.id.subunit);
    const uint32_t changes = unit != nullptr ? unit->change_count() : 0;
    if (drive.identified && changes == drive.seen_changes) {
        return false;
    }
    drive.identified = true;
    drive.seen_changes = changes;
    drive.next_lba = 0;
    drive.run = 0;
    identify(drive);
    current_ = static_cast<size_t>(&drive - drives_.data());
    return true;
}

void Cache::identify(DriveState& drive) {
    drive.tag = 0;
    drive.signature = 0;
    const cdrom::CdUnit* unit = cd_.unit(drive.id.subunit);
    drive.sectors = unit != nullptr && unit->media() != nullptr ? unit->media()->sector_count() : 0;
    std::vector<uint8_t> sector(kSlotBytes);
    const cdrom::ReadStatus status = cd_.read(drive.id.subunit, kVolumeDescriptor, sector);
    if (status == cdrom::ReadStatus::read_fault) {
        fatals_ |= kFatalCdRead;
    }
    if (status != cdrom::ReadStatus::ok) {
        return;
    }
    drive.signature = disc_signature(sector);
    std::vector<uint8_t> keep;
    for (const DriveState& other : drives_) {
        if (&other != &drive && other.tag != 0) {
            keep.push_back(other.tag);
        }
    }
    const auto assignment = tags_.assign(drive.signature, keep, drive.sectors);
    if (!assignment) {
        return;
    }
    drive.tag = assignment->tag;
    if (assignment->reused) {
        // The tag's old disc has gone for good: its sectors go with it.
        ram_.drop_tag(drive.tag);
        if (secondary_ && !secondary_->drop_tag(drive.tag, counters_)) {
            give_up_file();
        }
    }
    if (!open_) {
        // The tools read sector 16 themselves right after a change.
        ram_.add(make_entry(drive.tag, kVolumeDescriptor), sector, counters_);
    }
    save_tags();
}

void Cache::save_tags() {
    if (secondary_ && !secondary_->file().write_tags(tags_)) {
        give_up_file();
    }
}

void Cache::give_up_file() {
    fatals_ |= kFatalFile;
    secondary_.reset();
    ram_.end_loans();
}

void Cache::notice_changes() {
    bool any = false;
    for (DriveState& drive : drives_) {
        any = refresh(drive) || any;
    }
    if (any) {
        changed();
    }
}

bool Cache::streaming(DriveState& drive, uint32_t lba, uint32_t count) {
    drive.run = lba == drive.next_lba ? drive.run + count : count;
    drive.next_lba = lba + count;
    return fmv::is_on(fmv_) && drive.run > fmv::stream_sectors(fmv_);
}

cdrom::ReadStatus Cache::read_cd(uint8_t subunit, uint32_t lba, std::span<uint8_t> out) {
    ++counters_.cd_commands;
    const cdrom::ReadStatus status = cd_.read(subunit, lba, out);
    if (status == cdrom::ReadStatus::read_fault) {
        fatals_ |= kFatalCdRead;
    }
    return status;
}

cdrom::ReadStatus Cache::read(uint8_t subunit, uint32_t lba, std::span<uint8_t> out) {
    DriveState* drive = drive_of(subunit);
    if (drive == nullptr) {
        return cd_.read(subunit, lba, out);
    }
    const uint32_t start = clock_.now_ms();
    if (secondary_ && secondary_->failed()) {
        give_up_file();
    }
    refresh(*drive);
    current_ = static_cast<size_t>(drive - drives_.data());
    const auto count = static_cast<uint32_t>(out.size() / kSlotBytes);
    ReadEntries entries;
    entries.size = counters_.count_size(count);
    ++counters_.in_cache_calls;
    // Past the end of the disc the drive answers, whatever the cache holds.
    const bool cacheable = !open_ && drive->tag != 0 && lba <= kMaxSector &&
                           count <= kMaxSector + 1 - lba && lba < drive->sectors &&
                           count <= drive->sectors - lba;
    bool hit = false;
    cdrom::ReadStatus status = cdrom::ReadStatus::ok;
    if (count == 0) {
        last_tier_ = Tier::none;
        hit = true;
    } else if (!cacheable) {
        streaming(*drive, lba, count);
        last_tier_ = Tier::cd;
        status = read_cd(subunit, lba, out);
    } else {
        status = serve(*drive, lba, out, hit);
    }
    ++(hit ? counters_.hits : counters_.misses);
    entries.rate = counters_.count_time(clock_.now_ms() - start);
    read_entries_ = entries;
    changed();
    read_entries_.reset();
    return status;
}

cdrom::ReadStatus Cache::serve(DriveState& drive, uint32_t lba, std::span<uint8_t> out, bool& hit) {
    const auto count = static_cast<uint32_t>(out.size() / kSlotBytes);
    const uint32_t base = make_entry(drive.tag, lba);
    const bool stream = streaming(drive, lba, count);
    const auto sector = [&](uint32_t i, uint32_t n = 1) {
        return out.subspan(size_t{i} * kSlotBytes, size_t{n} * kSlotBytes);
    };
    missing_.assign(count, 1);
    counters_.in_cache_iterations += count;
    uint32_t from_caches = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (ram_.lookup(base + i, sector(i), counters_)) {
            missing_[i] = 0;
            ++from_caches;
        }
    }
    last_tier_ = Tier::ram;
    if (secondary_ && from_caches < count) {
        last_tier_ = Tier::file;
        from_caches += take_from_file(base, out);
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (missing_[i] == 0 && (i == 0 || missing_[i - 1] != 0)) {
            ++counters_.ranges;
        }
    }
    hit = from_caches == count;
    if (hit) {
        return cdrom::ReadStatus::ok;
    }
    if (from_caches != 0) {
        ++counters_.partial_hits;
        counters_.partial_hit_sectors += from_caches;
    }
    last_tier_ = secondary_ && !stream ? Tier::cd_and_file : Tier::cd;
    for (uint32_t i = 0; i < count;) {
        if (missing_[i] == 0) {
            ++i;
            continue;
        }
        uint32_t n = 1;
        while (i + n < count && missing_[i + n] != 0) {
            ++n;
        }
        ram_.prepare(n);
        const cdrom::ReadStatus status = read_cd(drive.id.subunit, lba + i, sector(i, n));
        if (status != cdrom::ReadStatus::ok) {
            return status;
        }
        // The file's writer takes the sectors from the RAM cache's frames.
        frames_.resize(n);
        ram_.add(base + i, sector(i, n), counters_, frames_);
        if (!stream) {
            store_in_file(base + i, sector(i, n), frames_);
        }
        i += n;
    }
    return cdrom::ReadStatus::ok;
}

uint32_t Cache::take_from_file(uint32_t base, std::span<uint8_t> out) {
    const auto count = static_cast<uint32_t>(out.size() / kSlotBytes);
    uint32_t wanted = 0;
    for (uint32_t i = 0; i < count; ++i) {
        wanted += missing_[i];
    }
    ++counters_.find_disk_calls;
    counters_.find_disk_sectors += wanted;
    uint32_t found = 0;
    for (uint32_t i = 0; i < count && secondary_;) {
        const auto slot = missing_[i] != 0 ? secondary_->find(base + i) : std::nullopt;
        if (!slot) {
            ++i;
            continue;
        }
        // A run of sectors in consecutive slots is one read.
        uint32_t n = 1;
        while (i + n < count && missing_[i + n] != 0 && secondary_->holds(*slot + n, base + i + n)) {
            ++n;
        }
        const auto part = out.subspan(size_t{i} * kSlotBytes, size_t{n} * kSlotBytes);
        const auto sector = [&](uint32_t k) {
            return part.subspan(size_t{k} * kSlotBytes, kSlotBytes);
        };
        if (!secondary_->read(*slot, part)) {
            give_up_file();
            break;
        }
        // Each slot is checked as it is copied into a free frame of the RAM
        // cache, one pass over its bytes. A slot that fails gives its frame
        // back at once, so the next one takes it as it would have; the RAM
        // cache takes the sectors only once the file is right again.
        filled_.assign(n, nullptr);
        sound_.assign(n, 0);
        for (uint32_t k = 0; k < n; ++k) {
            uint8_t* frame = ram_.free_frame();
            const uint32_t crc =
                frame != nullptr ? crc32c_copy(sector(k), frame) : crc32c(sector(k));
            sound_[k] = secondary_->check(*slot + k, crc) ? 1 : 0;
            if (sound_[k] == 0 && frame != nullptr) {
                ram_.unused(frame);
                frame = nullptr;
            }
            filled_[k] = frame;
        }
        if (!secondary_->end_checks()) {
            for (uint32_t k = n; k-- > 0;) {
                if (filled_[k] != nullptr) {
                    ram_.unused(filled_[k]);
                }
            }
            give_up_file();
            break;
        }
        // Slots that failed their check stay missing: the CD has them.
        for (uint32_t k = 0; k < n; ++k) {
            if (sound_[k] == 0) {
                continue;
            }
            if (filled_[k] != nullptr) {
                ram_.add_in_frame(base + i + k, filled_[k], counters_);
            } else {
                ram_.add(base + i + k, sector(k), counters_);
            }
            missing_[i + k] = 0;
            ++found;
        }
        i += n;
    }
    if (found != 0 && found != wanted) {
        ++counters_.find_disk_partials;
    }
    return found;
}

void Cache::store_in_file(uint32_t first_key, std::span<const uint8_t> sectors,
                          std::span<const uint8_t* const> frames) {
    if (!secondary_) {
        return;
    }
    if (!secondary_->store(first_key, sectors, counters_, frames, &ram_)) {
        give_up_file();
    }
}

void Cache::count_red_book_read() {
    ++counters_.red_book_reads;
    changed();
}

}  // namespace cachedriver
