#pragma once
// The secondary cache: the acceleration file with its slot directory held
// in memory (entries and an index by key), and the choice of slots.
//
// A new sector takes the lowest empty slot; when none is empty a clock hand
// goes round the slots and takes the first not read since it last passed.
// The directory in memory changes at once; the file is written behind by
// the FileWriter (file_writer.h), and whatever reads the file back waits
// for the writes it needs.
//
// Every slot read is checked against its record in the side file
// (slot_sums.h): a slot whose bytes are not what was stored there is
// dropped, and the caller reads that sector from the CD. At load, entries
// without a record that names them (a side file lost, or older than the
// file) are dropped too: a slot is never trusted unchecked.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/disc_tags.h"
#include "platform/cachedriver/file_writer.h"
#include "platform/cachedriver/ram_cache.h"
#include "platform/cachedriver/sector_index.h"
#include "platform/cachedriver/slot_sums.h"
#include "platform/cachedriver/statistics.h"

namespace cachedriver {

class SecondaryCache {
  public:
    // Reads the file's directory. Entries of tags that `tags` does not hold,
    // and second entries of one sector, count as empty.
    static std::unique_ptr<SecondaryCache> load(std::unique_ptr<AccelerationFile> file,
                                                const DiscTags& tags, std::string& error);

    [[nodiscard]] AccelerationFile& file() { return *file_; }
    [[nodiscard]] const AccelerationFile& file() const { return *file_; }
    [[nodiscard]] uint32_t slots() const { return file_->slots(); }
    [[nodiscard]] uint32_t used() const { return index_.size(); }
    // The slot the next new sector will take.
    [[nodiscard]] uint32_t next_slot() const;

    [[nodiscard]] std::optional<uint32_t> find(uint32_t key) const { return index_.find(key); }
    // find(key) == slot, told by the directory alone: a run of sectors in
    // consecutive slots is followed without the index.
    [[nodiscard]] bool holds(uint32_t slot, uint32_t key) const {
        return slot < entries_.size() && key != kEmptyEntry && entries_[slot] == key;
    }
    // Reads slots first, first + 1, ... into `out` and marks them read.
    // Their bytes are not trusted yet: each slot read is checked next, then
    // end_checks(). False when the file could not be read.
    bool read(uint32_t first_slot, std::span<uint8_t> out);
    // Whether the slot read holds what was stored there, told by the
    // CRC32C of its bytes; a slot that does not is dropped.
    bool check(uint32_t slot, uint32_t crc);
    // The slots dropped since the last call are emptied in the file too.
    // False when that could not be written.
    bool end_checks();
    // Stores consecutive sectors, the first under `first_key`, none of which
    // the file holds yet. False when the file could not be written.
    // `frames`, when given, are the RAM cache's frames holding the sectors
    // (null for none): they are written from there, lent to the writer.
    bool store(uint32_t first_key, std::span<const uint8_t> sectors, Counters& counters,
               std::span<const uint8_t* const> frames = {}, RamCache* ram = nullptr);
    // Waits until the file holds everything stored; false when a write failed.
    bool write_back();
    // Writes wait for the disk.
    [[nodiscard]] bool busy() const { return writer_->busy(); }
    [[nodiscard]] bool failed() const { return writer_->failed(); }
    // Empties every slot, or every slot of one tag.
    bool clear(Counters& counters);
    bool drop_tag(uint8_t tag, Counters& counters);

    // Directory dword `index` as the file holds it (markers included), and
    // the number of dwords.
    [[nodiscard]] uint32_t directory_dword(uint32_t index) const;
    [[nodiscard]] uint32_t directory_size() const { return directory_dwords(slots()); }

  private:
    SecondaryCache(std::unique_ptr<AccelerationFile> file, std::unique_ptr<SlotSums> sums,
                   std::vector<uint32_t> entries, std::vector<uint32_t> dropped);
    // Empties the entries of these slots in the file too, flushed, so that
    // none of them names a sector once its slot takes new data.
    bool forget(std::span<const uint32_t> slots);
    uint32_t take_slot();
    // Takes `slot` too if it is the one take_slot would give next.
    bool take_slot_after(uint32_t slot);
    void rebuild_free_list();

    std::unique_ptr<AccelerationFile> file_;
    std::unique_ptr<SlotSums> sums_;
    std::vector<uint32_t> entries_;  // by slot
    std::vector<uint8_t> referenced_;
    std::vector<uint32_t> free_;  // empty slots, lowest last
    uint32_t hand_ = 0;
    SectorIndex index_;
    std::vector<uint32_t> dropped_at_load_;
    std::vector<uint32_t> run_;  // the entries of the run being stored
    std::vector<uint32_t> bad_;  // slots dropped by check(), for end_checks()
    std::unique_ptr<FileWriter> writer_;  // goes before the file it writes
};

}  // namespace cachedriver
