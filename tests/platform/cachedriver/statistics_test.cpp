// The statistics block rewritten after a read shows what a whole encoding
// shows.

#include "platform/cachedriver/statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace cachedriver {
namespace {

struct ReadCase {
    const char* name;
    uint32_t sectors;  // the request's size
    uint32_t ms;       // its time
};

// Every scalar field moved, and the two histogram entries of the request.
void count_a_read(Counters& c, Gauges& g, const ReadCase& read, ReadEntries& entries) {
    entries.size = c.count_size(read.sectors);
    entries.rate = c.count_time(read.ms);
    uint32_t value = 7;
    for (uint32_t* field :
         {&c.misses, &c.hits, &c.cd_commands, &c.partial_hits, &c.partial_hit_sectors,
          &c.findblock_calls, &c.findblock_iterations, &c.findblock_empty, &c.findblock_matches,
          &c.add_cache_calls, &c.sectors_added, &c.sectors_offered, &c.age_calls,
          &c.sector_agings, &c.age_iterations, &c.in_cache_calls, &c.in_cache_iterations,
          &c.ranges, &c.flushes, &c.red_book_reads, &c.kb_written, &c.add_disk_calls,
          &c.add_disk_sectors, &c.add_disk_entries, &c.find_disk_calls, &c.find_disk_sectors,
          &c.find_disk_partials, &c.delete_iterations, &c.counter_resets, &g.ram_total,
          &g.ram_kb, &g.fatals, &g.disc_signature, &g.disk_blocks, &g.disk_next,
          &g.used_slots}) {
        *field += value;
        // Each field gets its own increment, 7, 20, 33 and so on, so two fields that trade places
        // in one encoding do not cancel out.
        value += 13;
    }
    // Comes after the loop because it derives from the ram_total moved there: that grows by 384 a
    // read, so this grows by 128.
    g.ram_free = g.ram_total / 3;
    g.file_in_use = !g.file_in_use;
    // Wraps within a byte, as seven additions of 0x51 come to 567.
    g.disc_tag = static_cast<uint8_t>(g.disc_tag + 0x51);
    g.fmv_byte = static_cast<uint8_t>(g.fmv_byte + 3);
}

TEST(StatisticsBlock, RewrittenAfterEachReadItEqualsTheWholeEncoding) {
    const ReadCase cases[] = {
        {"one sector, quick", 1, 0},     {"two sectors", 2, 7},
        {"32 sectors", 32, 144},         {"more than 32", 40, 145},
        {"far more, slow", 5000, 90000}, {"no sectors", 0, 3},
        {"one sector again", 1, 12},
    };
    Counters counters;
    Gauges gauges;
    counters.sizes[5] = 0x01020304;
    counters.rates[29] = 0x0A0B0C0D;
    std::array<uint8_t, kBlockBytes> kept{};
    std::array<uint8_t, kBlockBytes> whole{};
    // The one whole encoding that kept receives. From here on it is patched read by read, so a
    // field missed in one pass still differs from whole in that pass's comparison.
    encode_standard(counters, gauges, kept);
    for (const ReadCase& read : cases) {
        SCOPED_TRACE(read.name);
        ReadEntries entries;
        count_a_read(counters, gauges, read, entries);
        encode_standard_after_read(counters, gauges, entries, kept);
        encode_standard(counters, gauges, whole);
        EXPECT_EQ(kept, whole);
    }
}

}  // namespace
}  // namespace cachedriver
