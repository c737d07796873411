#pragma once
// The cache core, one per loaded driver: the RAM cache in front of the
// acceleration file in front of the CD-ROM device driver, the disc tags,
// the statistics, and the state the tools steer (open state, FMV
// parameter, flushes). The DOS device (dos_device.h) serves requests from
// it; a Windows driver standing beside it calls the same object.
//
// A read takes what it can from the RAM cache, then from the acceleration
// file, and reads the rest from the CD in runs of consecutive sectors; what
// came from the file goes into the RAM cache, what came from the CD into
// both (not into the file while FMV sees a stream, fmv.h). A request is a
// hit when no sector of it came from the CD, else a miss.
//
// Open state: while it is on the cache stands aside: every read goes to the
// CD and nothing is cached, so that what is read is the drive's own answer
// (the certification of a drive turns it on). The busy flag is set while
// the driver writes its acceleration file, which it does behind the reads.
//
// Discs: every accelerated drive's disc is known by its signature and disc
// tag. The cache looks at the drives' change counts at every call and reads
// sector 16 of a drive whose disc changed; a disc is known by its signature
// and its size. Reads past the disc's end go to the drive, which fails
// them, whether the cache holds those sectors or not. The *current drive* is the one
// read last or seen changing last; its disc's tag is the current disc tag.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/disc_tags.h"
#include "platform/cachedriver/ram_cache.h"
#include "platform/cachedriver/secondary_cache.h"
#include "platform/cachedriver/statistics.h"
#include "platform/cdrom/cd_device.h"
#include "platform/machine/clock.h"

namespace cachedriver {

struct CachedDrive {
    uint8_t drive = 0;  // 0 = A:
    uint8_t subunit = 0;
};

struct CacheSetup {
    std::vector<CachedDrive> drives;  // in drive-letter order
    uint32_t ram_kb = 0;
    uint32_t fmv = 0;
};

// How far the last read had to go.
enum class Tier { none, ram, file, cd, cd_and_file };

class Cache {
  public:
    Cache(cdrom::CdDevice& cd, machine::Clock& clock, CacheSetup setup);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // Called after every call that changed what the statistics show.
    void set_listener(std::function<void()> listener) { listener_ = std::move(listener); }

    // The acceleration file; null turns the secondary cache off. A file
    // brings its own disc-tag table, so the RAM cache is emptied and every
    // disc looked at again. False (and off) when its directory is unusable.
    bool use_file(std::unique_ptr<AccelerationFile> file, std::string& error);
    [[nodiscard]] const AccelerationFile* file() const;

    // Reads out.size() / 2,048 sectors of the drive on `subunit`.
    cdrom::ReadStatus read(uint8_t subunit, uint32_t lba, std::span<uint8_t> out);
    void count_red_book_read();
    // Looks for disc changes in every drive.
    void notice_changes();

    // Commands of both sides.
    void flush_ram();
    void flush_file();
    void reset_statistics();
    void set_open(bool on);
    [[nodiscard]] bool is_open() const { return open_; }
    // True while acceleration-file writes are pending (file_writer.h).
    [[nodiscard]] bool busy() const;
    // Waits until the acceleration file holds everything cached, as a DOS
    // disk reset asks of a disk cache.
    void write_back();
    [[nodiscard]] uint32_t fmv() const { return fmv_; }
    void set_fmv(uint32_t parameter);

    // For the Windows side.
    struct StatusReply {
        uint16_t status = 0;  // non-zero while the open state is on
        uint16_t busy = 0;
        uint32_t hits = 0;
        uint32_t misses = 0;
    };
    [[nodiscard]] StatusReply status_reply();
    // Bit d set for each accelerated drive d.
    [[nodiscard]] uint32_t drive_mask() const;
    // The signature kept under a tag; nothing for a tag without a disc.
    [[nodiscard]] std::optional<uint32_t> tag_signature(uint32_t tag) const;
    // The tag of a disc of this signature and size, if it has one.
    [[nodiscard]] std::optional<uint8_t> tag_of(uint32_t signature, uint32_t sectors) const {
        return tags_.find(signature, sectors);
    }
    // Drive d's change indicator: the tag of its disc (0 with no disc, or a
    // disc without a readable sector 16), so it changes whenever a disc is
    // inserted, removed or replaced by another. 0xFF for other drives.
    [[nodiscard]] uint8_t change_indicator(uint32_t drive);
    // Slot-directory dwords k to k + 4 (0 past the end); nothing when k is
    // past the end or there is no acceleration file.
    [[nodiscard]] std::optional<std::array<uint32_t, 5>> directory_dwords(uint32_t k) const;

    // What the statistics block shows.
    [[nodiscard]] const Counters& counters() const { return counters_; }
    [[nodiscard]] Gauges gauges() const;
    [[nodiscard]] uint8_t current_tag() const;
    [[nodiscard]] const std::vector<CachedDrive>& drives() const { return setup_.drives; }
    [[nodiscard]] Tier last_tier() const { return last_tier_; }
    // While the listener reports a read: the histogram entries it counted
    // in (nothing else of the histograms changed). Empty for other changes.
    [[nodiscard]] const std::optional<ReadEntries>& read_entries() const { return read_entries_; }

  private:
    struct DriveState {
        CachedDrive id;
        bool identified = false;
        uint32_t seen_changes = 0;
        uint8_t tag = 0;
        uint32_t signature = 0;
        uint32_t sectors = 0;   // the disc's size
        uint32_t next_lba = 0;  // where the last read ended, for FMV streams
        uint32_t run = 0;
    };

    DriveState* drive_of(uint8_t subunit);
    bool refresh(DriveState& drive);
    void identify(DriveState& drive);
    bool streaming(DriveState& drive, uint32_t lba, uint32_t count);
    cdrom::ReadStatus read_cd(uint8_t subunit, uint32_t lba, std::span<uint8_t> out);
    cdrom::ReadStatus serve(DriveState& drive, uint32_t lba, std::span<uint8_t> out, bool& hit);
    uint32_t take_from_file(uint32_t base, std::span<uint8_t> out);
    void store_in_file(uint32_t first_key, std::span<const uint8_t> sectors,
                       std::span<const uint8_t* const> frames);
    void give_up_file();
    void save_tags();
    void changed();

    cdrom::CdDevice& cd_;
    machine::Clock& clock_;
    CacheSetup setup_;
    std::vector<DriveState> drives_;
    size_t current_ = 0;
    RamCache ram_;
    std::unique_ptr<SecondaryCache> secondary_;
    DiscTags tags_;
    Counters counters_;
    uint32_t fatals_ = 0;
    uint32_t fmv_;
    bool open_ = false;
    Tier last_tier_ = Tier::none;
    std::optional<ReadEntries> read_entries_;
    std::vector<uint8_t> missing_;  // per sector of the request being served
    std::vector<const uint8_t*> frames_;  // the RAM frames of the run read from the CD
    std::vector<uint8_t*> filled_;        // per slot of a file read: its RAM frame, if free
    std::vector<uint8_t> sound_;          // per slot of a file read: it passed its check
    std::function<void()> listener_;
};

}  // namespace cachedriver
