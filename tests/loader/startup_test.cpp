// What the loader refuses before it shows its window, and the count it
// takes from the Seeklog's size and the load limit.

#include "platform/win16/gdi.h"
#include "platform/win16/message_box.h"
#include "tests/loader/loader_fixture.h"

namespace loader_test {
namespace {

class Startup : public LoaderTest {};

TEST_F(Startup, ImproperInvocationsAreRefusedWithABoxAndReadNothing) {
    write_seeklog("1A2B.QVX", {200, 201, 202});
    const std::string long_path(300, 'x');
    const char* lines[] = {
        "",              // no fields
        "manual",        // one
        "manual 3 900",  // three
        "manual three 900 1A2B.QVX",
        "manual 0 900 1A2B.QVX",  // drive 0
        "auto 0 900 1A2B.QVX",    // refused with a box in automatic mode too
        "manual 3 900 MISSING.QVX",
        "manual 3 900 NODIR\\1A2B.QVX",
    };
    std::vector<std::string> all(std::begin(lines), std::end(lines));
    all.push_back("manual 3 900 " + long_path);
    for (const std::string& line : all) {
        start_loader(line);
        ASSERT_TRUE(win16::wait_message_box(session(), 10'000)) << line;
        const auto box = message_box();
        ASSERT_TRUE(box) << line;
        EXPECT_EQ(box->caption, "Ovipre Error") << line;
        EXPECT_EQ(box->text, "Ovipre: internal error: improper invocation") << line;
        EXPECT_FALSE(automation().find_window(kLoaderClass)) << line;
        press_ok();
        EXPECT_TRUE(run_to_end()) << line;
        EXPECT_TRUE(cd_reads().empty()) << line;
    }
    // Nothing was left behind that stops a proper start.
    load("manual 3 900 1A2B.QVX");
    EXPECT_EQ(cd_reads(), (std::vector<uint32_t>{200, 201, 202}));
}

TEST_F(Startup, WithoutDosMemoryTheLoaderSaysSoAndEnds) {
    write_seeklog("1A2B.QVX", {200, 201});
    // Leave less than the 2,048 bytes of the sector buffer.
    auto& memory = machine_->dos_memory();
    std::vector<uint16_t> taken;
    while (memory.largest_free() >= 2048 / 16) {
        const auto segment = memory.allocate(memory.largest_free() - 100);
        ASSERT_TRUE(segment);
        taken.push_back(*segment);
    }
    start_loader("manual 3 900 1A2B.QVX");
    ASSERT_TRUE(win16::wait_message_box(session(), 10'000));
    const auto box = message_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->text, "Out of DOS memory.");
    EXPECT_FALSE(automation().find_window(kLoaderClass));
    press_ok();
    EXPECT_TRUE(run_to_end());
    EXPECT_TRUE(cd_reads().empty());
    for (uint16_t segment : taken) {
        memory.free(segment);
    }
    load("manual 3 900 1A2B.QVX");
    EXPECT_EQ(cd_reads(), (std::vector<uint32_t>{200, 201}));
}

TEST_F(Startup, ALongModeWordIsManualMode) {
    write_seeklog("1A2B.QVX", {200});
    std::optional<Sighting> seen;
    watch(std::string(300, 'A') + " 3 900 1A2B.QVX", [&](const Sighting& s) {
        if (s.window != 0 && !seen) {
            seen = s;
        }
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->caption, "Seeklog Loader");
    EXPECT_EQ(cd_reads(), (std::vector<uint32_t>{200}));
}

// The count shows as the total of the progress text at the start.
class StartCount : public LoaderTest {
  protected:
    // Starts the loader and returns the text its window showed first, as
    // pixels compared with the text drawn for `expected`.
    void expect_first_text(const std::string& args, int32_t count) {
        capture_when_ = [](const Sighting& s) { return s.window != 0; };
        expected_text_of_ = [count](const Sighting&) { return progress_text(0, count); };
        watch(args, [](const Sighting&) {});
        ASSERT_TRUE(captured_ && expected_text_ && captured_at_);
        EXPECT_EQ(captured_at_->reads, 0u);
        EXPECT_EQ(text_differences(), 0);
        EXPECT_GT(dark_text_pixels(), 50);
        // The bar is empty: framed in black, the button face inside.
        const auto face = gdi::Color::from_colorref(GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(client_pixel(10, 20), gdi::kBlack);
        EXPECT_EQ(client_pixel(200, 10), gdi::kBlack);
        EXPECT_EQ(client_pixel(389, 29), gdi::kBlack);
        EXPECT_EQ(client_pixel(11, 20), face);
        EXPECT_EQ(client_pixel(200, 20), face);
        const auto window = automation().find_window(kLoaderClass);
        EXPECT_FALSE(window) << "still there after the end";
    }
};

TEST_F(StartCount, EmptySeeklogLoadsNothingAndEnds) {
    write_c_file("EMPTY.QVX", seeklog_bytes({}));
    expect_first_text("manual 3 900 EMPTY.QVX", 1);
    EXPECT_TRUE(cd_reads().empty());
}

TEST_F(StartCount, AFileTooShortForItsHeaderShowsTheLimitAsTheTotal) {
    write_c_file("SHORT.QVX", std::vector<uint8_t>(20, 0x20));
    expect_first_text("manual 3 700 SHORT.QVX", 700);
    EXPECT_TRUE(cd_reads().empty());
}

TEST_F(StartCount, ANegativeLimitDoesNotReduceTheCount) {
    std::vector<uint32_t> sectors;
    for (uint32_t i = 0; i < 50; ++i) {
        sectors.push_back(300 + 2 * i);
    }
    write_seeklog("NEG.QVX", sectors);
    expect_first_text("manual 3 -5 NEG.QVX", 50);
    EXPECT_EQ(cd_reads(), sectors);
}

}  // namespace
}  // namespace loader_test
