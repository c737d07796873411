// The loader's window: its class while it runs, its caption, size and
// show state, and the bar and text it draws.

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/png.h"
#include "platform/win16/gdi.h"
#include "platform/win16/kernel.h"
#include "platform/win16/user.h"
#include "tests/loader/loader_fixture.h"

namespace loader_test {
namespace {

class Window : public LoaderTest {
  protected:
    // Runs the loader with a probe that notes every pass.
    std::vector<Sighting> run_watched(const std::string& args) {
        std::vector<Sighting> sightings;
        watch(args, [&](const Sighting& s) { sightings.push_back(s); });
        return sightings;
    }

    static std::vector<uint32_t> spaced(uint32_t first, uint32_t n) {
        std::vector<uint32_t> sectors;
        for (uint32_t i = 0; i < n; ++i) {
            sectors.push_back(first + 2 * i);
        }
        return sectors;
    }
};

TEST_F(Window, TheClassIsThereWhileTheLoaderRunsAndGoneAfter) {
    write_seeklog("RUN.QVX", spaced(400, 20));
    const auto sightings = run_watched("manual 3 900 RUN.QVX");
    ASSERT_GE(sightings.size(), 2u);
    // Seen between the reads, from before the first to after the last.
    size_t first = sightings.size();
    size_t last = 0;
    for (size_t i = 0; i < sightings.size(); ++i) {
        if (sightings[i].window != 0) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, sightings.size());
    EXPECT_EQ(sightings[first].reads, 0u);
    EXPECT_EQ(sightings[last].reads, 20u);
    EXPECT_EQ(sightings.back().window, 0);  // FindWindow finds none once it has ended
    EXPECT_FALSE(automation().find_window(kLoaderClass));
}

TEST_F(Window, ManualModeShowsTheWindowAutomaticModeMinimizesIt) {
    const struct {
        const char* mode;
        const char* caption;
        bool iconic;
    } cases[] = {
        {"manual", "Seeklog Loader", false},        {"MANUAL", "Seeklog Loader", false},
        {"other", "Seeklog Loader", false},         {"auto", "Automatic Seeklog Loader", true},
        {"Auto", "Automatic Seeklog Loader", true},
    };
    write_seeklog("MODE.QVX", spaced(600, 5));
    for (const auto& c : cases) {
        cache().flush_ram();
        cache().flush_file();
        const auto sightings = run_watched(std::string(c.mode) + " 3 900 MODE.QVX");
        std::optional<Sighting> seen;
        for (const Sighting& s : sightings) {
            if (s.window != 0) {
                seen = s;
                break;
            }
        }
        ASSERT_TRUE(seen) << c.mode;
        EXPECT_EQ(seen->caption, c.caption) << c.mode;
        EXPECT_EQ(seen->iconic, c.iconic) << c.mode;
        EXPECT_NE(seen->class_icon, 0) << c.mode << ": the program's icon";
        if (!c.iconic) {
            EXPECT_EQ(seen->rect.right - seen->rect.left, 400) << c.mode;
            EXPECT_EQ(seen->rect.bottom - seen->rect.top, 100) << c.mode;
            // The class names a menu the program does not have: no menu bar.
            RECT frame{0, 0, 0, 0};
            AdjustWindowRect(&frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
                             FALSE);
            EXPECT_EQ(seen->client_rect.bottom, 100 - (frame.bottom - frame.top)) << c.mode;
        }
        // Both modes load the same.
        EXPECT_EQ(cd_reads(), spaced(600, 5)) << c.mode;
    }
}

TEST_F(Window, TheBarFillsInTealAndTheTextCountsTheSectors) {
    write_seeklog("HALF.QVX", spaced(1000, 100));
    capture_when_ = [](const Sighting& s) { return s.reads == 50; };
    expected_text_of_ = [](const Sighting&) { return progress_text(50, 100); };
    run_watched("manual 3 900 HALF.QVX");
    ASSERT_TRUE(captured_);
    const gdi::Color teal{0, 128, 128};
    const auto face = gdi::Color::from_colorref(GetSysColor(COLOR_BTNFACE));
    // Half of the bar's 380 pixels, from its left edge at 10: up to 200.
    EXPECT_EQ(client_pixel(10, 20), gdi::kBlack);
    EXPECT_EQ(client_pixel(11, 20), teal);
    EXPECT_EQ(client_pixel(100, 15), teal);
    EXPECT_EQ(client_pixel(198, 25), teal);
    EXPECT_EQ(client_pixel(202, 20), face);
    EXPECT_EQ(client_pixel(380, 20), face);
    EXPECT_EQ(client_pixel(389, 20), gdi::kBlack);
    EXPECT_EQ(text_differences(), 0);
    EXPECT_GT(dark_text_pixels(), 50);
    // LOADER_TEST_SHOT=FILE.png keeps the desktop the test looked at, and
    // the text it compared, for a person to see.
    if (const char* keep = std::getenv("LOADER_TEST_SHOT")) {
        std::string error;
        EXPECT_TRUE(gdi::write_png(*captured_, keep, error)) << error;
        EXPECT_TRUE(gdi::write_png(*expected_text_, std::string(keep) + ".text.png", error))
            << error;
    }
}

BOOL CALLBACK_count_loaders(HWND window, LPARAM count) {
    char name[16] = {};
    GetClassName(window, name, sizeof name);
    if (std::string(name) == kLoaderClass) {
        ++*LParamToPtr<int>(count);
    }
    return TRUE;
}

TEST_F(Window, ASecondLoaderRunsItsOwnWindowOfTheSameClass) {
    // The first list is long enough to outlast the second loader's start.
    write_seeklog("FIRST.QVX", spaced(100, 1000));
    write_seeklog("SECOND.QVX", spaced(1001, 30));
    int most_windows = 0;
    bool started = false;
    watch("manual 3 900 FIRST.QVX", [&](const Sighting& s) {
        if (s.reads == 10 && !started) {
            started = true;
            EXPECT_GE(WinExec("ovipre manual 3 900 SECOND.QVX", SW_SHOW), 32u);
        }
        int windows = 0;
        EnumWindows(CALLBACK_count_loaders, PtrToLParam(&windows));
        most_windows = std::max(most_windows, windows);
    });
    EXPECT_EQ(most_windows, 2);
    // Each read its own list in its own order, the first up to its limit.
    std::vector<uint32_t> first;
    std::vector<uint32_t> second;
    for (uint32_t sector : cd_reads()) {
        (sector % 2 == 0 ? first : second).push_back(sector);
    }
    const std::vector<uint32_t> listed = spaced(100, 1000);
    EXPECT_EQ(first, std::vector<uint32_t>(listed.begin(), listed.begin() + 900));
    EXPECT_EQ(second, spaced(1001, 30));
    EXPECT_FALSE(automation().find_window(kLoaderClass));
}

TEST_F(Window, ClosingTheWindowEndsTheLoadAndKeepsWhatWasRead) {
    const std::vector<uint32_t> sectors = spaced(500, 80);
    write_seeklog("CLOSE.QVX", sectors);
    watch("manual 3 900 CLOSE.QVX", [&](const Sighting& s) {
        if (s.window != 0 && s.reads == 30) {
            PostMessage(s.window, WM_CLOSE, 0, 0);
        }
    });
    const std::vector<uint32_t> read(sectors.begin(), sectors.begin() + 30);
    EXPECT_EQ(cd_reads(), read);
    EXPECT_FALSE(automation().find_window(kLoaderClass));
    const Statistics before = driver_statistics();
    replay(read);
    EXPECT_EQ(driver_statistics().hits - before.hits, 30u);
    EXPECT_EQ(cd_reads(), read);
}

// With the drive's speed model on, reads take time on the virtual clock.
TEST_F(Window, BetweenPercentagesTheCountIsRedrawnEveryThirdOfASecond) {
    machine_->drives()[3].unit->set_timing(cdrom::Timing{600, 100});  // 4x, 100 ms seeks
    // 1% is 11.5 sectors: the percentage stays at 0 for the first 11.
    write_seeklog("TIMED.QVX", spaced(17, 1150));
    struct Look {
        DWORD ticks;
        size_t reads;
        int32_t shown;  // the loaded count the text shows; -1 for none
    };
    std::vector<Look> looks;
    watch("manual 3 5000 TIMED.QVX", [&](const Sighting& s) {
        if (s.window == 0 || s.reads >= 12) {
            return;
        }
        int32_t shown = -1;
        for (int32_t n = 0; n <= static_cast<int32_t>(s.reads) && shown < 0; ++n) {
            if (shows_text(s, progress_text(n, 1150))) {
                shown = n;
            }
        }
        looks.push_back({s.ticks, s.reads, shown});
    });
    ASSERT_EQ(looks.size(), 12u);
    // The loader noted the time just before its first pass.
    DWORD refreshed = looks.front().ticks;
    int32_t expected = 0;
    int refreshes = 0;
    for (const Look& look : looks) {
        if (look.ticks - refreshed >= 333) {
            refreshed = look.ticks;
            expected = static_cast<int32_t>(look.reads);
            ++refreshes;
        }
        EXPECT_EQ(look.shown, expected) << look.reads << " read at " << look.ticks << " ms";
    }
    EXPECT_GE(refreshes, 2);
    EXPECT_LT(refreshes, 11);  // not after every read
}

}  // namespace
}  // namespace loader_test
