// The cache core on CD units holding pattern discs: where each sector comes
// from, what is kept, and what the statistics say about it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/cachedriver/cache.h"
#include "platform/cachedriver/fmv.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/support/iso_fixture.h"

namespace cachedriver {
namespace {

using cachedriver_test::holds_sectors;
using cachedriver_test::PatternDisc;

constexpr uint32_t kDiscSectors = 4000;

class CacheCore : public testing::Test {
  protected:
    // Drives D: and E: on subunits 0 and 1, holding discs 1 and 2.
    CacheCore() {
        for (uint32_t disc = 1; disc <= 2; ++disc) {
            units_.push_back(std::make_unique<cdrom::CdUnit>(clock_));
            units_.back()->insert(std::make_unique<PatternDisc>(disc, kDiscSectors));
            cd_.add_unit(*units_.back());
        }
        std::string error;
        EXPECT_TRUE(create_acceleration_file(file_, 1000, error)) << error;
    }

    std::unique_ptr<Cache> make(uint32_t ram_kb = 1024, uint32_t fmv = 0, bool with_file = true) {
        CacheSetup setup;
        setup.drives = {{3, 0}, {4, 1}};
        setup.ram_kb = ram_kb;
        setup.fmv = fmv;
        auto cache = std::make_unique<Cache>(cd_, clock_, setup);
        if (with_file) {
            std::string error;
            EXPECT_TRUE(cache->use_file(AccelerationFile::open(file_, error), error)) << error;
        }
        cache->notice_changes();
        return cache;
    }

    // Reads through the cache and checks the bytes; returns the sectors the
    // CD had to deliver.
    uint64_t read(Cache& cache, uint32_t lba, uint32_t count, uint8_t subunit = 0) {
        const uint64_t before = units_[subunit]->sectors_read();
        std::vector<uint8_t> out(size_t{count} * kSlotBytes);
        EXPECT_EQ(cache.read(subunit, lba, out), cdrom::ReadStatus::ok);
        EXPECT_TRUE(holds_sectors(out, subunit + 1u, lba)) << "sectors " << lba << "+" << count;
        return units_[subunit]->sectors_read() - before;
    }

    void swap_disc(uint8_t subunit, uint32_t disc) {
        units_[subunit]->insert(std::make_unique<PatternDisc>(disc, kDiscSectors));
    }

    machine::VirtualClock clock_;
    std::vector<std::unique_ptr<cdrom::CdUnit>> units_;
    cdrom::CdDevice cd_;
    testing_support::TempDir dir_;
    std::filesystem::path file_ = dir_.path() / "cvira10.QVX";
};

TEST_F(CacheCore, SecondReadIsARamHit) {
    auto cache = make();
    EXPECT_EQ(read(*cache, 100, 8), 8u);
    EXPECT_EQ(read(*cache, 100, 8), 0u);
    EXPECT_EQ(cache->counters().misses, 1u);
    EXPECT_EQ(cache->counters().hits, 1u);
    EXPECT_EQ(cache->last_tier(), Tier::ram);
    EXPECT_EQ(cache->counters().sizes[7], 2u);
    EXPECT_EQ(cache->counters().findblock_matches, 8u);
    EXPECT_EQ(cache->counters().findblock_empty, 8u);
    EXPECT_EQ(cache->counters().cd_commands, 1u);
}

TEST_F(CacheCore, AfterARamFlushTheFileServesTheRead) {
    auto cache = make();
    read(*cache, 100, 8);
    cache->flush_ram();
    EXPECT_EQ(read(*cache, 100, 8), 0u);
    EXPECT_EQ(cache->last_tier(), Tier::file);
    EXPECT_EQ(cache->counters().hits, 1u);
    EXPECT_EQ(cache->counters().find_disk_calls, 2u);
    // The file hit went into the RAM cache: the third read stops there.
    EXPECT_EQ(read(*cache, 100, 8), 0u);
    EXPECT_EQ(cache->last_tier(), Tier::ram);
    EXPECT_EQ(cache->counters().flushes, 1u);
}

TEST_F(CacheCore, RamThenFileThenCdInOneRequest) {
    auto cache = make();
    read(*cache, 10, 4);  // 10..13 in both caches
    cache->flush_ram();
    read(*cache, 10, 2);  // 10, 11 back in RAM from the file
    const auto before = cache->counters();
    // 10, 11 from RAM; 12, 13 from the file; 14, 15 from the CD.
    EXPECT_EQ(read(*cache, 10, 6), 2u);
    const auto& after = cache->counters();
    EXPECT_EQ(after.misses, before.misses + 1);
    EXPECT_EQ(after.partial_hits, before.partial_hits + 1);
    EXPECT_EQ(after.partial_hit_sectors, before.partial_hit_sectors + 4);
    EXPECT_EQ(after.findblock_matches, before.findblock_matches + 2);
    EXPECT_EQ(after.find_disk_sectors, before.find_disk_sectors + 4);
    EXPECT_EQ(after.find_disk_partials, before.find_disk_partials + 1);
    EXPECT_EQ(after.ranges, before.ranges + 1);
    EXPECT_EQ(read(*cache, 10, 6), 0u);
}

TEST_F(CacheCore, TheRamCacheAloneWithoutAFile) {
    auto cache = make(1024, 0, false);
    EXPECT_EQ(cache->file(), nullptr);
    read(*cache, 0, 4);
    EXPECT_EQ(read(*cache, 0, 4), 0u);
    cache->flush_ram();
    EXPECT_EQ(read(*cache, 0, 4), 4u);
    EXPECT_EQ(cache->gauges().disk_blocks, 0u);
}

TEST_F(CacheCore, AFullRamCacheKeepsWhatIsReadAgain) {
    auto cache = make(8);  // four frames; both discs' sector 16 take two
    read(*cache, 0, 1);
    read(*cache, 0, 1);  // sector 0 read again
    read(*cache, 1, 3);
    read(*cache, 500, 2);
    EXPECT_EQ(cache->gauges().ram_free, 0u);
    EXPECT_EQ(read(*cache, 0, 1), 0u);
    EXPECT_EQ(cache->last_tier(), Tier::ram);  // spared by the clock
    EXPECT_EQ(read(*cache, 1, 1), 0u);
    EXPECT_EQ(cache->last_tier(), Tier::file);  // pushed out
    const auto& c = cache->counters();
    EXPECT_EQ(c.age_calls, c.sector_agings);
    EXPECT_GT(c.age_iterations, c.age_calls);  // the read-again frame was passed over
}

TEST_F(CacheCore, SectorsSurviveANewCacheOnTheSameFile) {
    {
        auto cache = make();
        read(*cache, 300, 16);
    }
    auto cache = make();
    EXPECT_EQ(read(*cache, 300, 16), 0u);
    EXPECT_EQ(cache->last_tier(), Tier::file);
    EXPECT_EQ(cache->gauges().used_slots, 16u);
}

TEST_F(CacheCore, OpenStateStandsAside) {
    auto cache = make();
    read(*cache, 50, 2);
    cache->set_open(true);
    EXPECT_EQ(cache->status_reply().status, 1);
    EXPECT_EQ(read(*cache, 50, 2), 2u);  // cached, but the drive answers
    EXPECT_EQ(read(*cache, 60, 2), 2u);
    cache->set_open(false);
    EXPECT_EQ(cache->status_reply().status, 0);
    EXPECT_EQ(read(*cache, 60, 2), 2u);  // nothing was cached meanwhile
    EXPECT_EQ(read(*cache, 50, 2), 0u);
    EXPECT_EQ(cache->counters().misses, 4u);
}

TEST_F(CacheCore, FmvStreamsPassTheFileBy) {
    const struct {
        uint32_t fmv;
        uint32_t slots_used;
    } cases[] = {{0, 20}, {fmv::from_options(18, 6), 6}, {fmv::from_options(0, 6), 20}};
    for (const auto& c : cases) {
        std::string error;
        ASSERT_TRUE(create_acceleration_file(file_, 1000, error));
        auto cache = make(1024, c.fmv);
        for (uint32_t lba = 200; lba < 220; lba += 2) {
            read(*cache, lba, 2);
        }
        EXPECT_EQ(cache->gauges().used_slots, c.slots_used) << std::hex << c.fmv;
        // All of it is in RAM all the same.
        EXPECT_EQ(read(*cache, 200, 20), 0u);
    }
}

TEST_F(CacheCore, SetFmvChangesTheStreamRuleAndTheHeaderByte) {
    auto cache = make();
    EXPECT_EQ(cache->gauges().fmv_byte, 0);
    cache->set_fmv(260u << 16 | 35);
    EXPECT_EQ(cache->fmv(), 17039395u);
    EXPECT_EQ(cache->gauges().fmv_byte, 35);
    cache->set_fmv(0);
    EXPECT_EQ(cache->gauges().fmv_byte, 0);
}

TEST_F(CacheCore, DiscsKeepTheirTagsAndTheirSectors) {
    auto cache = make();
    EXPECT_EQ(cache->change_indicator(3), 1);
    EXPECT_EQ(cache->change_indicator(4), 2);
    EXPECT_EQ(cache->tag_signature(1), cachedriver_test::signature_of(1));
    EXPECT_EQ(cache->tag_signature(2), cachedriver_test::signature_of(2));
    EXPECT_EQ(cache->tag_signature(3), std::nullopt);
    read(*cache, 40, 4);
    swap_disc(0, 3);
    EXPECT_EQ(cache->change_indicator(3), 3);
    EXPECT_EQ(cache->current_tag(), 3);
    std::vector<uint8_t> out(4 * kSlotBytes);
    ASSERT_EQ(cache->read(0, 40, out), cdrom::ReadStatus::ok);
    EXPECT_TRUE(holds_sectors(out, 3, 40));  // never disc 1's sectors
    swap_disc(0, 1);
    EXPECT_EQ(cache->change_indicator(3), 1);
    EXPECT_EQ(read(*cache, 40, 4), 0u);
}

TEST_F(CacheCore, ChangeIndicatorsFollowInsertAndEject) {
    auto cache = make();
    EXPECT_EQ(cache->change_indicator(3), 1);
    units_[0]->eject();
    EXPECT_EQ(cache->change_indicator(3), 0);
    EXPECT_EQ(cache->current_tag(), 0);
    swap_disc(0, 5);
    EXPECT_EQ(cache->change_indicator(3), 3);
    EXPECT_EQ(cache->change_indicator(2), 0xFF);  // C: is no drive of ours
    EXPECT_EQ(cache->change_indicator(30), 0xFF);
    EXPECT_EQ(cache->drive_mask(), 0b11000u);
}

TEST_F(CacheCore, AReusedTagTakesItsOldDiscsSectorsAlong) {
    auto cache = make();
    read(*cache, 0, 5, 1);  // disc 2, tag 2, in drive E:
    read(*cache, 0, 3, 0);  // disc 1, tag 1
    ASSERT_EQ(cache->gauges().used_slots, 8u);
    for (uint32_t disc = 3; disc <= kLastTag + 1; ++disc) {
        swap_disc(0, disc);
        ASSERT_NE(cache->change_indicator(3), 0);
    }
    // Disc 255 took tag 1: disc 1 was seen longest ago and is in no drive.
    EXPECT_EQ(cache->change_indicator(3), 1);
    EXPECT_EQ(cache->tag_signature(1), cachedriver_test::signature_of(kLastTag + 1));
    EXPECT_EQ(cache->gauges().used_slots, 5u);
    EXPECT_EQ(cache->counters().delete_iterations, 3u);
    EXPECT_EQ(read(*cache, 0, 5, 1), 0u);  // disc 2's sectors stay
    // The new disc's sector 16, read to know it, is kept under the tag.
    const uint64_t before = units_[0]->sectors_read();
    std::vector<uint8_t> out(kSlotBytes);
    ASSERT_EQ(cache->read(0, 16, out), cdrom::ReadStatus::ok);
    EXPECT_TRUE(holds_sectors(out, kLastTag + 1, 16));
    EXPECT_EQ(units_[0]->sectors_read(), before);
}

TEST_F(CacheCore, ResetZeroesTheCountersAndCountsItself) {
    auto cache = make();
    read(*cache, 0, 3);
    read(*cache, 0, 3);
    cache->reset_statistics();
    cache->reset_statistics();
    const auto& c = cache->counters();
    EXPECT_EQ(c.hits, 0u);
    EXPECT_EQ(c.misses, 0u);
    EXPECT_EQ(c.sizes[2], 0u);
    EXPECT_EQ(c.counter_resets, 2u);
    EXPECT_EQ(cache->gauges().used_slots, 3u);  // state stays
}

TEST_F(CacheCore, AFlushedFileHoldsNothing) {
    auto cache = make();
    read(*cache, 0, 10);
    cache->flush_ram();
    cache->flush_file();
    EXPECT_EQ(cache->gauges().used_slots, 0u);
    EXPECT_EQ(read(*cache, 0, 10), 10u);
    EXPECT_EQ(cache->counters().flushes, 2u);
}

TEST_F(CacheCore, TheDirectoryAsTheWindowsSideHandsItOut) {
    auto cache = make();
    read(*cache, 7, 2);
    const auto first = cache->directory_dwords(0);
    ASSERT_TRUE(first);
    EXPECT_NE((*first)[0], 0u);
    EXPECT_EQ((*first)[1], 0x01000007u);
    EXPECT_EQ((*first)[2], 0x01000008u);
    EXPECT_EQ((*first)[3], kEmptyEntry);
    const uint32_t size = directory_dwords(1000);
    EXPECT_TRUE(cache->directory_dwords(size - 1));
    EXPECT_EQ(cache->directory_dwords(size), std::nullopt);
    EXPECT_NE((*cache->directory_dwords(128))[0], 0u);
}

TEST_F(CacheCore, LongStreamsComeBackRightFromTheFile) {
    auto cache = make(64);
    // Requests of 1 to 17 sectors, more than the writer holds at once, then
    // more than the file holds, so that slots are reused.
    uint32_t size = 1;
    for (uint32_t lba = 0; lba + 17 < 3000; lba += size, size = size % 17 + 1) {
        read(*cache, lba, size);
    }
    cache->write_back();
    EXPECT_FALSE(cache->busy());
    EXPECT_EQ(cache->gauges().used_slots, 1000u);
    cache->flush_ram();
    // Nothing was read twice, so the file holds the last 1,000 sectors
    // stored (requests end before sector 2,990).
    for (uint32_t lba = 2100; lba < 2980; lba += 10) {
        ASSERT_EQ(read(*cache, lba, 10), 0u) << lba;  // every byte checked
    }
    // It is all on disk: a new cache on the file finds the same.
    cache.reset();
    auto again = make(64);
    EXPECT_EQ(again->gauges().used_slots, 1000u);
    for (uint32_t lba = 2100; lba < 2980; lba += 10) {
        ASSERT_EQ(read(*again, lba, 10), 0u) << lba;
    }
}

// The file is written from the RAM cache's frames; a frame that takes
// another sector before it is written (the RAM cache is small, or one
// request is larger than it) must not change what the file gets.
TEST_F(CacheCore, FramesReusedBeforeTheyAreWrittenLeaveTheFileRight) {
    struct Case {
        uint32_t ram_kb;
        uint32_t request;
    };
    for (const Case c : {Case{4, 1}, Case{4, 3}, Case{4, 16}, Case{32, 16}, Case{32, 40}}) {
        SCOPED_TRACE(testing::Message() << c.ram_kb << " KB, " << c.request << " a request");
        std::string error;
        ASSERT_TRUE(create_acceleration_file(file_, 1000, error)) << error;
        {
            auto cache = make(c.ram_kb);
            for (uint32_t lba = 0; lba + c.request <= 900; lba += c.request) {
                read(*cache, lba, c.request);
            }
        }
        // (Sector 16 was a RAM hit, read at the start: the file never got it.)
        auto again = make(0);
        for (uint32_t lba = 100; lba + 20 <= 900 / c.request * c.request; lba += 20) {
            ASSERT_EQ(read(*again, lba, 20), 0u) << lba;  // every byte checked
        }
    }
}

TEST_F(CacheCore, ADamagedFileIsGivenUpAndTheReadStillServed) {
    auto cache = make();
    read(*cache, 0, 4);
    cache->flush_ram();
    cache->write_back();
    std::filesystem::resize_file(file_, kHeaderBytes);
    EXPECT_EQ(read(*cache, 0, 4), 4u);
    EXPECT_EQ(cache->file(), nullptr);
    EXPECT_EQ(cache->gauges().fatals & kFatalFile, kFatalFile);
    EXPECT_EQ(read(*cache, 0, 4), 0u);  // the RAM cache goes on
}

TEST_F(CacheCore, FailedCdReadsReportAndCacheNothing) {
    auto cache = make();
    auto disc = std::make_unique<PatternDisc>(1, kDiscSectors);
    disc->fail_at(22);
    units_[0]->insert(std::move(disc));
    std::vector<uint8_t> out(4 * kSlotBytes);
    EXPECT_EQ(cache->read(0, 20, out), cdrom::ReadStatus::read_fault);
    EXPECT_EQ(cache->read(0, kDiscSectors - 1, out), cdrom::ReadStatus::past_end);
    EXPECT_EQ(cache->counters().misses, 2u);
    EXPECT_EQ(cache->gauges().used_slots, 0u);
    EXPECT_EQ(cache->gauges().fatals & kFatalCdRead, kFatalCdRead);
}

TEST_F(CacheCore, RequestTimesFillTheRateHistogram) {
    units_[0]->set_timing({600, 100});  // 4x with 100 ms seeks
    auto cache = make();
    read(*cache, 1000, 1);  // seek and one sector: about 104 ms
    read(*cache, 1000, 1);  // RAM: no time at all
    const auto& rates = cache->counters().rates;
    EXPECT_EQ(rates[0], 1u);
    EXPECT_EQ(rates[20], 1u);
}

TEST_F(CacheCore, TheStatusReplyCarriesHitsMissesAndBusy) {
    auto cache = make();
    read(*cache, 0, 1);
    read(*cache, 0, 1);
    read(*cache, 0, 1);
    cache->write_back();  // idle once the file holds what was read
    const auto reply = cache->status_reply();
    EXPECT_EQ(reply.hits, 2u);
    EXPECT_EQ(reply.misses, 1u);
    EXPECT_EQ(reply.busy, 0);
    EXPECT_FALSE(cache->busy());
}

}  // namespace
}  // namespace cachedriver
