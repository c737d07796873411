// "drives" names the cache's tag of each disc, which Ovirec's command line
// asks for.

#include <gtest/gtest.h>

#include "tests/pc_run/app_machine.h"

namespace pc_run_test {

namespace {

using DiscTags = AppMachine;

// The second disc goes into E: while a TITLE line stays in the listing, so the test can see that a
// new disc gets the next tag, 2, and that tag 1 keeps belonging to the first disc.
TEST_F(DiscTags, EachDiscInTheCacheShowsItsTag) {
    const std::string first = run("drives");
    EXPECT_NE(first.find("label TITLE, disc tag 1\n"), std::string::npos) << first;
    EXPECT_NE(first.find("E:  CD-ROM  MSCD001 unit 1 (through the device at"), std::string::npos)
        << first;
    ASSERT_TRUE(
        testing_support::make_iso(testing_support::DiscFiles{{"OTHER.TXT", "another title\r\n"}},
                                  dir_.path() / "other.iso", "OTHER"));
    run("insert E: " + (dir_.path() / "other.iso").string());
    const std::string second = run("drives");
    EXPECT_NE(second.find("label OTHER, disc tag 2\n"), std::string::npos) << second;
    EXPECT_NE(second.find("label TITLE, disc tag 1\n"), std::string::npos) << second;
    // The tag is looked up without a request to the cache.
    const Figures before = figures();
    // The figures are taken after the earlier listings, so this run alone could move them. Both
    // counters are compared because a request to the cache might count as a hit or as a miss.
    run("drives");
    EXPECT_EQ(figures().hits, before.hits);
    EXPECT_EQ(figures().misses, before.misses);
}

// This machine is built from a bare spec with one CD-ROM. The expected text has the line end
// straight after PLAIN, so a tag printed behind the label would make the search fail.
TEST(DiscTagsWithoutDriver, NoTagIsShown) {
    testing_support::TempDir dir;
    ASSERT_TRUE(testing_support::make_iso(testing_support::DiscFiles{{"A.TXT", "a"}},
                                          dir.path() / "a.iso", "PLAIN"));
    testing_support::MachineSpec spec;
    spec.cdroms = {{'D', dir.path() / "a.iso"}};
    testing_support::write_machine(dir.path() / "m", spec);
    auto machine = testing_support::open_machine(dir.path() / "m");
    ASSERT_NE(machine, nullptr);
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine, programs, out);
    console.execute("drives");
    EXPECT_NE(out.str().find("label PLAIN\n"), std::string::npos) << out.str();
}

}  // namespace

}  // namespace pc_run_test
