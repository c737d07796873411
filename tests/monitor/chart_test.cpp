// The hit-rate chart as it shows in the window: each tick's column of hits
// (green) under misses (red), the scale of the busiest interval, the
// legend, and what resizing, late ticks and counter resets do to it.

#include <optional>

#include "dostool/dostool.h"
#include "platform/session/window_manager.h"
#include "tests/monitor/monitor_fixture.h"
#include "tests/support/case_names.h"

namespace monitor_test {
namespace {

constexpr int kChartHeight = 60;  // at creation

// A column as the chart draws it: a 2-pixel line on the left two pixels of
// the strip, green from the base up for the hits, red on top of it up to
// the accesses, each reaching base - (height - 6) x value / scale.
Picture expected_column(int32_t hits, int32_t accesses, int32_t scale, int height = kChartHeight) {
    const int base = height - 3;
    const auto top = [&](int32_t value) { return base - (height - 6) * value / scale; };
    Picture p;
    p.width = 3;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(3 * height), kFace);
    const auto paint = [&](int from, int to, gdi::Color c) {
        for (int y = std::max(0, to); y <= std::min(height - 1, from); ++y) {
            p.pixels[y * 3] = c;
            p.pixels[y * 3 + 1] = c;
        }
    };
    int current = base;
    if (hits != 0) {
        paint(base, top(hits), kGreen);
        current = top(hits);
    }
    if (accesses > hits) {
        paint(current, top(accesses), kRed);
    }
    return p;
}

Picture empty_column(int height = kChartHeight) {
    return expected_column(0, 0, 1, height);
}

class ChartTest : public MonitorTest {
  protected:
    void click_frame_button(session::HitArea area) {
        const auto window = main_window();
        ASSERT_TRUE(window);
        std::optional<gdi::Rect> part;
        {
            session::BatonGuard guard(session_->baton());
            part = session_->window_manager().part_rect(window->handle, area);
        }
        ASSERT_TRUE(part);
        ASSERT_TRUE(
            automation_->click({(part->left + part->right) / 2, (part->top + part->bottom) / 2}));
        settle();
    }

    [[nodiscard]] Picture percentage() { return client(percentage_rect()); }
    [[nodiscard]] Picture percentage_text(const std::string& text) {
        const RECT r = percentage_rect();
        return legend_text(text, r.right - r.left, r.bottom - r.top);
    }
    [[nodiscard]] int chart_height() {
        const RECT r = chart_rect();
        return r.bottom - r.top;
    }
};

// No disc in D:, so that not even the first tick's look for a new disc
// reads anything.
TEST_F(ChartTest, WithoutActivityEmptyColumnsScrollInUnderTheLegend) {
    MonitorSetup setup;
    setup.discs = {{'D', 0}};
    boot(setup);
    start();
    for (int i = 0; i < 4; ++i) {
        tick();
    }
    const RECT chart = chart_rect();
    const Picture picture = client(chart);
    EXPECT_EQ(picture.count(kFace), picture.width * picture.height) << "nothing drawn";
    // The base line under the chart, in the default pen.
    const Picture base =
        client(RECT{chart.left, chart.bottom, chart.right, static_cast<int16_t>(chart.bottom + 1)});
    EXPECT_EQ(base.count(kBlack), base.width);
    // No access yet, so no percentage.
    const Picture p = percentage();
    EXPECT_EQ(p.count(kFace), p.width * p.height);

    const Layout l = layout();
    const auto top = static_cast<int16_t>(chart.bottom + 1);
    const auto bottom = static_cast<int16_t>(top + l.line_height);
    const RECT misses{l.horizontal_margin, top,
                      static_cast<int16_t>(l.horizontal_margin + l.misses_width), bottom};
    const auto hits_left = static_cast<int16_t>(2 * l.horizontal_margin + l.misses_width);
    const RECT hits{hits_left, top, static_cast<int16_t>(hits_left + l.hits_width), bottom};
    EXPECT_EQ(client(misses), legend_text("Red=Misses", l.misses_width, l.line_height));
    EXPECT_EQ(client(hits), legend_text("Green=Hits", l.hits_width, l.line_height));
}

struct Interval {
    const char* name;
    int hits;
    int misses;
};

class ColumnTest : public ChartTest, public ::testing::WithParamInterface<Interval> {};

// One warm-up miss in the interval before, so that hits can be read; the
// interval under test is then the busiest and sets the scale. Ovimon's own
// looks for a new disc read D:'s sector 16, which the driver holds since it
// saw the disc: a hit at creation and one at the first tick.
TEST_P(ColumnTest, HitsStandGreenUnderTheRedMisses) {
    const Interval& c = GetParam();
    start();
    misses(1);
    tick();
    hits(c.hits);
    misses(c.misses);
    tick();
    const int accesses = c.hits + c.misses;
    EXPECT_EQ(column(0), expected_column(c.hits, accesses, accesses));
    EXPECT_EQ(column(1), expected_column(1, 2, accesses)) << "the warm-up miss, redrawn";
    EXPECT_EQ(column(2), expected_column(1, 1, accesses)) << "the look at creation";
}

INSTANTIATE_TEST_SUITE_P(Columns, ColumnTest,
                         ::testing::Values(Interval{"misses_only", 0, 5},
                                           Interval{"hits_only", 5, 0}, Interval{"both", 2, 3},
                                           Interval{"many", 17, 23}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Two of the hits are Ovimon's first two looks at D:'s sector 16.
TEST_F(ChartTest, SevenHitsOfNineShowAs77PerCentTruncated) {
    start();
    misses(2);
    hits(5);
    tick();
    EXPECT_EQ(percentage(), percentage_text("Hits: 77%"));
    EXPECT_NE(percentage(), percentage_text("Hits: 78%"));
}

struct AfterResize {
    int accesses;
    bool redrawn;
};

class ResizeTest : public ChartTest, public ::testing::WithParamInterface<AfterResize> {};

// Maximising clears the picture and sets the scale back to 20; the history
// stays. Intervals of exactly 20 need no new scale, so the columns from
// before stay blank; any other busiest interval redraws them.
TEST_P(ResizeTest, TheOldColumnsComeBackOnlyWithANewScale) {
    start();
    tick();  // the looks for a new disc, one access each, lie before
    for (int i = 0; i < 3; ++i) {
        misses(10);
        tick();
    }
    EXPECT_EQ(column(2), expected_column(0, 10, 10));
    click_frame_button(session::HitArea::maximize);
    const auto window = main_window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->client.right - window->client.left, 800);
    EXPECT_EQ(client(chart_rect()).count(kFace),
              (chart_rect().right - chart_rect().left) * chart_height())
        << "the picture is cleared";

    const int n = GetParam().accesses;
    for (int i = 0; i < 2; ++i) {
        misses(n);
        tick();
    }
    const int height = chart_height();
    const int scale = GetParam().redrawn ? n : 20;
    EXPECT_EQ(column(0), expected_column(0, n, scale, height));
    EXPECT_EQ(column(1), expected_column(0, n, scale, height));
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(column(i),
                  GetParam().redrawn ? expected_column(0, 10, scale, height) : empty_column(height))
            << "column " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Accesses, ResizeTest,
                         ::testing::Values(AfterResize{20, false}, AfterResize{10, true}),
                         ovira::test::named([](const AfterResize& c) {
                             return std::to_string(c.accesses) +
                                    (c.redrawn ? "AccessesRedrawn" : "Accesses");
                         }));

// Restored from maximised after more ticks than the normal chart holds, the
// chart keeps only the newest intervals it has columns for: a new scale
// redraws every one of them from the history, and none from beyond it.
TEST_F(ChartTest, ARestoreAfterALongMaximisedRunKeepsTheNewestColumns) {
    start();
    const int normal_width = chart_rect().right - chart_rect().left;
    const int normal_columns = normal_width / 3;
    click_frame_button(session::HitArea::maximize);
    const int ticks = normal_columns + 20;
    for (int i = 0; i < ticks; ++i) {
        misses(i < 20 ? 4 : 2);  // the busiest intervals fall out of the normal chart
        tick();
    }
    click_frame_button(session::HitArea::maximize);  // now the restore button
    ASSERT_EQ(chart_rect().right - chart_rect().left, normal_width);
    misses(1);
    tick();  // the busiest interval is now 2: every column is drawn again
    EXPECT_EQ(column(0), expected_column(0, 1, 2));
    // The valid samples are the columns' count: one interval fewer.
    for (int i = 1; i < normal_columns - 1; ++i) {
        EXPECT_EQ(column(i), expected_column(0, 2, 2)) << "column " << i;
    }
}

// The tick comes 7.5 s after the last: two periods, each with half of the
// 11 misses; the remaining one comes with the next tick. Before them lies
// the first tick's look for a new disc, a hit of D:'s sector 16.
TEST_F(ChartTest, ALateTickAgesTheHistoryByEveryPeriod) {
    start();
    tick();
    misses(11);
    stall(6000);
    EXPECT_EQ(column(0), expected_column(0, 5, 5));
    EXPECT_EQ(column(1), expected_column(0, 5, 5));
    EXPECT_EQ(column(2), expected_column(1, 1, 5));
    tick();
    EXPECT_EQ(column(0), expected_column(0, 1, 5)) << "the remainder";
    EXPECT_EQ(column(1), expected_column(0, 5, 5));
    EXPECT_EQ(column(2), expected_column(0, 5, 5));
    EXPECT_EQ(column(3), expected_column(1, 1, 5));
}

// More than a day without a tick: the whole history is older than the
// chart, so no column from before it comes back, and counting goes on.
TEST_F(ChartTest, AGapOfMoreThanADayAgesEverythingOut) {
    start();
    tick();  // the looks for a new disc, two hits of D:'s sector 16
    misses(5);
    tick();
    misses(4);
    tick();
    EXPECT_EQ(column(1), expected_column(0, 5, 5));
    misses(9);
    stall(30u * 3600 * 1000);
    misses(3);
    tick();
    EXPECT_EQ(column(0), expected_column(0, 12, 12)) << "what the gap's periods left over";
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(column(i), empty_column()) << "column " << i;
    }
    hits(3);
    misses(1);
    tick();
    EXPECT_EQ(column(0), expected_column(3, 4, 12));
    EXPECT_EQ(percentage(), percentage_text("Hits: 18%"));  // 5 of 27
}

// Ovimon's first two looks for a new disc read D:'s sector 16, a hit at
// creation and one at the first tick.
TEST_F(ChartTest, AfterACounterResetThePercentageFollowsTheNewCounts) {
    misses(2);
    hits(6);
    start();
    EXPECT_EQ(percentage(), percentage_text("Hits: 77%"));
    {
        session::BatonGuard guard(session_->baton());
        const auto reset = testing_support::run_dos(*machine_, dostool_main, "ovimon", {"RESET"});
        EXPECT_EQ(reset.exit_code, 0) << reset.output;
    }
    misses(1);
    tick();
    EXPECT_EQ(percentage(), percentage_text("Hits: 50%"));
    EXPECT_EQ(column(0).count(kRed), 0) << "the interval that went back draws no misses";
    misses(2);
    tick();
    EXPECT_EQ(column(0), expected_column(0, 2, 2)) << "the reset interval is not the busiest";
    EXPECT_EQ(percentage(), percentage_text("Hits: 25%"));
}

// A minimised window has no room for a column: nothing is sampled until it
// is restored, and the chart starts again from the counts of that moment.
TEST_F(ChartTest, AMinimisedWindowChartsNothingAndStartsAgainWhenRestored) {
    start();
    misses(4);
    tick();
    click_frame_button(session::HitArea::minimize);
    ASSERT_TRUE(main_window());
    EXPECT_TRUE(main_window()->minimized);
    for (int i = 0; i < 3; ++i) {
        misses(10);
        tick();
    }
    const auto icon = main_window();
    ASSERT_TRUE(icon);
    ASSERT_TRUE(automation_->click(
        {(icon->rect.left + icon->rect.right) / 2, (icon->rect.top + icon->rect.bottom) / 2}));
    settle();
    ASSERT_FALSE(main_window()->minimized);
    EXPECT_EQ(client(chart_rect()).count(kFace),
              (chart_rect().right - chart_rect().left) * chart_height());
    hits(3);
    tick();
    EXPECT_EQ(column(0), expected_column(3, 3, 20)) << "only what came after the restore";
    EXPECT_EQ(client(chart_rect()).count(kRed), 0);
    // 5 of 39, with the two looks at D:'s sector 16 for a new disc.
    EXPECT_EQ(percentage(), percentage_text("Hits: 12%"));
}

struct BigCounts {
    uint32_t hits;
    uint32_t misses;
    const char* text;
};

class BigCountTest : public ChartTest, public ::testing::WithParamInterface<BigCounts> {};

// Counts past 21,474,836 hits overflow hits x 100 in 32 bits.
TEST_P(BigCountTest, ThePercentageHoldsForAnyCount) {
    MonitorSetup setup;
    setup.config_sys = "FILES=40\r\n";
    boot(setup);
    StandInDriver driver;
    driver.accelerate(1u << 3);
    driver.answer_statistics(GetParam().hits, GetParam().misses);
    install(driver);
    start();
    ASSERT_TRUE(main_window());
    EXPECT_EQ(percentage(), percentage_text(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Counts, BigCountTest,
                         ::testing::Values(BigCounts{7, 2, "Hits: 77%"},
                                           BigCounts{30'000'000, 10'000'000, "Hits: 75%"},
                                           BigCounts{4'000'000'000u, 100'000'000, "Hits: 97%"},
                                           BigCounts{0, 3'000'000'000u, "Hits: 0%"},
                                           BigCounts{2'000'000'000u, 0, "Hits: 100%"}),
                         ovira::test::named([](const BigCounts& c) {
                             return std::to_string(c.hits) + "Hits" + std::to_string(c.misses) +
                                    "Misses";
                         }));

}  // namespace
}  // namespace monitor_test
