// The Windows driver 0x35B7 of vira95.386: where its entry point exists,
// what each function answers on the cache that the DOS device shows, and
// what the cache_offers setting leaves of either side.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "dostool/dostool.h"
#include "platform/cachedriver/acceleration_file.h"
#include "tests/platform/cachedriver/windows_pc.h"
#include "tests/support/test_program.h"

namespace cachedriver_test {
namespace {

constexpr uint32_t kNoAnswer = 0xFFFF;
// Bit n stands for the drive letter n places after A, so D and E are bits 3 and 4, 0x18 together.
constexpr uint32_t kDrivesDE = 1u << 3 | 1u << 4;
// Compared with the tool's whole output, so the newline belongs to it.
constexpr char kNoDriver[] = "NULL: Can't find Device Driver\n";

// Entry point, the DOS device and the caching, by CONFIG.SYS line and the
// cache_offers setting.
struct OffersCase {
    const char* name;
    const char* line;
    const char* offers;  // null: not set
    bool entry_point;
    bool dos_device;
    const char* message;  // a boot message said, or null
};

class Offers : public ::testing::TestWithParam<OffersCase> {};

// Probes both sides of one machine, the entry point through a task and the DOS device through a
// tool and the chain, then reads a range twice to show that caching does not depend on what is
// offered.
TEST_P(Offers, SettingChoosesTheSidesWhileReadsStayCached) {
    const OffersCase& c = GetParam();
    WindowsPcSetup setup;
    setup.config_sys = c.line;
    if (c.offers != nullptr) {
        setup.settings["cache_offers"] = c.offers;
    }
    WindowsPc pc(setup);

    // Function 8 serves as the probe. The result is empty when the task finds no entry point,
    // which is what the DOS-only rows expect.
    const auto answered = pc.calls({{8, 0, 0, 0, 0, 0}});
    EXPECT_EQ(answered.has_value(), c.entry_point);
    if (answered) {
        EXPECT_EQ(answered->front().edx, kDrivesDE);
    }

    const auto tool = testing_support::run_dos(pc.machine(), dostool_main, "OVIMON", {});
    // Comparing two conditions checks both directions: exit code 255 must appear without the DOS
    // device and must not appear with it.
    EXPECT_EQ(tool.exit_code == 255, !c.dos_device) << tool.output;
    EXPECT_EQ(tool.output == kNoDriver, !c.dos_device) << tool.output;
    EXPECT_EQ(pc.beef_on_chain(), c.dos_device);

    ASSERT_TRUE(pc.read('D', 20, 4));
    const uint64_t before = pc.cd_sectors('D');
    ASSERT_TRUE(pc.read('D', 20, 4));
    // The second read of the same four sectors must be a hit: the drive's own sector count stands
    // still while the hit counter reaches 1.
    EXPECT_EQ(pc.cd_sectors('D'), before);
    EXPECT_EQ(pc.cache().counters().hits, 1u);

    if (c.message != nullptr) {
        EXPECT_TRUE(pc.has_message(c.message)) << c.message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CacheOffers, Offers,
    ::testing::Values(
        OffersCase{"Vira95ByDefault", kVira95Line, nullptr, true, true, "Windows driver 35B7"},
        OffersCase{"Vira95Both", kVira95Line, "both", true, true, nullptr},
        OffersCase{"Vira95Dos", kVira95Line, "dos", false, true, "DOS device only"},
        OffersCase{"Vira95Windows", kVira95Line, "windows", true, false, "no DOS device"},
        OffersCase{"Vira95WindowsInCapitals", kVira95Line, "WINDOWS", true, false, nullptr},
        OffersCase{"Vira95UnknownValueOffersBoth", kVira95Line, "neither", true, true,
                   "cache_offers=neither is not both"},
        OffersCase{"Vira10ByDefault", kVira10Line, nullptr, false, true, nullptr},
        OffersCase{"Vira10Both", kVira10Line, "both", false, true, nullptr},
        OffersCase{"Vira10WindowsKeepsTheDosDevice", kVira10Line, "windows", false, true,
                   "cache_offers=windows ignored"}),
    [](const ::testing::TestParamInfo<OffersCase>& param) {
        // The row's name becomes part of the test's name, so it may hold letters and digits but no
        // spaces or dashes.
        return std::string(param.param.name);
    });

TEST(WindowsEntryPoint, DosProgramsFindNone) {
    WindowsPc pc;
    // Static, so that the lambda below can write it without a capture and still convert to a plain
    // function pointer.
    static FARPTR16 seen;
    // Starts as something other than FARNULL, so the check below also proves that the program ran
    // and stored its answer.
    seen = MAKELP(1, 1);
    const auto program = [](int, char**) {
        seen = testing_support::vxd_entry_point(0x35B7);
        return 0;
    };
    testing_support::run_dos(pc.machine(), program, "PROBE", {});
    EXPECT_EQ(seen, FARNULL);
    // A task on the same machine does get the entry point, so the null above comes from asking as
    // a DOS program.
    EXPECT_NE(pc.entry_point(), FARNULL);
}

// Each reboot loads what CONFIG.SYS then says: the Vira10 line and an empty file both leave no
// entry point, and the Vira95 line brings a working one back.
TEST(WindowsEntryPoint, EndsWithTheDriverAtReboot) {
    WindowsPc pc;
    pc.rewrite_config_sys(kVira10Line);
    pc.reboot();
    EXPECT_EQ(pc.entry_point(), FARNULL);
    pc.rewrite_config_sys("");
    pc.reboot();
    EXPECT_EQ(pc.entry_point(), FARNULL);
    pc.rewrite_config_sys(kVira95Line);
    pc.reboot();
    EXPECT_EQ(pc.call(8).edx, kDrivesDE);
}

TEST(WindowsEntryPoint, EachMachineAnswersForItsOwnCache) {
    WindowsPc both;
    WindowsPcSetup setup;
    setup.cdroms = {{'D', std::nullopt}, {'F', 2}, {'G', std::nullopt}};
    WindowsPc other(setup);
    EXPECT_EQ(both.call(8).edx, kDrivesDE);
    // D, F and G give 0x68. D and G hold no disc here and still count, and E, which the other
    // machine has, must not show up.
    EXPECT_EQ(other.call(8).edx, 1u << 3 | 1u << 5 | 1u << 6);
}

// The first read of D: misses on sectors 30 to 37, and the next two lie inside that range and hit.
// E: 17 and D: 40 are new and miss, which makes 2 hits and 3 misses.
TEST(WindowsFunctions, SixGivesTheCountsOfTheDosDeviceBlock) {
    WindowsPc pc;
    ASSERT_TRUE(pc.read('D', 30, 8));
    ASSERT_TRUE(pc.read('D', 30, 8));
    ASSERT_TRUE(pc.read('D', 31, 2));
    ASSERT_TRUE(pc.read('E', 17, 1));
    ASSERT_TRUE(pc.read('D', 40, 1));
    pc.disk_reset();
    const VXDREGS r = pc.call(6);
    EXPECT_EQ(r.eax, 0u);  // open state off
    EXPECT_EQ(r.ebx, 0u);  // nothing left to write after the disk reset
    EXPECT_EQ(joined(r.ecx, r.edx), 2u);
    EXPECT_EQ(joined(r.esi, r.edi), 3u);
    EXPECT_EQ(joined(r.ecx, r.edx), pc.block32(12));  // hits, H 48
    EXPECT_EQ(joined(r.esi, r.edi), pc.block32(8));   // misses, H 44
}

// The single read is the one miss and the 65,538 repeats are hits. That is 0x10002, so the high
// half in ECX is 1 and the low half in EDX is 2.
TEST(WindowsFunctions, SixPutsHitsPast65535InTwoRegisters) {
    WindowsPc pc;
    ASSERT_TRUE(pc.read('D', 30, 1));
    pc.read_repeatedly('D', 30, 65'538);
    const VXDREGS r = pc.call(6);
    EXPECT_EQ(r.ecx, 1u);
    EXPECT_EQ(r.edx, 2u);
    EXPECT_EQ(r.esi, 0u);
    EXPECT_EQ(r.edi, 1u);
    EXPECT_EQ(pc.block32(12), 65'538u);
}

TEST(WindowsFunctions, TwoAndOneTurnTheOpenStateOnAndOff) {
    WindowsPc pc;
    // All seven calls run in one task on one machine, so each answer depends on the calls before
    // it.
    const auto r = pc.calls({{6}, {2}, {6}, {2}, {1}, {6}, {1}});
    ASSERT_TRUE(r);
    const std::vector<uint32_t> eax = {(*r)[0].eax, (*r)[1].eax, (*r)[2].eax, (*r)[3].eax,
                                       (*r)[4].eax, (*r)[5].eax, (*r)[6].eax};
    // Status 0, on (was off), status non-zero, on (was on), off (was on),
    // status 0, off (was off).
    EXPECT_EQ(eax, (std::vector<uint32_t>{0, 0, 1, 1, 1, 0, 0}));
    EXPECT_NE((*r)[2].eax & 0xFFFF, 0u);

    // While it is on, the cache stands aside.
    pc.call(2);
    EXPECT_TRUE(pc.cache().is_open());
    ASSERT_TRUE(pc.read('D', 50, 2));
    const uint64_t before = pc.cd_sectors('D');
    ASSERT_TRUE(pc.read('D', 50, 2));
    // The same two sectors come from the drive again, though they were read just before.
    EXPECT_EQ(pc.cd_sectors('D'), before + 2);
    pc.call(1);
    EXPECT_FALSE(pc.cache().is_open());
}

TEST(WindowsFunctions, ThreeSetsWhatFourReadsBack) {
    struct Case {
        uint32_t edx, esi;    // function 3's input
        uint32_t high, low;   // function 4's EDX and ECX
        uint8_t header_byte;  // H 37 of the DOS device
    };
    const Case cases[] = {
        {35, 260, 260, 35, 35},                 // the tools' "on"
        {0, 0, 0, 0, 0},                        // off
        {0xDEAD0012, 0xBEEF0104, 260, 18, 18},  // only the low words count
        {300, 260, 260, 300, 255},              // the byte shows at most 255
        {0xFFFF, 260, 260, 0xFFFF, 0},          // a low word the tools take as off
    };
    WindowsPc pc;
    for (const Case& c : cases) {
        // Block fields run EAX, EBX, ECX, EDX, ESI, EDI, so the inputs go in as the fourth and
        // fifth. The setting and the reading back share one task.
        const auto r = pc.calls({{3, 0, 0, c.edx, c.esi, 0}, {4}});
        ASSERT_TRUE(r);
        const VXDREGS& got = (*r)[1];
        EXPECT_NE(got.eax & 0xFFFF, 0xFAFAu);
        EXPECT_EQ(got.edx, c.high) << c.edx;
        EXPECT_EQ(got.ecx, c.low) << c.edx;
        // The cache keeps both words in one value, with function 3's ESI on top: 260 and 35 give
        // 0x01040023.
        EXPECT_EQ(pc.cache().fmv(), c.high << 16 | c.low);
        EXPECT_EQ(pc.machine().memory().read8(pc.header('D') + 37), c.header_byte) << c.edx;
    }
}

TEST(WindowsFunctions, SevenSwitchesTheAccelerationFileOff) {
    WindowsPc pc;
    ASSERT_TRUE(pc.read('D', 60, 4));
    // Blocks must be allocated and function 11 must answer before the switch, or the zero and the
    // refusal after it would prove nothing.
    ASSERT_NE(pc.block32(272), 0u);
    EXPECT_EQ(pc.call(11, 0).eax, 0u);

    EXPECT_EQ(pc.call(7).eax, 0u);
    EXPECT_EQ(pc.block32(272), 0u);  // no disk blocks allocated any more
    EXPECT_EQ(pc.call(11, 0).eax, kNoAnswer);
    const uint64_t before = pc.cd_sectors('D');
    ASSERT_TRUE(pc.read('D', 60, 4));
    EXPECT_EQ(pc.cd_sectors('D'), before);  // the RAM cache stays
}

TEST(WindowsFunctions, EightMasksTheAcceleratedDrives) {
    WindowsPcSetup setup;
    setup.cdroms = {{'D', 0}, {'E', std::nullopt}, {'Q', 1}};
    WindowsPc pc(setup);
    const VXDREGS r = pc.call(8);
    EXPECT_EQ(r.eax, 0u);
    // Q is bit 16, so the mask needs more than the low word of EDX.
    EXPECT_EQ(r.edx, 1u << 3 | 1u << 4 | 1u << 16);
}

TEST(WindowsFunctions, NineGivesTheSignatureKeptUnderEachTag) {
    WindowsPc pc;
    ASSERT_TRUE(pc.read('D', 16, 1));
    ASSERT_TRUE(pc.read('E', 16, 1));
    // Function 9 takes one number in EBX and answers two questions: ECX speaks of the drive with
    // that number, EBX of the tag with that number. Here 3 and 4 are meant as drives D and E, and
    // further down the tags found go back in to get the signatures.
    const auto r = pc.calls({{9, 3}, {9, 4}});
    ASSERT_TRUE(r);
    const uint32_t tag_d = (*r)[0].ecx;
    const uint32_t tag_e = (*r)[1].ecx;
    ASSERT_GE(tag_d, 1u);
    ASSERT_LE(tag_d, 254u);
    ASSERT_GE(tag_e, 1u);
    ASSERT_LE(tag_e, 254u);
    EXPECT_NE(tag_d, tag_e);
    EXPECT_EQ(pc.machine().memory().read8(pc.header('E') + 55), tag_e);  // read last

    const VXDREGS d = pc.call(9, tag_d);
    const VXDREGS e = pc.call(9, tag_e);
    EXPECT_EQ(d.eax, 0u);
    EXPECT_EQ(d.ebx, iso_signature(0));
    EXPECT_EQ(e.eax, 0u);
    EXPECT_EQ(e.ebx, iso_signature(1));
    EXPECT_NE(iso_signature(0), iso_signature(1));

    // Tags have no gaps: the first without a disc answers 0 and ends the
    // tools' search; beyond 254 there is no answer at all.
    const VXDREGS free_tag = pc.call(9, std::max(tag_d, tag_e) + 1);
    EXPECT_EQ(free_tag.eax, 0u);
    EXPECT_EQ(free_tag.ebx, 0u);
    // 0x10001 has 1 in its low word, a tag in range, so the refusal shows that all 32 bits of EBX
    // count here, unlike the inputs of function 3.
    for (const uint32_t n : {255u, 256u, 0x10001u, 0xFFFFFFFFu}) {
        EXPECT_EQ(pc.call(9, n).eax, kNoAnswer) << n;
    }
}

TEST(WindowsFunctions, NinesChangeIndicatorFollowsTheDiscInADrive) {
    WindowsPcSetup setup;
    setup.cdroms = {{'D', 0}, {'E', std::nullopt}};
    WindowsPc pc(setup);
    // Asks function 9 about a drive number and returns ECX. The status check inside covers every
    // use, including drives that are empty or not accelerated.
    const auto indicator = [&](uint32_t drive) {
        const VXDREGS r = pc.call(9, drive);
        EXPECT_EQ(r.eax, 0u);
        return r.ecx;
    };
    const uint32_t with_alpha = indicator(3);
    EXPECT_NE(with_alpha, 0u);
    EXPECT_EQ(indicator(4), 0u);  // accelerated, no disc

    pc.eject('D');
    EXPECT_EQ(indicator(3), 0u);
    pc.insert('D', 2);
    const uint32_t with_gamma = indicator(3);
    EXPECT_NE(with_gamma, 0u);
    EXPECT_NE(with_gamma, with_alpha);
    pc.insert('D', 0);  // replaced without an eject between
    // The same disc gets its old indicator back, so a tag belongs to the disc and not to the
    // insertion.
    EXPECT_EQ(indicator(3), with_alpha);
    pc.insert('E', 2);
    EXPECT_EQ(indicator(4), with_gamma);  // the disc keeps its tag

    for (const uint32_t other : {0u, 2u, 5u, 25u, 200u}) {
        EXPECT_EQ(indicator(other), 0xFFu) << other;  // drives the cache does not accelerate
    }
}

// The slot directory on disk, as little-endian dwords.
std::vector<uint32_t> directory_on_disk(const std::filesystem::path& file, uint32_t slots) {
    std::ifstream in(file, std::ios::binary);
    // The directory starts after 16384 bytes and slots + 1 units of 2048 bytes: with 500 slots
    // that is 16384 + 501 * 2048 = 1042432.
    in.seekg(static_cast<std::streamoff>(16384 + (uint64_t{slots} + 1) * 2048));
    std::vector<uint32_t> dwords;
    uint8_t b[4];
    // Stops at the end of the file, and a tail shorter than four bytes would be dropped. The
    // caller compares the count with directory_dwords.
    while (in.read(reinterpret_cast<char*>(b), 4)) {
        dwords.push_back(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                         uint32_t{b[3]} << 24);
    }
    return dwords;
}

TEST(WindowsFunctions, ElevenReadsTheDirectoryAsTheFileHoldsIt) {
    WindowsPc pc;
    ASSERT_TRUE(pc.read('D', 18, 200));  // entries past the marker at 128
    ASSERT_TRUE(pc.read('E', 17, 3));
    // Brings the file up to date before it is read from outside the machine. Without this the
    // comparison could meet an older directory.
    pc.disk_reset();
    const auto file = directory_on_disk(pc.c_drive() / "cvira10.KWZ", 500);
    ASSERT_EQ(file.size(), cachedriver::directory_dwords(500));

    std::vector<VXDREGS> blocks;
    // Each call returns five dwords, in EBX, ECX, EDX, ESI and EDI, so the index moves by 5. Going
    // 10 past the size adds two calls that must be refused.
    for (uint32_t k = 0; k < file.size() + 10; k += 5) {
        blocks.push_back({11, k, 0, 0, 0, 0});
    }
    const auto r = pc.calls(blocks);
    ASSERT_TRUE(r);
    std::vector<uint32_t> walked;
    size_t answered = 0;
    for (const VXDREGS& block : *r) {
        if (block.eax == kNoAnswer) {
            break;
        }
        ASSERT_EQ(block.eax, 0u);
        ++answered;
        walked.insert(walked.end(), {block.ebx, block.ecx, block.edx, block.esi, block.edi});
    }
    // Rounds up, since a call that starts inside the directory is answered even when it runs over
    // the end: 11 dwords would take 3 calls.
    EXPECT_EQ(answered, (file.size() + 4) / 5);
    // After the first refusal no later index may be answered again.
    for (size_t k = answered; k < r->size(); ++k) {
        EXPECT_EQ((*r)[k].eax, kNoAnswer) << "call " << k;
    }
    ASSERT_GE(walked.size(), file.size());
    EXPECT_EQ(std::vector<uint32_t>(walked.begin(), walked.begin() + file.size()), file);
    for (size_t i = file.size(); i < walked.size(); ++i) {
        EXPECT_EQ(walked[i], 0u) << i;  // past the end: the tools' end mark
    }

    // What the tools rely on: markers at 0 and 128, then entries of D:'s tag.
    const uint32_t tag_d = pc.call(9, 3).ecx;
    EXPECT_EQ(walked[0], 1u);
    EXPECT_EQ(walked[128], 2u);
    EXPECT_EQ(walked[1], tag_d << 24 | 18);
    // An entry holds the tag in its top byte and the sector below it. Dwords 1 to 127 cover
    // sectors 18 to 144, the marker takes 128, and so dword 129 is sector 145.
    EXPECT_EQ(walked[129], tag_d << 24 | (18 + 127));

    // The size itself is the first index outside the directory.
    EXPECT_EQ(pc.call(11, static_cast<uint32_t>(file.size())).eax, kNoAnswer);
    EXPECT_EQ(pc.call(11, 0xFFFFFFFF).eax, kNoAnswer);
}

TEST(WindowsFunctions, UnknownFunctionsGiveNoAnswerAndLeaveTheRest) {
    WindowsPc pc;
    // 0x10006 has 6 in its low word, a function that exists, so its refusal shows that the whole
    // of EAX selects the function.
    for (const uint32_t function : {0u, 5u, 10u, 12u, 0x10006u, 0xFFFFFFFFu}) {
        // The five other registers carry different values, so one that was cleared or swapped
        // would show.
        const auto r = pc.calls({{function, 11, 22, 33, 44, 55}});
        ASSERT_TRUE(r);
        const VXDREGS& got = r->front();
        EXPECT_EQ(got.eax, kNoAnswer) << function;
        EXPECT_EQ(got.ebx, 11u);
        EXPECT_EQ(got.ecx, 22u);
        EXPECT_EQ(got.edx, 33u);
        EXPECT_EQ(got.esi, 44u);
        EXPECT_EQ(got.edi, 55u);
    }
}

TEST(WindowsOnly, TheRoutingHeaderTakesNoSubCommands) {
    WindowsPcSetup setup;
    setup.settings["cache_offers"] = "windows";
    WindowsPc pc(setup);
    ASSERT_TRUE(pc.read('D', 20, 4));
    ASSERT_TRUE(pc.read('D', 20, 4));
    pc.command('D', 2);  // the DOS device's statistics reset
    pc.command('D', 8);  // and its open state on
    // Had the reset been taken, the hit and the miss would be gone, and had the open state been
    // taken, EAX would not be 0.
    const VXDREGS r = pc.call(6);
    EXPECT_EQ(r.eax, 0u);
    EXPECT_EQ(joined(r.ecx, r.edx), 1u);
    EXPECT_EQ(joined(r.esi, r.edi), 1u);
}

}  // namespace
}  // namespace cachedriver_test
