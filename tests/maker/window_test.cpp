// Ovirec's window as the user and Ovimon see it: found by its class while
// the maker runs and gone after, the teal bar and the count, the
// optimizing text, two makers at once, and closing it early.

#include <set>
#include <string>
#include <vector>

#include "platform/gdi/color.h"
#include "platform/win16/windows.h"
#include "tests/maker/maker_fixture.h"

namespace maker_test {
namespace {

constexpr gdi::Color kTeal{0, 128, 128};
constexpr gdi::Color kFace{192, 192, 192};
constexpr gdi::Color kBlack{0, 0, 0};

// The first pixel of the bar's middle row that is not teal: 10 + 380 p / 100
// - 1 for a bar drawn to p percent, where its black edge is.
int bar_end(const gdi::Surface& client) {
    int x = 11;
    while (x < client.width() && client.color_at(x, 20) == kTeal) {
        ++x;
    }
    return x;
}

int bar_end_of(int percent) {
    return 10 + 380 * percent / 100 - 1;
}

class MakerWindowTest : public MakerTest {
  protected:
    // `groups` full groups of 127 tag-5 entries, sectors from 1000.
    std::vector<uint32_t> write_groups(uint32_t groups) {
        std::vector<uint32_t> entries;
        for (uint32_t i = 0; i < groups * 127; ++i) {
            entries.push_back(entry(5, 1000 + i));
        }
        write_directory(kScanFile, groups * 127, with_markers(entries));
        std::vector<uint32_t> sectors;
        for (uint32_t i = 0; i < groups * 127; ++i) {
            sectors.push_back(1000 + i);
        }
        return sectors;
    }

    // A stand-in Windows driver with a directory of `entries` tag-5
    // sectors from 1000, markers included.
    std::vector<uint32_t> install_groups(uint32_t entries) {
        std::vector<uint32_t> list;
        for (uint32_t i = 0; i < entries; ++i) {
            list.push_back(entry(5, 1000 + i));
        }
        directory_ = with_markers(list);
        driver_.functions[0x0B] = [this](VXDREGS& regs) {
            const uint32_t k = regs.ebx;
            if (k >= directory_.size()) {
                regs.eax = 0xFFFF;
                return;
            }
            DWORD* out[] = {&regs.ebx, &regs.ecx, &regs.edx, &regs.esi, &regs.edi};
            for (uint32_t i = 0; i < 5; ++i) {
                *out[i] = k + i < directory_.size() ? directory_[k + i] : 0;
            }
        };
        install(driver_);
        std::vector<uint32_t> sectors;
        for (uint32_t i = 0; i < entries; ++i) {
            sectors.push_back(1000 + i);
        }
        return sectors;
    }

    // Adds files to C:, so that the optimizing pass has turns to give.
    void add_files(int count) {
        for (int i = 0; i < count; ++i) {
            write_host("C:\\FILE" + std::to_string(i) + ".TXT", std::vector<uint8_t>(100, 'x'));
        }
    }

    FakeWindowsDriver driver_;
    std::vector<uint32_t> directory_;
};

TEST_F(MakerWindowTest, TheOptimizingPassReadsCUntilItHasReadTheMemorysSize) {
    LinkSetup setup;
    setup.settings["memory_mb"] = "1";  // a budget of 1 MiB
    boot_maker(setup);
    write_directory(kScanFile, 1, {1, entry(5, 8)});
    // In listing order: an acceleration file's name (left alone), half the
    // budget, a subdirectory with a quarter, more than the rest, and files
    // that are never reached.
    std::filesystem::create_directory(c_drive() / "B");
    write_host("C:\\0VIRA10.BIN", std::vector<uint8_t>(524288, 1));
    write_host("C:\\A1.DAT", std::vector<uint8_t>(524288, 2));
    write_host("C:\\B\\A2.DAT", std::vector<uint8_t>(262144, 3));
    write_host("C:\\Z.DAT", std::vector<uint8_t>(1000000, 4));
    for (int i = 0; i < 3; ++i) {
        write_host("C:\\ZZ" + std::to_string(i) + ".DAT", std::vector<uint8_t>(10, 5));
    }
    const Watch seen = watch({"ovirec manual T E:\\SCAN.QVX OUT.QVX 1 5"});
    EXPECT_EQ(read_seeklog().sectors, std::vector<uint32_t>{8});
    ASSERT_FALSE(seen.sightings.empty());
    const gdi::Surface& first = seen.sightings.front().client;
    const TextPicture optimizing =
        draw_text_picture("Optimizing Acceleration File...", first.width(), first.height());
    // The watcher has a turn as each file comes up and sees the bar of the
    // file before; the full bar after Z.DAT would show only if another file
    // came up after it.
    std::vector<int> bars;
    for (const Sighting& sighting : seen.sightings) {
        if (shows(sighting, optimizing) &&
            (bars.empty() || bars.back() != bar_end(sighting.client))) {
            bars.push_back(bar_end(sighting.client));
        }
    }
    EXPECT_EQ(bars, (std::vector<int>{bar_end_of(50), bar_end_of(75)}));
}

TEST_F(MakerWindowTest, TheCountIsRedrawnWhenA333MillisecondsHavePassed) {
    // The stand-in lets 400 ms pass at each of its calls: the text follows
    // the count between the steps of the percentage, every five dwords.
    install_groups(2000);
    const auto answer = driver_.functions[0x0B];
    driver_.functions[0x0B] = [this, answer](VXDREGS& regs) {
        machine().clock().pass_ms(400);
        answer(regs);
    };
    const Watch seen = watch({"ovirec manual T C:\\cvira10.KWZ OUT.QVX 2000 5"});
    EXPECT_EQ(read_seeklog().sectors.size(), 2000u);
    EXPECT_TRUE(find_text(seen.sightings, "Examined 5 of 2000 sectors (0% done)."));
    EXPECT_TRUE(find_text(seen.sightings, "Examined 1008 of 2000 sectors (50% done)."));
}

TEST_F(MakerWindowTest, TheWindowIsFoundWhileOvirecRunsAndShowsTheBarAndTheCount) {
    const auto sectors = write_groups(1);
    const Watch seen = watch({"ovirec manual Shown E:\\SCAN.QVX OUT.QVX 127 5"});
    ASSERT_EQ(seen.exec_results.size(), 1u);
    EXPECT_GE(seen.exec_results[0], 32u);
    EXPECT_TRUE(seen.found_while_running);
    EXPECT_FALSE(seen.found_after);
    EXPECT_EQ(seen.most_windows, 1u);
    ASSERT_FALSE(seen.sightings.empty());
    EXPECT_EQ(seen.sightings.front().title, "Seeklog Maker");
    EXPECT_FALSE(seen.sightings.front().iconic);
    EXPECT_EQ(read_seeklog().sectors, sectors);

    // Before the scan, the optimizing pass over C:.
    const auto optimizing = find_text(seen.sightings, "Optimizing Acceleration File...");
    const auto half = find_text(seen.sightings, "Examined 63 of 127 sectors (49% done).");
    const auto done = find_text(seen.sightings, "Examined 127 of 127 sectors (100% done).");
    ASSERT_TRUE(optimizing);
    ASSERT_TRUE(half);
    ASSERT_TRUE(done);
    EXPECT_LT(*optimizing, *half);
    EXPECT_LT(*half, *done);

    // Half way: the bar framed in black, teal to 10 + 380 * 49 / 100.
    const gdi::Surface& middle = seen.sightings[*half].client;
    EXPECT_EQ(middle.color_at(10, 20), kBlack);
    EXPECT_EQ(middle.color_at(389, 20), kBlack);
    EXPECT_EQ(middle.color_at(200, 10), kBlack);
    EXPECT_EQ(middle.color_at(11, 20), kTeal);
    EXPECT_EQ(middle.color_at(194, 15), kTeal);
    EXPECT_EQ(middle.color_at(195, 15), kBlack);
    EXPECT_EQ(middle.color_at(197, 15), kFace);
    EXPECT_EQ(middle.color_at(388, 25), kFace);
    // At the end the bar is full.
    const gdi::Surface& full = seen.sightings[*done].client;
    for (const int x : {11, 100, 250, 388}) {
        EXPECT_EQ(full.color_at(x, 20), kTeal) << x;
    }
    EXPECT_EQ(full.color_at(389, 20), kBlack);
    EXPECT_EQ(full.color_at(5, 20), kFace);
}

TEST_F(MakerWindowTest, ThroughTheDriverThereIsNoOptimizingPass) {
    const auto sectors = install_groups(127);
    const Watch seen = watch({"ovirec manual Shown C:\\cvira10.KWZ OUT.QVX 127 5"});
    EXPECT_EQ(read_seeklog().sectors, sectors);
    EXPECT_FALSE(find_text(seen.sightings, "Optimizing Acceleration File..."));
    EXPECT_TRUE(find_text(seen.sightings, "Examined 127 of 127 sectors (100% done)."));
}

TEST_F(MakerWindowTest, TheCountJumpsToTheEndWhenTheDirectoryEndsEarly) {
    // A zero after 3 of 10 entries ends the scan: the end counts as one.
    write_directory(kScanFile, 10, {1, entry(5, 1), entry(5, 2), entry(5, 3), 0, entry(5, 4)});
    const Watch seen = watch({"ovirec manual T E:\\SCAN.QVX OUT.QVX 10 5"});
    EXPECT_EQ(read_seeklog().sectors, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(find_text(seen.sightings, "Examined 11 of 10 sectors (110% done)."));
}

TEST_F(MakerWindowTest, AnEmptyDirectoryIsShownAsDone) {
    // Read from the file, so that the optimizing pass gives the watcher
    // turns while the first picture is up.
    write_directory(kScanFile, 0, {});
    const Watch seen = watch({"ovirec manual T E:\\SCAN.QVX OUT.QVX 0 5"});
    EXPECT_TRUE(find_text(seen.sightings, "Examined 0 of 0 sectors (100% done)."));
    EXPECT_EQ(read_seeklog().bytes.size(), 34u);
}

TEST_F(MakerWindowTest, AutomaticModeShowsTheWindowMinimized) {
    write_groups(1);
    const Watch seen = watch({"ovirec auto autolog E:\\SCAN.QVX 1234abcd.KWZ 127 5"});
    ASSERT_FALSE(seen.sightings.empty());
    EXPECT_EQ(seen.sightings.front().title, "Automatic Seeklog Maker");
    EXPECT_TRUE(seen.sightings.front().iconic);
    // What the desktop shows for it: the program's own icon.
    EXPECT_NE(seen.sightings.front().class_icon, 0);
    EXPECT_TRUE(seen.found_while_running);
    EXPECT_EQ(read_seeklog("1234ABCD.KWZ").sectors.size(), 127u);
}

TEST_F(MakerWindowTest, ASecondOvirecRunsItsOwnWindowBesideTheFirst) {
    // The first maker reads a directory through the stand-in driver that
    // never ends, so that it still runs however long the second takes to
    // come up; it is closed once both windows are there. The second reads
    // the other disc's sectors from the file.
    std::vector<uint32_t> sixes;
    std::vector<uint32_t> entries;
    for (uint32_t i = 0; i < 3 * 127; ++i) {
        entries.push_back(i % 2 == 0 ? entry(6, 2000 + i) : kEmpty);
        if (i % 2 == 0) {
            sixes.push_back(2000 + i);
        }
    }
    write_directory(kScanFile, 3 * 127, with_markers(entries));
    driver_.functions[0x0B] = [](VXDREGS& regs) {
        const uint32_t k = regs.ebx;
        DWORD* out[] = {&regs.ebx, &regs.ecx, &regs.edx, &regs.esi, &regs.edi};
        for (uint32_t i = 0; i < 5; ++i) {
            *out[i] = (k + i) % 128 == 0 ? (k + i) / 128 + 1 : entry(5, k + i);
        }
        regs.eax = 0;
    };
    install(driver_);
    Watch setup;
    setup.commands = {"ovirec manual First C:\\cvira10.KWZ FIRST.QVX 2000000000 5"};
    setup.exec_at_first_turn = "ovirec manual Second E:\\SCAN.QVX SECOND.QVX 381 6";
    setup.close_first_beside_second = true;
    const Watch seen = watch(setup);
    ASSERT_EQ(seen.exec_results.size(), 2u);
    EXPECT_GE(seen.exec_results[1], 32u);
    EXPECT_EQ(seen.most_windows, 2u);
    EXPECT_FALSE(seen.found_after);
    std::set<HWND> windows;
    for (const Sighting& sighting : seen.sightings) {
        windows.insert(sighting.window);
        EXPECT_EQ(sighting.title, "Seeklog Maker");
    }
    EXPECT_EQ(windows.size(), 2u);
    // The first kept what it had when it was closed, in directory order.
    const Seeklog first = read_seeklog("FIRST.QVX");
    ASSERT_FALSE(first.sectors.empty());
    for (size_t i = 0; i < first.sectors.size(); ++i) {
        ASSERT_EQ(first.sectors[i], i + 1 + i / 127) << i;
    }
    EXPECT_EQ(read_seeklog("SECOND.QVX").sectors, sixes);
    EXPECT_EQ(read_seeklog("SECOND.QVX").title, "Second" + std::string(26, ' '));
    // A maker started after both have gone registers the class anew.
    make("manual Third E:\\SCAN.QVX THIRD.QVX 381 6");
    EXPECT_EQ(read_seeklog("THIRD.QVX").sectors, sixes);
}

TEST_F(MakerWindowTest, ClosingTheWindowDuringTheOptimizingPassLeavesTheHeaderOnly) {
    add_files(6);
    write_groups(2);
    const Watch seen = watch({"ovirec manual Closed E:\\SCAN.QVX OUT.QVX 254 5"}, 0);
    EXPECT_FALSE(seen.found_after);
    const Seeklog log = read_seeklog();
    ASSERT_TRUE(log.exists);
    EXPECT_EQ(log.title, "Closed" + std::string(26, ' '));
    EXPECT_TRUE(log.sectors.empty());
}

TEST_F(MakerWindowTest, ClosingTheWindowDuringTheScanKeepsWhatWasWritten) {
    const auto sectors = install_groups(4 * 127);
    const Watch seen = watch({"ovirec manual Closed C:\\cvira10.KWZ OUT.QVX 508 5"}, 100);
    EXPECT_FALSE(seen.found_after);
    const Seeklog log = read_seeklog();
    ASSERT_FALSE(log.sectors.empty());
    ASSERT_LT(log.sectors.size(), sectors.size());
    EXPECT_EQ(log.sectors,
              std::vector<uint32_t>(sectors.begin(),
                                    sectors.begin() + static_cast<long>(log.sectors.size())));
}

}  // namespace
}  // namespace maker_test
