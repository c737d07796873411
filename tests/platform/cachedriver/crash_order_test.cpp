// The order in which the acceleration file's writer reaches the disk: at no
// point of a power loss may a directory entry name a slot whose data is not
// yet on the disk, nor a sector other than the one its slot holds, nor may
// a slot take new data while an entry on the disk still names its old
// sector.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/secondary_cache.h"
#include "tests/support/iso_fixture.h"

namespace cachedriver {
namespace {

using testing_support::TempDir;

// Plays the file's writes and flushes and says where a power loss could
// leave the file wrong. The disk is taken as keeping, at a loss, any subset
// of what was written since the last flush.
class PowerLossModel {
  public:
    // With `first_byte`, which reads a slot's first byte from the file, an
    // entry is also checked against the sector its slot holds (for sectors
    // that begin with their number's low byte).
    explicit PowerLossModel(uint32_t slots, std::function<uint8_t(uint32_t slot)> first_byte = {})
        : first_byte_(std::move(first_byte)),
          data_unflushed_(slots, false),
          named_maybe_(slots, false),
          emptied_(slots, false) {}

    void record(FileOp op, uint32_t first, uint32_t count, std::span<const uint32_t> entries) {
        std::lock_guard lock(mutex_);
        ++ops_;
        for (uint32_t k = 0; k < count; ++k) {
            const uint32_t slot = first + k;
            if (op == FileOp::slots) {
                if (named_maybe_[slot] && faults_.empty()) {
                    faults_ = "op " + std::to_string(ops_) + ": slot " + std::to_string(slot) +
                              " written while an entry on the disk may still name its old sector";
                }
                data_unflushed_[slot] = true;
            } else if (op == FileOp::entries) {
                if (entries[k] == kEmptyEntry) {
                    emptied_[slot] = true;
                    continue;
                }
                if (data_unflushed_[slot] && faults_.empty()) {
                    faults_ = "op " + std::to_string(ops_) + ": the entry of slot " +
                              std::to_string(slot) + " written before its data was flushed";
                }
                if (first_byte_ && first_byte_(slot) != static_cast<uint8_t>(entries[k]) &&
                    faults_.empty()) {
                    faults_ = "op " + std::to_string(ops_) + ": the entry of slot " +
                              std::to_string(slot) + " names a sector the slot does not hold";
                }
                named_maybe_[slot] = true;
                emptied_[slot] = false;
            }
        }
        if (op == FileOp::sync) {
            ++syncs_;
            for (size_t slot = 0; slot < data_unflushed_.size(); ++slot) {
                data_unflushed_[slot] = false;
                if (emptied_[slot]) {
                    named_maybe_[slot] = false;
                    emptied_[slot] = false;
                }
            }
        }
    }

    [[nodiscard]] std::string fault() {
        std::lock_guard lock(mutex_);
        return faults_;
    }
    [[nodiscard]] uint32_t syncs() {
        std::lock_guard lock(mutex_);
        return syncs_;
    }

  private:
    std::function<uint8_t(uint32_t)> first_byte_;
    std::mutex mutex_;
    std::vector<bool> data_unflushed_;
    std::vector<bool> named_maybe_;  // an entry on the disk may name the slot
    std::vector<bool> emptied_;      // emptied since the last flush
    std::string faults_;
    uint32_t ops_ = 0;
    uint32_t syncs_ = 0;
};

// Sectors whose first byte is their number's low byte.
std::vector<uint8_t> sectors_of(uint32_t first_sector, uint32_t count) {
    std::vector<uint8_t> bytes(size_t{count} * kSlotBytes);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(first_sector + i / kSlotBytes + i % kSlotBytes % 251);
    }
    return bytes;
}

// A fresh acceleration file whose writes and flushes play through the
// power-loss model, loaded as the driver's file cache.
class CrashOrder : public ::testing::Test {
  protected:
    // A file of `slots` slots and a disc tag for each signature; with
    // `checks_sectors` the model checks every entry against the sector its
    // slot holds.
    void open(uint32_t slots, std::initializer_list<uint32_t> signatures, bool checks_sectors) {
        const auto path = dir_.path() / "cvira10.QVX";
        std::string error;
        ASSERT_TRUE(create_acceleration_file(path, slots, error)) << error;
        auto file = AccelerationFile::open(path, error);
        ASSERT_NE(file, nullptr) << error;
        file_ = file.get();
        std::function<uint8_t(uint32_t)> first_byte;
        if (checks_sectors) {
            first_byte = [this](uint32_t slot) { return first_byte_of_slot(slot); };
        }
        model_ = std::make_unique<PowerLossModel>(slots, std::move(first_byte));
        file->set_trace(
            [this](FileOp op, uint32_t first, uint32_t count, std::span<const uint32_t> entries) {
                model_->record(op, first, count, entries);
            });
        DiscTags tags;
        for (const uint32_t signature : signatures) {
            ASSERT_TRUE(tags.assign(signature, {}, 5000));
        }
        cache_ = SecondaryCache::load(std::move(file), tags, error);
        ASSERT_NE(cache_, nullptr) << error;
    }

    uint8_t first_byte_of_slot(uint32_t slot) {
        std::vector<uint8_t> bytes(kSlotBytes);
        EXPECT_TRUE(file_->read_slots(slot, bytes));
        return bytes[0];
    }

    TempDir dir_;
    AccelerationFile* file_ = nullptr;  // the cache's
    // Before the cache, whose writer reports to it until it ends.
    std::unique_ptr<PowerLossModel> model_;
    std::unique_ptr<SecondaryCache> cache_;
};

TEST_F(CrashOrder, NoPowerLossLeavesAnEntryNamingDataNotOnTheDisk) {
    ASSERT_NO_FATAL_FAILURE(open(300, {0x1234, 0x5678}, false));
    Counters counters;
    // Fill the file, then go round it twice more so that slots are reused,
    // in requests of several sizes; a tag dropped and the file emptied on
    // the way.
    uint32_t lba = 0;
    for (uint32_t round = 0; round < 3; ++round) {
        for (uint32_t n : {1u, 7u, 16u, 3u, 64u, 2u, 30u, 100u}) {
            const uint8_t tag = lba % 2 == 0 ? 1 : 2;
            ASSERT_TRUE(cache_->store(make_entry(tag, lba), sectors_of(lba, n), counters));
            lba += n;
        }
        if (round == 1) {
            ASSERT_TRUE(cache_->drop_tag(2, counters));
        }
    }
    ASSERT_TRUE(cache_->write_back());
    ASSERT_TRUE(cache_->clear(counters));
    for (uint32_t n : {5u, 200u, 150u}) {
        ASSERT_TRUE(cache_->store(make_entry(1, lba), sectors_of(lba, n), counters));
        lba += n;
    }
    ASSERT_TRUE(cache_->write_back());
    EXPECT_GT(counters.delete_iterations, 0u);
    EXPECT_EQ(model_->fault(), "");
    EXPECT_GT(model_->syncs(), 0u);
}

// A stream of stores far larger than the file writes most slots several
// times before anything pauses, within one batch and across batches.
TEST_F(CrashOrder, NoEntryNamesASectorItsSlotNoLongerHolds) {
    constexpr uint32_t kSlots = 40;
    ASSERT_NO_FATAL_FAILURE(open(kSlots, {0x1234}, true));
    Counters counters;
    uint32_t sector = 0;
    for (uint32_t round = 0; round < 20; ++round) {
        for (uint32_t n : {1u, 3u, 16u, 7u, 2u}) {
            ASSERT_TRUE(cache_->store(make_entry(1, sector), sectors_of(sector, n), counters));
            sector += n;
        }
    }
    ASSERT_TRUE(cache_->write_back());
    EXPECT_EQ(model_->fault(), "");
    std::vector<uint32_t> entries;
    std::string error;
    ASSERT_TRUE(file_->read_entries(entries, error)) << error;
    uint32_t named = 0;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        if (entries[slot] != kEmptyEntry) {
            ++named;
            EXPECT_EQ(first_byte_of_slot(slot), static_cast<uint8_t>(entries[slot]))
                << "slot " << slot;
        }
    }
    EXPECT_GT(named, 0u);
}

}  // namespace
}  // namespace cachedriver
