#pragma once
// The cache's statistics and the two layouts of the statistics block that
// the tools read in place behind the DOS device header (block offset S,
// header offset H = S + 36).
//
// What each field of the standard layout means in this driver (a request is
// one READ LONG; "the caches" are the RAM cache and the acceleration file):
//
//   S   0 EMS mappings         0, no EMS. Byte S 1 (H 37) overlaps it: the
//                              FMV byte (fmv.h).
//   S   4 sectors left         free RAM-cache sectors
//   S   8 cache misses         requests that needed the CD for at least one
//                              sector (also every request while the open
//                              state is on, or for a disc without a tag)
//   S  12 cache hits           requests served wholly from the caches
//   S  16 size histogram       requests of k sectors, k = 1 to 32; entry 33
//                              more than 32. Entry 1's top byte (S 19, H 55)
//                              is the current disc tag, so entry 1 counts in
//                              its low 24 bits only.
//   S 148 total sectors        RAM-cache capacity in sectors
//   S 156 SCSI commands        reads passed to the CD-ROM device driver
//   S 160 partial hits         misses of which some sectors came from the caches
//   S 164 partial-hit total    sectors those partial hits took from the caches
//   S 172..184 findblock       RAM-cache lookups (one per sector), the hash
//                              probes they made, lookups that found nothing,
//                              lookups that found the sector
//   S 188..196 Add_Cache       calls that fill the RAM cache (one per run of
//                              sectors), sectors new to it, sectors offered
//   S 200, 204, 228 ageing     victim searches of the RAM cache's clock,
//                              frames taken back, frames the clock looked at
//   S 208..216 In_Cache        requests looked up, sectors looked at, runs of
//                              consecutive sectors found in the caches
//   S 220 entries used         RAM-cache frames in use (one sector a frame)
//   S 224 flushes              flushes of the RAM cache or the acceleration file
//   S 240 mode flags           1 (the RAM cache lies outside conventional
//                              memory, as XMS would) when there is one, else 0
//   S 244 total entries        RAM-cache frames
//   S 252 size value           RAM-cache size in KB
//   S 256 fatals               bit 0: the acceleration file failed to read or
//                              write and was given up; bit 1: the CD reported
//                              a read fault
//   S 260 Red Book reads       READ LONG requests in Red Book addressing,
//                              passed to the CD-ROM device driver uncached
//   S 264 marker value         the signature of the current disc
//   S 268 W kilobytes          KB given to the acceleration file (written
//                              behind the reads, file_writer.h)
//   S 272 disk blocks          the acceleration file's slot area in 512-byte
//                              blocks, (n + 1) * 4; 0 without a file
//   S 276 disk next            the slot the next new sector will take
//   S 284..292 Add_Disk        calls that fill the file (one per run), sectors
//                              offered, directory entries written
//   S 296..304 Find_Disk       file lookups (one per request that needs it),
//                              sectors looked up, lookups that found some
//                              but not all
//   S 308 disk info            bits 0-20 slots in use, bit 31 set while the
//                              acceleration file is in use
//   S 312 delete iterations    slots emptied (a flush or a reused tag)
//   S 316 counter resets       statistics resets
//   S 320 rate histogram       requests by their time on the machine's clock:
//                              entry e < 29 counts 5e <= ms < 5e + 5, entry
//                              29 counts 145 ms and more ("> 144")
//
// Always 0: read aheads, read-ahead blocks, EMS conflicts, merges, EMS pages,
// EMS use, disk fragments (the driver does none of these).
//
// XT layout: S 4 the acceleration file's size in 512-byte units, S 8 misses,
// S 12 hits, S 16 info (bits 0-20 slots in use; its top byte, H 55, is the
// current disc tag). S 1 (H 37) is the FMV byte as in the standard layout.

#include <array>
#include <cstdint>
#include <span>

namespace cachedriver {

inline constexpr uint32_t kBlockBytes = 440;
inline constexpr uint32_t kSizeBuckets = 33;
inline constexpr uint32_t kRateBuckets = 30;

// Counters: a statistics reset sets them to 0 (and counts itself).
struct Counters {
    uint32_t misses = 0;
    uint32_t hits = 0;
    std::array<uint32_t, kSizeBuckets> sizes{};  // [k - 1] counts requests of k sectors
    uint32_t cd_commands = 0;
    uint32_t partial_hits = 0;
    uint32_t partial_hit_sectors = 0;
    uint32_t findblock_calls = 0;
    uint32_t findblock_iterations = 0;
    uint32_t findblock_empty = 0;
    uint32_t findblock_matches = 0;
    uint32_t add_cache_calls = 0;
    uint32_t sectors_added = 0;
    uint32_t sectors_offered = 0;
    uint32_t age_calls = 0;
    uint32_t sector_agings = 0;
    uint32_t age_iterations = 0;
    uint32_t in_cache_calls = 0;
    uint32_t in_cache_iterations = 0;
    uint32_t ranges = 0;
    uint32_t flushes = 0;
    uint32_t red_book_reads = 0;
    uint32_t kb_written = 0;
    uint32_t add_disk_calls = 0;
    uint32_t add_disk_sectors = 0;
    uint32_t add_disk_entries = 0;
    uint32_t find_disk_calls = 0;
    uint32_t find_disk_sectors = 0;
    uint32_t find_disk_partials = 0;
    uint32_t delete_iterations = 0;
    uint32_t counter_resets = 0;
    std::array<uint32_t, kRateBuckets> rates{};

    // Both return the entry they counted (count_size: kSizeBuckets for 0).
    uint32_t count_size(uint32_t sectors);
    uint32_t count_time(uint32_t ms);
};

// The histogram entries one request counted in.
struct ReadEntries {
    uint32_t size = kSizeBuckets;  // kSizeBuckets: none
    uint32_t rate = 0;
};

// The state the block shows beside the counters.
struct Gauges {
    uint32_t ram_total = 0;
    uint32_t ram_free = 0;
    uint32_t ram_kb = 0;
    uint32_t fatals = 0;
    uint32_t disc_signature = 0;
    uint32_t disk_blocks = 0;
    uint32_t disk_next = 0;
    uint32_t used_slots = 0;
    uint32_t file_size_512 = 0;
    bool file_in_use = false;
    uint8_t disc_tag = 0;
    uint8_t fmv_byte = 0;
};

inline constexpr uint32_t kFatalFile = 0x01;
inline constexpr uint32_t kFatalCdRead = 0x02;

void encode_standard(const Counters& counters, const Gauges& gauges, std::span<uint8_t> block);
// Rewrites in a block encode_standard wrote what one request can change
// since: every field but the histograms, and the two entries it counted in.
// The block ends as encode_standard would leave it, at a third of the stores.
void encode_standard_after_read(const Counters& counters, const Gauges& gauges,
                                ReadEntries entries, std::span<uint8_t> block);
void encode_xt(const Counters& counters, const Gauges& gauges, std::span<uint8_t> block);

}  // namespace cachedriver
