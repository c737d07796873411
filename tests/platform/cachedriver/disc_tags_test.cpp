// Disc signatures and the tag table.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "platform/cachedriver/disc_tags.h"
#include "platform/cachedriver/sector_index.h"

namespace cachedriver {
namespace {

std::vector<uint8_t> sector_with_words(std::initializer_list<std::pair<size_t, uint32_t>> words) {
    std::vector<uint8_t> sector(2048, 0);
    for (const auto& [index, value] : words) {
        for (int i = 0; i < 4; ++i) {
            sector[index * 4 + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    return sector;
}

TEST(DiscSignature, RotatesAndOrsTheCarriedBitIn) {
    // One word at the end is the signature itself.
    EXPECT_EQ(disc_signature(sector_with_words({{511, 0xDEADBEEF}})), 0xDEADBEEFu);
    // A word one step earlier is shifted once; its top bit comes round as bit 0.
    EXPECT_EQ(disc_signature(sector_with_words({{510, 0x80000001}})), 0x00000003u);
    // The carried bit is ORed in after the XOR: 1 ^ 1 would be 0, | 1 keeps it.
    EXPECT_EQ(disc_signature(sector_with_words({{510, 0x80000000}, {511, 1}})), 0x00000001u);
    // Little-endian words: bytes 01 02 03 04 are 0x04030201.
    EXPECT_EQ(disc_signature(sector_with_words({{511, 0x04030201}})), 0x04030201u);
    EXPECT_EQ(disc_signature(std::vector<uint8_t>(2048, 0)), 0u);
}

TEST(DiscTagTable, KnownDiscsGetTheirTagBackNewOnesTheNext) {
    DiscTags tags;
    EXPECT_EQ(tags.assign(0xAAAA, {})->tag, 1);
    EXPECT_EQ(tags.assign(0xBBBB, {})->tag, 2);
    const auto again = tags.assign(0xAAAA, {});
    EXPECT_EQ(again->tag, 1);
    EXPECT_FALSE(again->reused);
    EXPECT_EQ(tags.signature(2), 0xBBBBu);
    EXPECT_EQ(tags.signature(3), std::nullopt);
    EXPECT_EQ(tags.signature(0), std::nullopt);
    EXPECT_EQ(tags.signature(255), std::nullopt);
    EXPECT_EQ(tags.used(), 2u);
}

TEST(DiscTagTable, WhenFullTheDiscSeenLongestAgoGivesUpItsTag) {
    DiscTags tags;
    for (uint32_t disc = 1; disc <= kLastTag; ++disc) {
        ASSERT_EQ(tags.assign(disc * 0x100, {})->tag, disc);
    }
    ASSERT_TRUE(tags.assign(1 * 0x100, {}));  // disc 1 seen again: disc 2 is now the oldest
    const std::vector<uint8_t> in_drives = {2};
    const auto fresh = tags.assign(0xF00D, in_drives);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->tag, 3);
    EXPECT_TRUE(fresh->reused);
    EXPECT_EQ(tags.signature(3), 0xF00Du);
    EXPECT_EQ(tags.find(3 * 0x100), std::nullopt);
    EXPECT_EQ(tags.used(), kLastTag);
}

TEST(DiscTagTable, SavedAndLoadedWithoutGaps) {
    DiscTags tags;
    ASSERT_TRUE(tags.assign(0x1, {}));
    ASSERT_TRUE(tags.assign(0x2, {}));
    std::vector<uint8_t> saved(DiscTags::kSavedBytes);
    tags.save(saved);
    DiscTags loaded;
    loaded.load(saved);
    EXPECT_EQ(loaded.find(0x2), 2);
    EXPECT_EQ(loaded.assign(0x3, {})->tag, 3);

    // A table whose tag 1 is free has nothing usable after it.
    saved[8 + 4] = saved[8 + 5] = saved[8 + 6] = saved[8 + 7] = 0;
    DiscTags gapped;
    gapped.load(saved);
    EXPECT_EQ(gapped.used(), 0u);
}

TEST(DiscTagTable, ADiscOfAnotherSizeUnderTheSameSignatureIsANewDisc) {
    DiscTags tags;
    EXPECT_EQ(tags.assign(0xAAAA, {}, 3000)->tag, 1);
    // A copy cut short: the same sector 16, fewer sectors.
    const auto cut = tags.assign(0xAAAA, {}, 1464);
    EXPECT_EQ(cut->tag, 2);
    EXPECT_FALSE(cut->reused);
    EXPECT_EQ(tags.assign(0xAAAA, {}, 3000)->tag, 1);
    EXPECT_EQ(tags.find(0xAAAA, 1464), 2);

    std::vector<uint8_t> saved(DiscTags::kSavedBytes);
    tags.save(saved);
    DiscTags loaded;
    loaded.load(saved);
    EXPECT_EQ(loaded.find(0xAAAA, 1464), 2);
    EXPECT_EQ(loaded.find(0xAAAA, 3000), 1);
    EXPECT_EQ(loaded.find(0xAAAA, 2000), std::nullopt);

    // A table saved before sizes were kept knows none: the disc keeps its
    // tag and its size is kept from now on.
    std::fill(saved.begin() + DiscTags::kSizesAt, saved.end(), 0);
    DiscTags old;
    old.load(saved);
    EXPECT_EQ(old.assign(0xAAAA, {}, 3000)->tag, 1);
    EXPECT_EQ(old.find(0xAAAA, 1464), 2);
    EXPECT_EQ(old.find(0xAAAA, 1000), 2);
    EXPECT_EQ(old.assign(0xAAAA, {}, 1000)->tag, 2);
    EXPECT_EQ(old.assign(0xAAAA, {}, 1464)->tag, 3);
}

TEST(SectorIndexMap, AgreesWithAStandardMapThroughInsertsAndErases) {
    SectorIndex index(4096);
    std::map<uint32_t, uint32_t> model;
    std::mt19937 random(7);
    for (int step = 0; step < 200000; ++step) {
        // Keys crowd into a few hash neighbourhoods so that erasing shifts runs.
        const uint32_t key = 0x01000000u | (random() % 6000);
        if (random() % 3 == 0) {
            EXPECT_EQ(index.erase(key), model.erase(key) == 1);
        } else if (model.size() < 4096) {
            index.put(key, static_cast<uint32_t>(step));
            model[key] = static_cast<uint32_t>(step);
        }
        if (step % 1000 == 0) {
            for (uint32_t probe = 0x01000000u; probe < 0x01000000u + 6000; ++probe) {
                const auto it = model.find(probe);
                ASSERT_EQ(index.find(probe),
                          it == model.end() ? std::nullopt : std::optional(it->second));
            }
        }
    }
    EXPECT_EQ(index.size(), model.size());
}

// Both layouts against a standard map, for the key patterns a cache sees:
// whole runs of sectors (the runs layout's case), every eighth sector (all
// in one place of their run, so they crowd), scattered sectors of several
// tags, and a table of two runs' room where every probe wraps round.
TEST(SectorIndexMap, BothLayoutsAgreeWithAStandardMapForEachKeyPattern) {
    struct Case {
        const char* name;
        uint32_t entries;
        uint32_t (*key)(std::mt19937&);
    };
    const Case cases[] = {
        {"runs of sectors", 2048,
         [](std::mt19937& r) -> uint32_t { return 0x01000000u | (r() % 400 * 16 + r() % 12); }},
        {"every eighth sector", 1024,
         [](std::mt19937& r) -> uint32_t { return 0x02000000u | (r() % 1500 * 8); }},
        {"several tags", 1024,
         [](std::mt19937& r) -> uint32_t {
             return (1 + r() % 4) << 24 | (r() % 300 * 37 + r() % 3);
         }},
        {"two runs of room", 8,
         [](std::mt19937& r) -> uint32_t { return 0x03000000u | (r() % 24); }},
    };
    for (const auto layout : {SectorIndex::Layout::scattered, SectorIndex::Layout::in_runs}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) +
                         (layout == SectorIndex::Layout::in_runs ? ", in runs" : ", scattered"));
            SectorIndex index(c.entries, layout);
            std::map<uint32_t, uint32_t> model;
            std::vector<uint32_t> seen;
            std::mt19937 random(11);
            for (uint32_t step = 1; step <= 20000; ++step) {
                const uint32_t key = c.key(random);
                seen.push_back(key);
                switch (random() % 4) {
                    case 0:
                        ASSERT_EQ(index.erase(key), model.erase(key) == 1);
                        break;
                    case 1:
                        if (model.size() < c.entries) {
                            ASSERT_EQ(index.add(key, step), model.emplace(key, step).second);
                        }
                        break;
                    default:
                        if (model.size() < c.entries || model.contains(key)) {
                            index.put(key, step);
                            model[key] = step;
                        }
                }
                if (step % 500 == 0) {
                    for (const uint32_t probe : seen) {
                        const auto it = model.find(probe);
                        ASSERT_EQ(index.find(probe),
                                  it == model.end() ? std::nullopt : std::optional(it->second));
                    }
                    seen.clear();
                }
                ASSERT_EQ(index.size(), model.size());
            }
            index.clear();
            EXPECT_EQ(index.size(), 0u);
            for (const auto& [key, value] : model) {
                ASSERT_EQ(index.find(key), std::nullopt);
            }
        }
    }
}

}  // namespace
}  // namespace cachedriver
