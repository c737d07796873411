// The sectors the drive is asked for, in which order, up to which count;
// read errors; and what the cache holds afterwards.

#include "platform/win16/user.h"
#include "platform/win16/message_box.h"
#include "tests/loader/loader_fixture.h"

namespace loader_test {
namespace {

std::vector<uint32_t> range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> sectors;
    for (uint32_t s = first; s <= last; ++s) {
        sectors.push_back(s);
    }
    return sectors;
}

std::vector<uint32_t> join(std::initializer_list<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class Loading : public LoaderTest {};

TEST_F(Loading, TheDriveReadsTheListedSectorsInTheLoadersOrder) {
    const struct {
        const char* name;
        std::vector<uint32_t> entries;
        int32_t limit;
        std::vector<uint32_t> reads;
    } cases[] = {
        {"three in a row", {5, 6, 7}, 900, {5, 6, 7}},
        {"as listed", {900, 40, 1200, 41, 2399}, 900, {900, 40, 1200, 41, 2399}},
        {"run of 70", range(100, 169), 900, join({range(100, 163), {165, 164}, range(166, 169)})},
        // The last entry is the one held back: it is read before the end.
        {"held back at the end", range(300, 364), 900, range(300, 364)},
        {"limit", {700, 702, 704, 706, 708}, 3, {700, 702, 704}},
    };
    for (const auto& c : cases) {
        // A fresh cache for each case, so that each sector reaches the drive.
        cache().flush_ram();
        cache().flush_file();
        write_seeklog("ORDER.QVX", c.entries);
        load("manual 3 " + std::to_string(c.limit) + " ORDER.QVX");
        EXPECT_EQ(cd_reads(), c.reads) << c.name;
    }
}

TEST_F(Loading, ALimitBelowTheListLoadsTheFirstListedSectorsAndReadsOnToTheEnd) {
    std::vector<uint32_t> sectors;
    for (uint32_t i = 0; i < 1000; ++i) {
        sectors.push_back(100 + 2 * i);
    }
    write_seeklog("LIMIT.QVX", sectors);
    capture_when_ = [](const Sighting& s) { return s.reads == 900; };
    expected_text_of_ = [](const Sighting&) { return progress_text(900, 900); };
    watch("manual 3 900 LIMIT.QVX", [](const Sighting&) {});
    EXPECT_EQ(cd_reads(), std::vector<uint32_t>(sectors.begin(), sectors.begin() + 900));
    ASSERT_TRUE(captured_);
    EXPECT_EQ(text_differences(), 0);
}

TEST_F(Loading, AReadErrorInManualModeShowsTheBoxAndEndsTheLoad) {
    // Sector 5000 lies past the end of the disc.
    write_seeklog("BAD.QVX", {200, 202, 5000, 204});
    start_loader("manual 3 900 BAD.QVX");
    ASSERT_TRUE(win16::wait_message_box(session(), 10'000));
    const auto box = message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Fatal Read Error");
    EXPECT_EQ(box->text, "Fatal read error on CD-ROM.");
    // The loader's window stays while the box is open.
    const auto window = automation().find_window(kLoaderClass);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title, "Seeklog Loader");
    press_ok();
    EXPECT_TRUE(run_to_end());
    EXPECT_FALSE(automation().find_window(kLoaderClass));
    EXPECT_EQ(cd_reads(), (std::vector<uint32_t>{200, 202, 5000}));
}

TEST_F(Loading, AReadErrorInAutomaticModeEndsTheLoadSilently) {
    write_seeklog("bad.KWZ", {200, 202, 5000, 204});
    bool box_seen = false;
    watch("auto 3 900 bad.KWZ",
          [&](const Sighting&) { box_seen = box_seen || win16::open_message_box() != 0; });
    EXPECT_FALSE(box_seen);
    EXPECT_EQ(cd_reads(), (std::vector<uint32_t>{200, 202, 5000}));
}

TEST_F(Loading, AfterTheLoadTheCacheServesTheSectorsAndCountsTheHits) {
    const std::vector<uint32_t> sectors = {1000, 50, 51, 52, 2000, 777, 1500, 1501};
    write_seeklog("HOLD.QVX", sectors);
    const Statistics before = driver_statistics();
    load("manual 3 900 HOLD.QVX");
    EXPECT_EQ(cd_reads(), sectors);
    const Statistics loaded = driver_statistics();
    EXPECT_EQ(loaded.misses - before.misses, sectors.size());
    EXPECT_EQ(loaded.hits, before.hits);

    // An application's reads of the same sectors are hits, and the drive
    // is not asked again.
    replay(sectors);
    const Statistics replayed = driver_statistics();
    EXPECT_EQ(replayed.hits - loaded.hits, sectors.size());
    EXPECT_EQ(replayed.misses, loaded.misses);
    EXPECT_EQ(cd_reads(), sectors);

    // Without the RAM cache they still are: the acceleration file has them.
    cache().flush_ram();
    replay(sectors);
    const Statistics from_file = driver_statistics();
    EXPECT_EQ(from_file.hits - replayed.hits, sectors.size());
    EXPECT_EQ(from_file.misses, loaded.misses);
    EXPECT_EQ(cd_reads(), sectors);
}

}  // namespace
}  // namespace loader_test
