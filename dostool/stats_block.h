#pragma once
// The cache driver's statistics block, kept behind its device header, and the
// arithmetic of the figures the reports derive from it.
//
// Offsets are from the block's first byte (header offset 36). Counters are
// 32-bit and read as signed values, as the reports print them with %ld.

#include <cstdint>

namespace dostool {

inline constexpr uint16_t kBlockOffset = 36;  // from the header's first byte

// Device header bytes the lookup looks at.
inline constexpr uint16_t kSignatureOffset = 28;  // "BEEF"
inline constexpr uint16_t kVariantOffset = 32;    // "XT"

// Standard layout.
inline constexpr uint16_t kEmsMappings = 0;
inline constexpr uint16_t kSectorsLeft = 4;
inline constexpr uint16_t kCacheMisses = 8;
inline constexpr uint16_t kCacheHits = 12;
inline constexpr uint16_t kSizeHistogram = 12;  // entry k (1 to 33) at 12 + 4k
inline constexpr int kSizeBuckets = 33;         // the last one counts "more than 32"
inline constexpr uint16_t kTotalSectors = 148;
inline constexpr uint16_t kReadAheads = 152;
inline constexpr uint16_t kScsiCommands = 156;
inline constexpr uint16_t kPartialHits = 160;
inline constexpr uint16_t kPartialHitTotal = 164;
inline constexpr uint16_t kReadAheadBlocks = 168;
inline constexpr uint16_t kFindblockCalls = 172;
inline constexpr uint16_t kFindblockIterations = 176;
inline constexpr uint16_t kFindblockEmpty = 180;
inline constexpr uint16_t kFindblockMatches = 184;
inline constexpr uint16_t kAddCacheCalls = 188;
inline constexpr uint16_t kSectorsAdded = 192;
inline constexpr uint16_t kSectorsOffered = 196;
inline constexpr uint16_t kAgeCacheCalls = 200;
inline constexpr uint16_t kSectorAgings = 204;
inline constexpr uint16_t kInCacheCalls = 208;
inline constexpr uint16_t kInCacheIterations = 212;
inline constexpr uint16_t kRanges = 216;
inline constexpr uint16_t kEntriesUsed = 220;
inline constexpr uint16_t kFlushes = 224;
inline constexpr uint16_t kAgeCacheIterations = 228;
inline constexpr uint16_t kEmsConflicts = 232;
inline constexpr uint16_t kMerges = 236;
inline constexpr uint16_t kModeFlags = 240;
inline constexpr uint16_t kTotalEntries = 244;
inline constexpr uint16_t kEmsPages = 248;  // 16 bits
inline constexpr uint16_t kEmsUse = 250;    // 16 bits
inline constexpr uint16_t kSizeValue = 252;
inline constexpr uint16_t kFatals = 256;
inline constexpr uint16_t kRedBookReads = 260;
inline constexpr uint16_t kMarkerValue = 264;
inline constexpr uint16_t kWKilobytes = 268;
inline constexpr uint16_t kDiskBlocksAllocated = 272;
inline constexpr uint16_t kDiskNext = 276;
inline constexpr uint16_t kDiskFragments = 280;
inline constexpr uint16_t kAddDiskCalls = 284;
inline constexpr uint16_t kAddDiskSectors = 288;
inline constexpr uint16_t kAddDiskEntries = 292;
inline constexpr uint16_t kFindDiskCalls = 296;
inline constexpr uint16_t kFindDiskSectors = 300;
inline constexpr uint16_t kFindDiskPartials = 304;
inline constexpr uint16_t kDiskInfo = 308;
inline constexpr uint16_t kDeleteIterations = 312;
inline constexpr uint16_t kCounterResets = 316;
inline constexpr int kRateFirst = 80;  // rate histogram: entries 80 to 109 of the block
inline constexpr int kRateLast = 109;  // read as 32-bit values; the last is ">144"

// XT layout.
inline constexpr uint16_t kXtFileSize = 4;  // acceleration file, 512-byte units
inline constexpr uint16_t kXtInfo = 16;     // bits 0-20: used part in sectors
inline constexpr uint32_t kXtUsedMask = 0x1FFFFF;

// Mode flags.
inline constexpr int32_t kModeMask = 0x03;
inline constexpr int32_t kModeXms = 1;
inline constexpr int32_t kModeEms = 2;
inline constexpr int32_t kModeXmsAndEms = 3;
inline constexpr int32_t kHashFrame = 0x80;

// Reads of the block found by the driver lookup.
int32_t block_long(uint16_t offset);
uint16_t block_word(uint16_t offset);
// Entry k (1 to 33) of the size histogram as a count (entry 1 without the
// disc tag of its top byte), entry e (80 to 109) of the rate one.
int32_t size_bucket(int k);
int32_t rate_bucket(int e);

// What EMS holds in mode 3, by the EMS use value.
const char* ems_use_name(uint16_t use);

// 32-bit sums and products wrap as the driver's own counters do.
inline int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Every division is single precision, with 100.0 a single-precision
// constant; printf receives the result promoted to double.
inline float percent(int32_t part, int32_t whole) {
    return static_cast<float>(part) * 100.0f / static_cast<float>(whole);
}
inline float ratio(int32_t dividend, int32_t divisor) {
    return static_cast<float>(dividend) / static_cast<float>(divisor);
}

// printf's %ld and %lx take a long; the counters are 32-bit.
inline long ld(int32_t value) {
    return value;
}
inline unsigned long lx(int32_t value) {
    return static_cast<uint32_t>(value);
}

}  // namespace dostool
