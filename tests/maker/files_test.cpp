// The files Ovirec touches: the Seeklog rewritten in place or made anew,
// the boxes when a file cannot be had, and the acceleration file left as
// it was.

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/win16/windows.h"
#include "tests/maker/maker_fixture.h"

namespace maker_test {
namespace {

// Sets up a directory and, where needed, an earlier Seeklog or a disk fault, runs Ovirec, and then
// compares the files byte for byte or entry by entry. The directory yields sectors 100 to 139 and
// the earlier Seeklog holds sectors from 5000 up, so every entry in a result tells which of the
// two it came from. Files and faults must be in place before the start, and a box must be answered
// and the run ended before the next one begins.
class MakerFilesTest : public MakerTest {
  protected:
    // A Seeklog of `count` entries 5000, 5001, ... titled "earlier".
    void write_earlier_seeklog(const std::string& name, uint32_t count) {
        // The header is 34 bytes, two zeros and a title of 32 characters. Each sector follows as
        // three bytes, lowest first: 5000 is 0x1388 and becomes 88 13 00. A sector number must
        // therefore stay below 2^24.
        std::vector<uint8_t> bytes = {0, 0};
        const std::string title = "earlier" + std::string(25, ' ');
        bytes.insert(bytes.end(), title.begin(), title.end());
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t sector = 5000 + i;
            bytes.push_back(static_cast<uint8_t>(sector));
            bytes.push_back(static_cast<uint8_t>(sector >> 8));
            bytes.push_back(static_cast<uint8_t>(sector >> 16));
        }
        write_host(name, bytes);
    }

    // A directory of 40 tag-5 sectors 100 to 139.
    void write_forty() {
        std::vector<uint32_t> entries;
        for (uint32_t i = 0; i < 40; ++i) {
            entries.push_back(entry(5, 100 + i));
        }
        // The 40 counts the entries before markers are put in, and the command lines pass the same
        // number as their count.
        write_directory(kScanFile, 40, with_markers(entries));
    }

    // For boxes that are open soon after the start, before any scan has to run. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void expect_box(const std::string& tail, const std::string& text, const std::string& caption) {
        ASSERT_GE(start_ovirec(tail), 32u);
        const auto box = open_box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, caption);
        EXPECT_EQ(box->text, text);
        press_ok();
        EXPECT_TRUE(run_until_done());
    }
};

TEST_F(MakerFilesTest, AutomaticModeRewritesTheSeeklogInPlaceKeepingItsLength) {
    write_forty();
    write_earlier_seeklog("F0012345.KWZ", 100);
    make("auto autolog E:\\SCAN.QVX f0012345.KWZ 40 5");
    const Seeklog log = read_seeklog("F0012345.KWZ");
    // The run writes 34 + 40 * 3 = 154 bytes, but the file keeps its earlier 334: automatic mode
    // does not cut it to the new length.
    ASSERT_EQ(log.bytes.size(), 34u + 100 * 3);
    EXPECT_EQ(log.title, "autolog" + std::string(25, ' '));
    ASSERT_EQ(log.sectors.size(), 100u);
    for (uint32_t i = 0; i < 100; ++i) {
        // Entry 39 is the new 139, and entry 40 is still the earlier 5040.
        EXPECT_EQ(log.sectors[i], i < 40 ? 100 + i : 5000 + i) << i;
    }
}

TEST_F(MakerFilesTest, AutomaticModeMakesTheSeeklogWhenThereIsNone) {
    write_forty();
    make("auto autolog E:\\SCAN.QVX f0012345.KWZ 40 5");
    const Seeklog log = read_seeklog("F0012345.KWZ");
    EXPECT_EQ(log.bytes.size(), 34u + 40 * 3);
    EXPECT_EQ(log.sectors.front(), 100u);
}

TEST_F(MakerFilesTest, ManualModeEmptiesAnEarlierSeeklog) {
    write_forty();
    write_earlier_seeklog(kOutput, 100);
    make("manual Fresh E:\\SCAN.QVX OUT.QVX 40 5");
    const Seeklog log = read_seeklog();
    ASSERT_EQ(log.bytes.size(), 34u + 40 * 3);
    EXPECT_EQ(log.title, "Fresh" + std::string(27, ' '));
    // The last entry is 139 and not 5099, so nothing of the longer earlier list is left behind.
    EXPECT_EQ(log.sectors.back(), 139u);
}

TEST_F(MakerFilesTest, AMissingAccelerationFileIsReportedAndTheSeeklogLeftAlone) {
    write_earlier_seeklog(kOutput, 3);
    // Manual mode would empty this file if it were opened first, so equal bytes show that the
    // acceleration file is tried before the Seeklog is touched.
    const auto before = read_seeklog().bytes;
    for (const char* mode : {"manual", "auto"}) {
        SCOPED_TRACE(mode);
        expect_box(std::string(mode) + " T E:\\NONE.QVX OUT.QVX 40 5",
                   "Ovirec: could not access acceleration file!", "Ovirec Error");
        EXPECT_EQ(read_seeklog().bytes, before);
    }
    expect_box("manual T E:\\NONE.QVX NEW.QVX 40 5", "Ovirec: could not access acceleration file!",
               "Ovirec Error");
    EXPECT_FALSE(read_seeklog("NEW.QVX").exists);
}

TEST_F(MakerFilesTest, ASeeklogThatCannotBeCreatedIsReported) {
    write_forty();
    // The acceleration file is in order here, so the box can only concern the output: a directory
    // that is not there, another drive, and a name with a wildcard in it.
    for (const char* output : {"C:\\NODIR\\OUT.QVX", "D:\\OUT.QVX", "BAD*NAME.QVX"}) {
        for (const char* mode : {"manual", "auto"}) {
            SCOPED_TRACE(std::string(mode) + " " + output);
            expect_box(std::string(mode) + " T E:\\SCAN.QVX " + output + " 40 5",
                       "Ovirec: could not create file!", "Ovirec Error");
        }
    }
}

TEST_F(MakerFilesTest, ASeeklogThatCannotBeWrittenWholeIsDeletedAndReported) {
    write_forty();
    // Drives count from A: as 0, so 2 is C:, where the output goes when its name has no drive.
    dos::Drive& c = machine().drives()[2];
    // Each fault is set by a function, so that it takes effect just before its own run and not
    // while the table is built.
    const struct {
        const char* what;
        const char* tail;
        std::function<void()> set;
    } cases[] = {
        {"a full disk, manual", "manual T E:\\SCAN.QVX OUT.QVX 40 5",
         [&] { c.free_bytes = 0; }},
        {"a full disk, automatic", "auto autolog E:\\SCAN.QVX OUT.QVX 40 5",
         [&] { c.free_bytes = 0; }},
        {"a disk that fills up", "manual T E:\\SCAN.QVX OUT.QVX 40 5",
         [&] { c.faults.fill_after(50); }},
        {"a failing write", "manual T E:\\SCAN.QVX OUT.QVX 40 5",
         [&] { c.faults.fail(dos::FaultOp::write, 1); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        each.set();
        // The box comes once the scan has written what it found.
        ASSERT_GE(start_ovirec(each.tail), 32u);
        const auto box = run_until_box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->caption, "Ovirec Error");
        EXPECT_EQ(box->text, "Ovirec: could not write the whole Seeklog; the file was deleted.");
        press_ok();
        EXPECT_TRUE(run_until_done());
        // In automatic mode too the incomplete file goes, although that mode otherwise keeps what
        // it finds.
        EXPECT_FALSE(read_seeklog().exists);
        // A case sets either the free space or a fault, so both are cleared; a leftover would make
        // the next case, or the whole Seeklog made at the end, fail for the wrong reason.
        c.free_bytes.reset();
        c.faults.clear();
    }
    // With room again the same command makes the whole Seeklog.
    make("manual T E:\\SCAN.QVX OUT.QVX 40 5");
    EXPECT_EQ(read_seeklog().bytes.size(), 34u + 40 * 3);
}

TEST_F(MakerFilesTest, WithoutDosMemoryOvirecSaysSoAndEnds) {
    write_forty();
    std::vector<UINT> blocks;
    in_task([&] {
        // Take every block DOS has, then start Ovirec as Ovimon would.
        for (DWORD size = 0x10000; size >= 16; size /= 2) {
            while (const DWORD block = GlobalDosAlloc(size)) {
                // The low word of the result is the selector, which GlobalDosFree takes; the high
                // word is the real-mode segment.
                blocks.push_back(LOWORD(block));
            }
        }
        EXPECT_GE(WinExec("ovirec manual T E:\\SCAN.QVX OUT.QVX 40 5", SW_SHOW), 32u);
        // The blocks go back before the box is looked at, so the test relies on Ovirec having
        // asked for its memory by the time WinExec returns.
        for (const UINT selector : blocks) {
            GlobalDosFree(selector);
        }
    });
    ASSERT_FALSE(blocks.empty());
    const auto box = open_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->text, "Out of DOS memory.");
    press_ok();
    EXPECT_TRUE(run_until_done());
    EXPECT_FALSE(read_seeklog().exists);
}

TEST_F(MakerFilesTest, DisksAreResetBeforeAnyFileIsOpened) {
    write_forty();
    // For each DOS disk reset: whether the Seeklog was there yet.
    auto resets = std::make_shared<std::vector<bool>>();
    const auto output = host_path(kOutput);
    machine().interrupts().hook(0x21, [resets, output](machine::Registers& regs) {
        // Function 0Dh of interrupt 21h is the DOS disk reset.
        if (regs.ah() == 0x0D) {
            resets->push_back(std::filesystem::exists(output));
        }
        return false;
    });
    make("manual T E:\\SCAN.QVX OUT.QVX 40 5");
    // One element means exactly one reset, and false means that the Seeklog did not exist at that
    // moment. This works only because the test writes no earlier Seeklog.
    EXPECT_EQ(*resets, std::vector<bool>{false});
    EXPECT_EQ(read_seeklog().sectors.size(), 40u);
}

TEST_F(MakerFilesTest, TheAccelerationFileIsOnlyRead) {
    write_forty();
    const auto file = host_path(kScanFile);
    const auto size = std::filesystem::file_size(file);
    // The time is compared as well as the bytes, since writing the same bytes back would leave the
    // contents equal.
    const auto written = std::filesystem::last_write_time(file);
    std::vector<uint8_t> before;
    {
        std::ifstream in(file, std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    make("manual T E:\\SCAN.QVX OUT.QVX 40 5");
    EXPECT_EQ(std::filesystem::file_size(file), size);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(
        std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
        before);
}

}  // namespace
}  // namespace maker_test
