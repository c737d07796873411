// Ovirec's command line: six fields or the "not meant to be run directly"
// box, the mode word, the title and the disc tag.

#include <string>
#include <vector>

#include "tests/maker/maker_fixture.h"

namespace maker_test {
namespace {

// Runs Ovirec with one command line after another and judges each run from outside: by its message
// box, by the caption and state of its window, and by the Seeklog it leaves. The tests share the
// small directory written in SetUp, where tag 5 selects sectors 40 and 42, tag 6 selects 41, and a
// tag that no entry carries selects nothing. A Seeklog holding just 40 and 42 therefore shows that
// the path, the count and the tag were read from the right words.
class MakerCommandLineTest : public MakerTest {
  protected:
    void SetUp() override {
        MakerTest::SetUp();
        // The leading 1 sits at index 0 as a marker and yields no sector; the 4 counts the slots
        // after it, the empty one included.
        write_directory(kScanFile, 4, {1, entry(5, 40), entry(6, 41), entry(5, 42), kEmpty});
    }
};

TEST_F(MakerCommandLineTest, FewerThanSixFieldsShowTheBoxAndMakeNothing) {
    const std::string path(200, 'A');
    // The first two lines are short of fields. The next two have six words, but the count or the
    // tag is not a number, which is refused in the same way.
    const std::vector<std::string> tails = {
        "",
        "manual Title E:\\SCAN.QVX OUT.QVX 4",
        "manual Title E:\\SCAN.QVX OUT.QVX four 5",
        "manual Title E:\\SCAN.QVX OUT.QVX 4 -",
        // A path too long for DOS would be cut into another file's name.
        "manual Title E:\\" + path + ".QVX OUT.QVX 4 5",
        "manual Title E:\\SCAN.QVX C:\\" + path + " 4 5",
    };
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail.substr(0, 60));
        ASSERT_GE(start_ovirec(tail), 32u);
        const auto box = open_box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "Ovirec Error");
        EXPECT_EQ(box->text, "Ovirec: this program is not meant to be run directly!");
        EXPECT_EQ(ovirec_tasks(), 1u);
        press_ok();
        EXPECT_TRUE(run_until_done());
        EXPECT_FALSE(open_box());
        EXPECT_FALSE(read_seeklog().exists);
    }
}

TEST_F(MakerCommandLineTest, OnlyTheWordAutoInAnyCaseIsAutomaticMode) {
    struct Case {
        const char* mode;
        const char* caption;
        bool minimized;
    };
    const Case cases[] = {
        {"Auto", "Automatic Seeklog Maker", true}, {"auto", "Automatic Seeklog Maker", true},
        {"AUTO", "Automatic Seeklog Maker", true}, {"manual", "Seeklog Maker", false},
        {"MANUAL", "Seeklog Maker", false},        {"automatic", "Seeklog Maker", false},
        {"aut", "Seeklog Maker", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const Watch seen = watch({std::string("ovirec ") + c.mode + " T E:\\SCAN.QVX OUT.QVX 4 5"});
        // Without this check a run that was never sighted would pass the loop below.
        ASSERT_FALSE(seen.sightings.empty());
        for (const Sighting& sighting : seen.sightings) {
            EXPECT_EQ(sighting.title, c.caption);
            EXPECT_EQ(sighting.iconic, c.minimized);
            EXPECT_TRUE(sighting.visible);
        }
        EXPECT_EQ(read_seeklog().sectors, (std::vector<uint32_t>{40, 42}));
    }
}

TEST_F(MakerCommandLineTest, TheLowEightBitsOfTheLastFieldAreTheTag) {
    struct Case {
        const char* tag;
        std::vector<uint32_t> sectors;
    };
    // 261 is 256 + 5 and 518 is 512 + 6, so they act as tags 5 and 6; -251 has the low byte 5 in
    // two's complement. Tag 7 matches no entry and leaves a Seeklog without sectors.
    const Case cases[] = {
        {"5", {40, 42}}, {"261", {40, 42}}, {"-251", {40, 42}},
        {"+6", {41}},    {"518", {41}},     {"7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        make(std::string("manual T E:\\SCAN.QVX OUT.QVX 4 ") + c.tag);
        EXPECT_EQ(read_seeklog().sectors, c.sectors);
    }
}

TEST_F(MakerCommandLineTest, TheTitleHasBlanksForBackslashesAndIsPaddedOrCutTo32) {
    struct Case {
        std::string word;
        std::string title;
    };
    const std::string hundred = "Long" + std::string(96, 'x');
    // Each expected title is exactly 32 characters, for example 11 for "My Big Disc" plus 21
    // blanks. In the last case the backslash is character 32, so its blank is kept and "Cut" falls
    // away.
    const Case cases[] = {
        {"My\\Big\\Disc", "My Big Disc" + std::string(21, ' ')},
        {"autolog", "autolog" + std::string(25, ' ')},
        {"\\Lead\\\\Trail\\", " Lead  Trail " + std::string(19, ' ')},
        {std::string(32, 'T'), std::string(32, 'T')},
        {hundred, hundred.substr(0, 32)},
        {"0123456789012345678901234567890\\Cut", "0123456789012345678901234567890 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word.substr(0, 40));
        // The fields after a long title are still read from their own words.
        make("manual " + c.word + " E:\\SCAN.QVX OUT.QVX 4 5");
        const Seeklog log = read_seeklog();
        ASSERT_TRUE(log.exists);
        EXPECT_EQ(log.title, c.title);
        EXPECT_EQ(log.reserved, 0);
        EXPECT_EQ(log.sectors, (std::vector<uint32_t>{40, 42}));
    }
}

TEST_F(MakerCommandLineTest, BlanksAndTabsBetweenFieldsAndWordsAfterThemDoNotMatter) {
    make("  manual\tT   E:\\SCAN.QVX \t OUT.QVX   4\t 5   and more");
    EXPECT_EQ(read_seeklog().sectors, (std::vector<uint32_t>{40, 42}));
}

}  // namespace
}  // namespace maker_test
