#pragma once
// A map from cache keys (tag << 24 | sector, never 0) to slot or frame
// numbers: open addressing with linear probing, sized for a fixed number of
// entries. It counts its probes, which the statistics report as the block
// search's iterations.
//
// Two layouts: `scattered` spreads every key over the table; `in_runs`
// keeps each aligned run of eight consecutive sectors in one cache line,
// so that a request for consecutive sectors of a large cold table costs a
// line or two instead of one miss a sector. The probe counts differ, so a
// table whose probes are reported keeps the scattered layout.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

namespace cachedriver {

class SectorIndex {
  public:
    enum class Layout { scattered, in_runs };

    // Room for `entries` keys at a load of at most one half.
    explicit SectorIndex(uint32_t entries, Layout layout = Layout::scattered);

    [[nodiscard]] std::optional<uint32_t> find(uint32_t key, uint32_t& probes) const;
    [[nodiscard]] std::optional<uint32_t> find(uint32_t key) const {
        uint32_t probes = 0;
        return find(key, probes);
    }
    // Adds or replaces the key's value.
    void put(uint32_t key, uint32_t value);
    // Adds the key unless it is there; false (and nothing changed) if it was.
    bool add(uint32_t key, uint32_t value);
    bool erase(uint32_t key);
    void clear();
    [[nodiscard]] uint32_t size() const { return size_; }

  private:
    [[nodiscard]] uint32_t home(uint32_t key) const;

    struct Cell {
        uint32_t key = 0;  // 0 = free
        uint32_t value = 0;
    };
    static constexpr std::align_val_t kLine{64};
    struct Release {
        void operator()(Cell* cells) const { ::operator delete[](cells, kLine); }
    };
    std::unique_ptr<Cell[], Release> cells_;  // line-aligned: a run is one line
    uint32_t mask_ = 0;
    uint32_t shift_ = 0;
    uint32_t size_ = 0;
    Layout layout_;
};

}  // namespace cachedriver
