// The console's background application: started, watched and stopped with
// "app", its reads reaching the cache driver on the virtual clock.

#include <gtest/gtest.h>

#include "tests/pc/app_machine.h"

namespace pc_run_test {

namespace {

using DiscApp = AppMachine;

// Starts a disc-reading background application from the console and checks its status line against
// the cache's hit and miss counters. Its reads fall due on the virtual clock, so clock advance
// decides how many take place: rate times seconds. The fixture tests sample figures() around an
// advance where they compare cache use. The last test runs whole machines of its own, outside the
// fixture, to show that the pattern of reads follows from the seed.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(DiscApp, RunsOnlyUnderWindows) {
    EXPECT_EQ(run("app D:"), "error: the application runs under Windows (start it with win)\n");
    EXPECT_EQ(run("app"), "error: the application runs under Windows (start it with win)\n");
    run("win");
    EXPECT_EQ(run("app"), "app: not running (app D: starts it)\n");
}

TEST_F(DiscApp, StartsReadsThroughTheCacheAndStops) {
    run("win");
    EXPECT_EQ(run("app D:"), "app: reading D: rate=4 size=8 seed=1 new=15 set=8, 3 files\n");
    // Sampled after the start, so that whatever starting the application reads is left out of the
    // differences below.
    const Figures start = figures();
    // Ten seconds at rate=4 make the 40 reads checked next.
    run("clock advance 10000");
    const std::string state = run("app");
    EXPECT_TRUE(contains(state, "app: reading D: rate=4 size=8 seed=1 new=15 set=8: 40 reads"))
        << state;
    EXPECT_TRUE(contains(state, "3 files, round ")) << state;
    const Figures running = figures();
    // New areas miss; the working set read again hits, and far more often.
    EXPECT_GT(running.misses, start.misses);
    EXPECT_GT(running.hits - start.hits, 2 * (running.misses - start.misses));

    const std::string stopped = run("app stop");
    EXPECT_TRUE(contains(stopped, "app: ended after 40 reads")) << stopped;
    run("clock advance 5000");
    EXPECT_EQ(figures().hits, running.hits);
    EXPECT_EQ(figures().misses, running.misses);
    EXPECT_EQ(run("app stop"), "error: the application is not running\n");
    // It starts again, afresh.
    EXPECT_EQ(run("app D: rate=2"), "app: reading D: rate=2 size=8 seed=1 new=15 set=8, 3 files\n");
    // The count begins again at zero: one second at rate=2 gives 2 reads, not 42.
    run("clock advance 1000");
    EXPECT_TRUE(contains(run("app"), ": 2 reads")) << run("app");
}

TEST_F(DiscApp, AWorkingSetReadAgainIsServedByTheCache) {
    run("win");
    // One area, never a new one: after the first read every read hits.
    run("app D: rate=10 new=0 set=1");
    // The first second, 10 reads, brings the one area into the cache; its misses stay out of the
    // comparison.
    run("clock advance 1000");
    const Figures first = figures();
    run("clock advance 4000");
    const Figures later = figures();
    EXPECT_EQ(later.misses, first.misses);
    // The walk starts with README.TXT, one sector: 40 reads of it, and the
    // file stays open, so no directory is read again.
    EXPECT_EQ(later.hits - first.hits, 40u);
    // Ten reads in the first second and 40 in the next four make 50; at 14 bytes each, the length
    // of README.TXT, that is 700.
    EXPECT_TRUE(contains(run("app"), ": 50 reads (700 bytes), 1 new areas")) << run("app");
}

TEST_F(DiscApp, WalksTheWholeDiscAndComesRoundAgain) {
    run("win");
    // Every read a new area: one round of this disc is 11 areas.
    run("app D: rate=10 new=100");
    // At rate=10 a read falls due every 100 ms, so 1100 ms cover the 11 areas of one round.
    run("clock advance 1100");
    const Figures round_one = figures();
    EXPECT_TRUE(contains(run("app"), "11 reads (149618 bytes), 11 new areas")) << run("app");
    EXPECT_TRUE(contains(run("app"), "round 1;")) << run("app");
    run("clock advance 1100");
    EXPECT_TRUE(contains(run("app"), "round 2;")) << run("app");
    const Figures round_two = figures();
    // The second round finds everything in the cache.
    EXPECT_EQ(round_two.misses, round_one.misses);
    // Hits count sectors, not reads. README.TXT takes one sector and the remaining 149604 bytes at
    // least 74 sectors of 2048 bytes, which gives the lower bound of 75.
    EXPECT_GE(round_two.hits - round_one.hits, 75u);
}

TEST_F(DiscApp, BadRequestsSayWhatIsWrongAndStartNothing) {
    run("win");
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"app C:", "error: C: is not a CD-ROM drive\n"},
        {"app Q:", "error: Q: is not a CD-ROM drive\n"},
        {"app E:", "error: E: holds no files to read (is there a disc in it?)\n"},
        {"app nowhere", "error: 'nowhere' is not a drive\n"},
        {"app D: rate=0", "error: rate must be a number from 1 to 50 (requests a second)\n"},
        {"app D: rate=fast", "error: rate must be a number from 1 to 50 (requests a second)\n"},
        {"app D: size=33", "error: size must be a number from 1 to 32 (sectors a request)\n"},
        {"app D: new=101", "error: new must be a number from 0 to 100 (percent of the requests)\n"},
        {"app D: set=0", "error: set must be a number from 1 to 64 (areas read again)\n"},
        {"app D: seed=99999999999", "error: seed must be a number from 0 to 4294967295\n"},
        {"app D: speed=2",
         "error: unknown option 'speed=2' (rate=N size=SECTORS seed=N new=PERCENT set=AREAS)\n"},
        {"app D: rate",
         "error: unknown option 'rate' (rate=N size=SECTORS seed=N new=PERCENT set=AREAS)\n"},
        {"app stop", "error: the application is not running\n"},
    };
    // After each refusal app must still say that nothing runs, which also lets the next case start
    // from the same state.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.line), c.expected) << c.line;
        EXPECT_EQ(run("app"), "app: not running (app D: starts it)\n") << c.line;
    }
    // The drive letter may be lower case and lack its colon, and option names may be in capitals.
    EXPECT_EQ(run("app d RATE=5"), "app: reading D: rate=5 size=8 seed=1 new=15 set=8, 3 files\n");
    EXPECT_EQ(run("app D:"), "error: the application is reading D: already (app stop ends it)\n");
}

TEST_F(DiscApp, ADiscTakenOutCountsFailedReadsUntilItIsBack) {
    run("win");
    run("app D: rate=10");
    run("clock advance 1000");
    EXPECT_EQ(run("eject D:"), "D: is empty\n");
    // The application keeps running with the drive empty: one second at rate=10 adds 10 failed
    // reads.
    run("clock advance 1000");
    const std::string failing = run("app");
    EXPECT_TRUE(contains(failing, "app: reading D:")) << failing;
    EXPECT_TRUE(contains(failing, "10 failed, the last: D:\\")) << failing;
    const auto image = dir_.path() / "m-title.iso";
    run("insert D: " + image.string());
    run("clock advance 1000");
    const std::string back = run("app");
    // Failed reads count as reads: 10 before the eject, 10 failed and 10 after the insert make 30.
    EXPECT_TRUE(contains(back, ": 30 reads (")) << back;
    // The failures stay counted; no more are added.
    EXPECT_TRUE(contains(back, "10 failed")) << back;
}

// The figures one fresh machine shows after the application ran for 20 s.
std::string figures_after_run(const std::filesystem::path& folder, const std::string& options) {
    write_app_machine(folder);
    auto machine = testing_support::open_machine(folder);
    // An empty result cannot pass unnoticed: the test looks for 80 reads in the first text before
    // it compares the first two.
    if (machine == nullptr) {
        return {};
    }
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine, programs, out);
    console.execute("win");
    console.execute("app D: " + options);
    console.execute("clock advance 20000");
    // Drops the output of the earlier commands, so that only the final status text is returned.
    out.str("");
    console.execute("app");
    return out.str();
}

TEST(DiscAppPattern, TheSameSeedReadsTheSameWay) {
    testing_support::TempDir dir;
    const std::string one = figures_after_run(dir.path() / "a", "seed=7 new=40");
    const std::string two = figures_after_run(dir.path() / "b", "seed=7 new=40");
    const std::string other = figures_after_run(dir.path() / "c", "seed=8 new=40");
    // Twenty seconds at the default rate=4 make 80 reads.
    EXPECT_TRUE(contains(one, ": 80 reads")) << one;
    EXPECT_EQ(one, two);
    EXPECT_NE(one, other);
}

}  // namespace

}  // namespace pc_run_test
