// A certification run from Ovimon's menu: the progress window, the scratch
// file and its rewinds, the verdict and its record, drives that deliver
// wrong data, and a quit request in the middle of a run.

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "driverlink/driverlink.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/dos/free_space.h"
#include "platform/gdi/png.h"
#include "platform/session/compositor.h"
#include "tests/certify/certify_fixture.h"

#include <sys/statvfs.h>

namespace certify_test {
namespace {

constexpr int kFullBarColumns = 378;  // inside the frame and the outline

// Only three of the four fields carry the verdict; the third serves to recover the time. With
// 0x11, 0x22 and 0x69 the result is 0x5A, the mark of a passed run; a failed run gives 0.
uint32_t verdict(const std::array<uint32_t, 4>& f) {
    return f[0] ^ f[1] ^ f[3];
}

class RunTest : public CertifyTest {
  protected:
    // The static with id 100 of the active dialog shows `text`: its ink is
    // the ink of the text drawn in the mark-up font.
    void expect_text_100(const std::string& text) {
        session::DialogInfo info;
        ASSERT_TRUE(automation_->active_dialog(info).ok());
        const auto control = std::find_if(info.controls.begin(), info.controls.end(),
                                          [](const auto& c) { return c.id == 100; });
        // Stops here if the control is missing, since the next line reads through the iterator.
        ASSERT_NE(control, info.controls.end());
        const RECT r = control->rect;
        const gdi::Surface frame = automation_->frame();
        monitor_test::Picture shown;
        shown.width = r.right - r.left;
        shown.height = r.bottom - r.top;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                shown.pixels.push_back(frame.color_at(x, y));
            }
        }
        // The expected text is drawn into a picture of the control's own size, so that any line
        // breaks fall at the same width. Only the ink is then compared, which leaves the position
        // inside the control open.
        const auto drawn = legend_text(text, static_cast<int16_t>(shown.width),
                                       static_cast<int16_t>(shown.height));
        EXPECT_EQ(ink(shown), ink(drawn)) << "static 100 does not show \"" << text << "\"";
    }

    // The black pixels of a picture, relative to the first of them.
    static std::vector<std::pair<int, int>> ink(const monitor_test::Picture& p) {
        // Offsets count from the leftmost column and the topmost row that hold ink, which need not
        // belong to the same pixel: (5,3) and (4,6) become (1,0) and (0,3). The row-by-row order
        // makes equal shapes give equal lists, and a picture without black gives an empty one.
        std::vector<std::pair<int, int>> dots;
        int left = p.width;
        int top = p.height;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y) == monitor_test::kBlack) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    dots.emplace_back(x, y);
                }
            }
        }
        for (auto& [x, y] : dots) {
            x -= left;
            y -= top;
        }
        return dots;
    }

    // Also false when no dialog is open, so an expectation that an id is absent needs a check of
    // the caption beside it.
    bool dialog_has(int16_t id) {
        session::DialogInfo info;
        if (!automation_->active_dialog(info).ok()) {
            return false;
        }
        return std::any_of(info.controls.begin(), info.controls.end(),
                           [id](const auto& c) { return c.id == id; });
    }

    bool main_visible() {
        const auto window = main_window();
        return window && window->visible;
    }
};

TEST_F(RunTest, PassedRunShowsItsResultAndWritesAPassedRecord) {
    boot_and_start();
    // The record holds a time in whole seconds. Taking the clock on both sides of the run gives
    // the bounds it must lie in, both included.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    choose_certify();
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    EXPECT_EQ(dialog_caption(), "Certification Passed!");
    EXPECT_FALSE(main_visible()) << "the window stays hidden until the result is closed";
    EXPECT_FALSE(automation_->find_window("CertifyClass"));
    press("Ok");
    EXPECT_EQ(dialog_caption(), "");
    EXPECT_TRUE(main_visible());

    const auto record = cd_status();
    ASSERT_TRUE(record);
    EXPECT_EQ(verdict(*record), kPassMarker);
    // The time is stored masked by the first field: XORing the first with the third brings it
    // back.
    const uint32_t t = (*record)[0] ^ (*record)[2];
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
    EXPECT_TRUE(scratch_files_left().empty());
}

TEST_F(RunTest, ProgressWindowFillsItsBarFromEmptyToFullWithoutASystemMenu) {
    boot_and_start();
    std::optional<gdi::Surface> half_way;
    std::vector<Turn> turns;
    turns = watch_run([&](const Turn& turn) {
        // The desktop once the bar is about half full, as a user sees it.
        if (!half_way && turn.bar_teal_columns >= kFullBarColumns / 2) {
            session::Compositor compositor(*session_);
            compositor.compose();
            half_way = compositor.frame();
        }
    });
    // Without enough turns the loop below would prove little, and front() and back() need at least
    // one.
    ASSERT_GT(turns.size(), 50u);
    const Turn& first = turns.front();
    EXPECT_EQ(first.caption, "Certifying CD-ROM drive D:");
    EXPECT_NE(first.style & WS_CAPTION, 0u);
    // None of the four bits may be set, so the user cannot close, resize or minimize the window
    // during a run.
    EXPECT_EQ(first.style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
    EXPECT_TRUE(first.frame_black);
    EXPECT_EQ(first.bar_teal, 0) << "the bar is empty before the first percentage";
    EXPECT_TRUE(first.text_ink) << "0% is shown";
    int most = 0;
    for (const Turn& turn : turns) {
        // `most` holds the width of the look before, so equal widths pass and only a step back
        // fails.
        EXPECT_GE(turn.bar_teal_columns, most) << "the bar never shrinks";
        most = turn.bar_teal_columns;
        EXPECT_LE(turn.bar_teal_columns, kFullBarColumns);
    }
    EXPECT_EQ(turns.back().bar_teal_columns, kFullBarColumns) << "100% at the end, no more";
    ASSERT_TRUE(half_way);
    // The picture is written only when the variable names a folder; otherwise the test decides
    // nothing by it.
    if (const char* shots = std::getenv("OVIRA_TEST_SHOTS")) {
        std::string error;
        EXPECT_TRUE(gdi::write_png(*half_way, std::filesystem::path(shots) / "certify.png", error))
            << error;
    }
    EXPECT_EQ(dialog_caption(), "Certification Passed!");
}

// The cache driver's status word: non-zero while its open state is on.
uint32_t status_word() {
    // Everything is asked anew before the word is read, because driverlink::statistics keeps the
    // figures of the last refresh. These are driver calls of a running program, so the tests make
    // them through probe or from the watcher's callback.
    driverlink::reset_inventory();
    driverlink::detect();
    driverlink::refresh_statistics(1);
    return driverlink::statistics.status_word;
}

TEST_F(RunTest, CacheIsInItsOpenStateOnlyWhileTheRunReads) {
    boot_and_start();
    uint32_t during = 0;
    // Starts at 1 so that a probe that never ran cannot pass for a closed state.
    uint32_t after = 1;
    probe([&] { after = status_word(); });
    ASSERT_EQ(after, 0u) << "closed before the run";
    (void)watch_run([&](const Turn&) {
        // Keeps the first non-zero word and then stops asking. One look with the state on is
        // enough, while a run that never opened it leaves 0.
        if (during == 0) {
            during = status_word();
        }
    });
    probe([&] { after = status_word(); });
    EXPECT_NE(during, 0u) << "the drive itself is read, not the cache";
    EXPECT_EQ(after, 0u) << "closed again at the end";
}

TEST_F(RunTest, ScratchFileTakesEveryBlockReadWhenThereIsRoom) {
    boot_and_start();
    const auto turns = watch_run();
    ASSERT_FALSE(turns.empty());
    // The last look is used, because by then the file has had all its blocks; after the run it is
    // gone.
    ASSERT_EQ(turns.back().scratch.size(), 1u);
    const auto& [name, size] = *turns.back().scratch.begin();
    EXPECT_EQ(name, "CERT0.KWZ");
    // At least 3,100 and at most 3,129 blocks; the last few may still wait
    // in the stream's buffer.
    EXPECT_GE(size, (3100u - 4) * 2048);
    EXPECT_LE(size, 3129u * 2048);
    EXPECT_EQ(size % 2048, 0u);
    EXPECT_TRUE(scratch_files_left().empty()) << "the scratch file is deleted";
}

TEST_F(RunTest, ScratchFileOnAFullishDriveIsRewoundAtItsLimit) {
    // Replaces the 64 MB that boot_and_start sets, which would hold the whole run without a
    // rewind.
    boot_and_start([](MonitorSetup& s) { s.free_bytes['C'] = 1'000'000; });
    // The limit follows from the free space DOS reports, in its clusters.
    struct statvfs host {};
    ASSERT_EQ(::statvfs(c_drive().c_str(), &host), 0);
    // The cluster size depends on the size of the whole drive, so the total comes from the host's
    // file system while the free space stays the million bytes set above.
    const dos::FreeSpace space =
        dos::cluster_figures(uint64_t{host.f_blocks} * host.f_frsize, 1'000'000);
    const int64_t free =
        int64_t{space.available_clusters} * space.sectors_per_cluster * space.bytes_per_sector;
    // Whole blocks that fit, less 30: 1,000,000 / 2048 gives 488, and 458 remain. Rounding down to
    // clusters can lower this a little, which is why it is computed and not written as a constant.
    const int64_t limit = free / 2048 - 30;  // 458 with exact figures
    const auto turns = watch_run();
    // The largest size over all turns is needed, since the file starts again from its beginning
    // and the last look may find any size.
    uint64_t largest = 0;
    for (const Turn& turn : turns) {
        for (const auto& [name, size] : turn.scratch) {
            EXPECT_EQ(name, "CERT0.KWZ");
            largest = std::max(largest, size);
        }
    }
    // For a limit of 458 the bounds are 929,792 and 997,376 bytes, so even the upper one stays
    // below the free space.
    EXPECT_GE(largest, uint64_t(limit - 4) * 2048);
    EXPECT_LE(largest, uint64_t(limit + 29) * 2048) << "rewound once the limit is reached";
    EXPECT_EQ(dialog_caption(), "Certification Passed!");
}

TEST_F(RunTest, ScratchNamesInUseAreSkippedAndKept) {
    boot_and_start();
    // Written after the boot, because the C: folder belongs to the booted machine, and before the
    // run chooses its name.
    testing_support::write_file(c_drive() / "CERT0.KWZ", "zero");
    testing_support::write_file(c_drive() / "CERT1.KWZ", "one");
    const auto turns = watch_run();
    ASSERT_FALSE(turns.empty());
    EXPECT_EQ(turns.back().scratch.size(), 3u);
    // Still four bytes, the length of "zero": the run has not opened the existing file for
    // writing. Its own data must be in CERT2.KWZ, the first name that is free.
    EXPECT_EQ(turns.back().scratch.at("CERT0.KWZ"), 4u);
    EXPECT_GT(turns.back().scratch.at("CERT2.KWZ"), 3000u * 2048);
    EXPECT_EQ(scratch_files_left(), (std::vector<std::string>{"CERT0.KWZ", "CERT1.KWZ"}));
    EXPECT_EQ(testing_support::read_file(c_drive() / "CERT1.KWZ"), "one");
}

struct FaultCase {
    const char* name;
    std::string fault;
    const char* diagnosis;  // M_217's text, or null when no M_217 comes
};

class FaultyDriveTest : public RunTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyDriveTest, FailsWithItsDiagnosisAndAFailedRecord) {
    const FaultCase& c = GetParam();
    boot_and_start([&](MonitorSetup& s) { s.faults['D'] = c.fault; });
    choose_certify();
    // A run reads blocks at random and may miss the faulty one; the next
    // run, seeded anew, reads others.
    for (int run = 1;
         c.diagnosis != nullptr && run < 8 && dialog_caption() == "Certification Passed!"; ++run) {
        press("Ok");
        choose_certify();
    }
    if (c.diagnosis != nullptr) {
        EXPECT_EQ(dialog_caption(), "Certification Failed!");
        // Only the result dialog has a control with id 101, so its absence shows that this is the
        // message of the running certification and not yet the result.
        ASSERT_FALSE(dialog_has(101)) << "M_217 first";
        ASSERT_TRUE(automation_->find_window("CertifyClass")) << "M_217 comes during the run";
        expect_text_100(c.diagnosis);
        // Closing the message lets the run end. The button is "OK" here and "Ok" in the result
        // dialog below.
        press("OK");
    }
    EXPECT_EQ(dialog_caption(), "Certification Failed!");
    EXPECT_TRUE(dialog_has(101)) << "M_223, the run's result";
    EXPECT_FALSE(automation_->find_window("CertifyClass"));
    press("Ok");
    EXPECT_TRUE(main_visible());
    const auto record = cd_status();
    ASSERT_TRUE(record);
    EXPECT_EQ(verdict(*record), 0u);
    EXPECT_TRUE(scratch_files_left().empty());
}

// A std::string, so that the + operators below join text; kDataPath itself is a character array.
const std::string kData = kDataPath;

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyDriveTest,
    ::testing::Values(
        FaultCase{"Block7ForBlock5", "deliver " + kData + "+7 for " + kData + "+5",
                  "Data error: sector 5 read as 7"},
        FaultCase{"WordsOfBlock5NotConsecutive",
                  "deliver " + kData + "+7 for " + kData + "+5, corrupt " + kData + "+5",
                  "Data error: sector 5 bad data"},
        FaultCase{"ReadsOfARangeFail", "fail " + kData + "+100-" + kData + "+400", nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RunTest, RightFirstWordPassesWhateverFollows) {
    boot_and_start([](MonitorSetup& s) {
        std::string every;
        // Lists blocks 0, 3, 6 up to 1050, which makes 351 of the 1053, joined by commas with none
        // before the first. With a third of the blocks affected, a run can hardly avoid them, so
        // the pass is not a matter of luck.
        for (int b = 0; b < 1053; b += 3) {
            every += (every.empty() ? "" : ", ") + std::string("corrupt ") + kDataPath + "+" +
                     std::to_string(b);
        }
        s.faults['D'] = every;
    });
    choose_certify();
    EXPECT_EQ(dialog_caption(), "Certification Passed!");
}

TEST_F(RunTest, DataFileTooShortFailsWithoutM217) {
    boot_and_start([&](MonitorSetup& s) {
        // The 600 blocks hold the right pattern, so only the length, short of the 1053 expected,
        // can make the run fail.
        s.images['D'] = disc("OVIRA95", testing_support::DiscFiles{{kDataFile, pattern(600)}});
    });
    choose_certify();
    EXPECT_EQ(dialog_caption(), "Certification Failed!");
    EXPECT_TRUE(dialog_has(101)) << "straight to M_223";
    press("Ok");
    ASSERT_TRUE(cd_status());
    EXPECT_EQ(verdict(*cd_status()), 0u);
}

TEST_F(RunTest, QuitRequestEndsTheRunCleanlyAndEndsOvimon) {
    boot_and_start();
    int seen = 0;
    const auto turns = watch_run([&](const Turn&) {
        // Asked from the watcher's task at its twentieth look, in the middle of the run. The
        // watcher drops its own quit message and goes on looking until the window is gone.
        if (++seen == 20) {
            ExitWindows(EW_EXITWINDOWS, 0);
        }
    });
    EXPECT_GE(turns.size(), 20u);
    // Well below the more than 50 looks of a full run, so staying under 40 shows that the run was
    // cut short.
    EXPECT_LT(turns.size(), 40u) << "the run ends at its next step";
    // Gives Ovimon time to leave its own message loop after the run has returned to it.
    run_for(1000);
    EXPECT_TRUE(ended()) << "Ovimon's own loop saw the quit";
    EXPECT_EQ(dialog_caption(), "");
    // An empty optional is expected here, not a verdict of 0, which would stand for a failed
    // drive.
    EXPECT_FALSE(cd_status()) << "an interrupted run writes no record";
    EXPECT_TRUE(scratch_files_left().empty());
    // Windows has ended: the driver itself is asked.
    session::BatonGuard guard(session_->baton());
    std::lock_guard lock(machine_->lock());
    cachedriver::Cache* cache = cachedriver::find_cache(machine_->chain());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->status_reply().status, 0u) << "the open state is off again";
}

}  // namespace
}  // namespace certify_test
