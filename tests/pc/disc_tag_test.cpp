// "drives" names the cache's tag of each disc, which Ovirec's command line
// asks for.

#include <gtest/gtest.h>

#include "tests/pc/app_machine.h"

namespace pc_run_test {

namespace {

using DiscTags = AppMachine;

// Tags belong to discs, not to drives: after E: gets another image, the TITLE disc must still be
// listed with tag 1 while the newcomer takes tag 2. The labels differ here; the next test covers
// two discs with the same label.
TEST_F(DiscTags, EachDiscInTheCacheShowsItsTag) {
    const std::string first = run("drives");
    EXPECT_NE(first.find("label TITLE, disc tag 1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("E:  CD-ROM  MSCD001 unit 1 (through the device at"), std::string::npos)
        << first;
    // A fatal check, since the insert below needs this image on disk.
    ASSERT_TRUE(
        testing_support::make_iso(testing_support::DiscFiles{{"OTHER.TXT", "another title\r\n"}},
                                  dir_.path() / "other.iso", "OTHER"));
    run("insert E: " + (dir_.path() / "other.iso").string());
    const std::string second = run("drives");
    EXPECT_NE(second.find("label OTHER, disc tag 2\n"), std::string::npos) << second;
    EXPECT_NE(second.find("label TITLE, disc tag 1\n"), std::string::npos) << second;
    // The tag is looked up without a request to the cache.
    const Figures before = figures();
    run("drives");
    // Both counters must stand still. A lookup made by reading the disc would raise one of them,
    // whether or not the sector was in the cache.
    EXPECT_EQ(figures().hits, before.hits);
    EXPECT_EQ(figures().misses, before.misses);
}

// The copy keeps the label TITLE and the leading sectors of the full image and differs in its
// length. It must still get a tag of its own, or sectors cached from the full disc would answer
// for places the copy does not have.
TEST_F(DiscTags, ACopyCutShortIsANewDiscAndReadsPastItsEndFail) {
    const auto image = dir_.path() / "m-title.iso";
    const auto sectors = static_cast<uint32_t>(std::filesystem::file_size(image) / 2048);
    const uint32_t cut = sectors - 20;
    // ISO 9660 puts its volume descriptors from sector 16 on, so the cut copy must keep sectors 16
    // and 17 to be recognised as a disc with a label.
    ASSERT_GT(cut, 17u);
    // Every sector in the cache, the last ones among them.
    EXPECT_NE(run("read D: 0 " + std::to_string(sectors)).find("read " + std::to_string(sectors)),
              std::string::npos);
    std::filesystem::copy_file(image, dir_.path() / "half.iso");
    std::filesystem::resize_file(dir_.path() / "half.iso", uint64_t{cut} * 2048);
    run("insert D: " + (dir_.path() / "half.iso").string());
    EXPECT_NE(run("drives").find("label TITLE, disc tag 2\n"), std::string::npos) << out_.str();
    // The first sector past the end, one a little further on, and the last sector of the full
    // image. All were read from the full disc above, so an answer here would be its cached data.
    for (const uint32_t lba : {cut, cut + 5, sectors - 1}) {
        const std::string past = run("read D: " + std::to_string(lba) + " 1");
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // output begins with this text.
        EXPECT_EQ(past.rfind("error: read stopped at sector " + std::to_string(lba) + ": ", 0), 0u)
            << past;
    }
    // Sectors up to the end read; a request that runs past it fails whole.
    EXPECT_EQ(run("read D: " + std::to_string(cut - 2) + " 2").rfind("read 2 sectors", 0), 0u)
        << out_.str();
    // Three sectors from cut - 2 are cut - 2, cut - 1 and cut; the last is the first one missing,
    // and the two good ones must not be reported as read.
    EXPECT_EQ(run("read D: " + std::to_string(cut - 2) + " 3").rfind("error: read stopped", 0), 0u)
        << out_.str();
    // The whole disc again: its own tag, and its sectors hit.
    run("insert D: " + image.string());
    EXPECT_NE(run("drives").find("label TITLE, disc tag 1\n"), std::string::npos) << out_.str();
    const Figures before = figures();
    EXPECT_EQ(run("read D: " + std::to_string(sectors - 1) + " 1").rfind("read 1 sectors", 0), 0u)
        << out_.str();
    // One sector read is one hit, so what was cached under tag 1 outlived the swap to the other
    // disc and back.
    EXPECT_EQ(figures().hits, before.hits + 1);
}

// The newline right after the label is part of the expected text, so a tag printed behind PLAIN
// would fail the match.
TEST(DiscTagsWithoutDriver, NoTagIsShown) {
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::make_iso(testing_support::DiscFiles{{"A.TXT", "a"}},
                                          dir.path() / "a.iso", "PLAIN"));
    auto machine = testing_support::MachineBuilder().disc('D', dir.path() / "a.iso").boot(dir.path() / "m");
    ASSERT_NE(machine, nullptr);
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine, programs, out);
    console.execute("drives");
    EXPECT_NE(out.str().find("label PLAIN\n"), std::string::npos) << out.str();
}

}  // namespace

}  // namespace pc_run_test
