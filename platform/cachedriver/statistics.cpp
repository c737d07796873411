#include "platform/cachedriver/statistics.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/base/le_bytes.h"

namespace cachedriver {

namespace {
constexpr uint32_t kUsedSlotsMask = 0x1FFFFF;
constexpr uint32_t kLow24 = 0xFFFFFF;

// The dword that carries the current disc tag in its top byte.
uint32_t with_tag(uint32_t low24, uint8_t tag) {
    return (low24 & kLow24) | uint32_t{tag} << 24;
}
// The dword whose second byte is the FMV byte (EMS mappings stays 0).
uint32_t with_fmv(uint8_t fmv) {
    return uint32_t{fmv} << 8;
}
}  // namespace

uint32_t Counters::count_size(uint32_t sectors) {
    if (sectors == 0) {
        return kSizeBuckets;
    }
    const uint32_t entry = std::min(sectors, kSizeBuckets) - 1;
    ++sizes[entry];
    return entry;
}

uint32_t Counters::count_time(uint32_t ms) {
    const uint32_t entry = std::min(ms / 5, kRateBuckets - 1);
    ++rates[entry];
    return entry;
}

// The block as dwords, written out little-endian in one go: the block is
// rewritten after every request.
class Dwords {
  public:
    void set(uint32_t s, uint32_t value) { dwords_[s / 4] = value; }
    void write(std::span<uint8_t> block) const {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(block.data(), dwords_.data(), kBlockBytes);
        } else {
            for (uint32_t i = 0; i < dwords_.size(); ++i) {
                base::write_le32(block, 4 * i, dwords_[i]);
            }
        }
    }

  private:
    std::array<uint32_t, kBlockBytes / 4> dwords_{};
};

namespace {
// Every field of the standard layout but the two histograms.
template <typename Put>
void put_fields(const Counters& c, const Gauges& g, Put at) {
    at(0, with_fmv(g.fmv_byte));
    at(4, g.ram_free);
    at(8, c.misses);
    at(12, c.hits);
    at(16, with_tag(c.sizes[0], g.disc_tag));
    at(148, g.ram_total);
    at(156, c.cd_commands);
    at(160, c.partial_hits);
    at(164, c.partial_hit_sectors);
    at(172, c.findblock_calls);
    at(176, c.findblock_iterations);
    at(180, c.findblock_empty);
    at(184, c.findblock_matches);
    at(188, c.add_cache_calls);
    at(192, c.sectors_added);
    at(196, c.sectors_offered);
    at(200, c.age_calls);
    at(204, c.sector_agings);
    at(208, c.in_cache_calls);
    at(212, c.in_cache_iterations);
    at(216, c.ranges);
    at(220, g.ram_total - g.ram_free);
    at(224, c.flushes);
    at(228, c.age_iterations);
    at(240, g.ram_total != 0 ? 1 : 0);
    at(244, g.ram_total);
    at(252, g.ram_kb);
    at(256, g.fatals);
    at(260, c.red_book_reads);
    at(264, g.disc_signature);
    at(268, c.kb_written);
    at(272, g.disk_blocks);
    at(276, g.disk_next);
    at(284, c.add_disk_calls);
    at(288, c.add_disk_sectors);
    at(292, c.add_disk_entries);
    at(296, c.find_disk_calls);
    at(300, c.find_disk_sectors);
    at(304, c.find_disk_partials);
    at(308, (g.used_slots & kUsedSlotsMask) | (g.file_in_use ? 0x80000000u : 0));
    at(312, c.delete_iterations);
    at(316, c.counter_resets);
}

constexpr uint32_t kSizesAt = 16;
constexpr uint32_t kRatesAt = 320;
}  // namespace

void encode_standard(const Counters& c, const Gauges& g, std::span<uint8_t> block) {
    Dwords dwords;
    for (uint32_t k = 1; k < kSizeBuckets; ++k) {
        dwords.set(kSizesAt + 4 * k, c.sizes[k]);
    }
    for (uint32_t e = 0; e < kRateBuckets; ++e) {
        dwords.set(kRatesAt + 4 * e, c.rates[e]);
    }
    put_fields(c, g, [&](uint32_t s, uint32_t value) { dwords.set(s, value); });
    dwords.write(block);
}

void encode_standard_after_read(const Counters& c, const Gauges& g, ReadEntries entries,
                                std::span<uint8_t> block) {
    const auto at = [&](uint32_t s, uint32_t value) { base::write_le32(block.data() + s, value); };
    // Size entry 0 shares its dword with the disc tag, among the fields.
    if (entries.size > 0 && entries.size < kSizeBuckets) {
        at(kSizesAt + 4 * entries.size, c.sizes[entries.size]);
    }
    at(kRatesAt + 4 * entries.rate, c.rates[entries.rate]);
    put_fields(c, g, at);
}

void encode_xt(const Counters& c, const Gauges& g, std::span<uint8_t> block) {
    Dwords dwords;
    dwords.set(0, with_fmv(g.fmv_byte));
    dwords.set(4, g.file_size_512);
    dwords.set(8, c.misses);
    dwords.set(12, c.hits);
    dwords.set(16, with_tag(g.used_slots & kUsedSlotsMask, g.disc_tag));
    dwords.write(block);
}

}  // namespace cachedriver
