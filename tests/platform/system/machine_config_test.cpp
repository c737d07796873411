// machine.ini: what it holds, and the messages (file:line) for what is wrong.

#include "platform/system/machine_config.h"

#include <gtest/gtest.h>

#include "tests/support/iso_fixture.h"

namespace {

using testing_support::TempDir;

// Writes a text as machine.ini into a temporary folder and loads it through
// pcsys::load_machine_config, which is given the folder and not the file. The tests take a good
// file, a missing one, a table of faulty ones, and a save followed by a second load. A failed load
// gives an empty result and puts its message in error. Each load through this helper has a
// temporary folder of its own, and the expected paths are built from that folder.
std::optional<pcsys::MachineConfig> load(const TempDir& temp, const std::string& text,
                                         std::string& error) {
    testing_support::write_file(temp.path() / "machine.ini", text);
    return pcsys::load_machine_config(temp.path(), error);
}

TEST(MachineConfig, ReadsSettingsAndDrives) {
    TempDir temp;
    std::string error;
    // The text mixes what the reader must accept: # and ; comments, one of them after a value,
    // blanks around the equals sign or none, section letters in either case, and CRLF endings on
    // the D: lines only.
    const auto config = load(temp,
                             "# Ovira PC machine\n"
                             "[machine]\n"
                             "Windows = 95   ; the session\n"
                             "cdrom_device=MSCD001\n"
                             "\n"
                             "[C:]\n"
                             "type = fixed\n"
                             "path = drives/c\n"
                             "free_bytes = 1048576\n"
                             "[d:]\r\n"
                             "type = cdrom\r\n"
                             "disc = discs/demo.iso\r\n"
                             "speed = 4x/150ms\r\n"
                             "[E:]\n"
                             "type = cdrom\n"
                             "disc =\n",
                             error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->folder, temp.path());
    // The file says "Windows", so keys are found whatever their case. The fallback differs from
    // the stored value, so a lookup that missed would return "3.1" and fail here.
    EXPECT_EQ(config->setting("windows", "3.1"), "95");
    EXPECT_EQ(config->setting("cdrom_device", ""), "MSCD001");
    EXPECT_EQ(config->setting("missing", "fallback"), "fallback");
    // Drives are indexed by letter from A: as 0, which makes C: 2, D: 3 and E: 4.
    const auto& c = config->drives[2];
    EXPECT_EQ(c.kind, pcsys::DriveConfig::Kind::fixed);
    EXPECT_EQ(c.path, temp.path() / "drives/c");
    EXPECT_EQ(c.free_bytes, 1048576u);
    const auto& d = config->drives[3];
    EXPECT_EQ(d.kind, pcsys::DriveConfig::Kind::cdrom);
    // A CD-ROM's disc lands in the same field as a fixed drive's path, and both are taken relative
    // to the machine's folder.
    EXPECT_EQ(d.path, temp.path() / "discs/demo.iso");
    EXPECT_EQ(d.speed, "4x/150ms");
    // An amount that was not given stays unset, which is different from zero.
    EXPECT_FALSE(d.free_bytes);
    const auto& e = config->drives[4];
    EXPECT_EQ(e.kind, pcsys::DriveConfig::Kind::cdrom);
    // An empty disc value must stay empty and not turn into the machine's folder.
    EXPECT_TRUE(e.path.empty()) << "no disc";
    // A: has no section in the file, so its kind is none.
    EXPECT_EQ(config->drives[0].kind, pcsys::DriveConfig::Kind::none);
}

TEST(MachineConfig, MissingFile) {
    TempDir temp;
    std::string error;
    // Calls the loader directly, because the helper above would write the very file that has to be
    // absent.
    EXPECT_FALSE(pcsys::load_machine_config(temp.path() / "nowhere", error));
    EXPECT_NE(error.find((temp.path() / "nowhere" / "machine.ini").string()), std::string::npos)
        << error;
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(MachineConfig, ErrorsSayFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* problem;
    };
    const Case cases[] = {
        {"[machine\n", 1, "section without ']'"},
        {"[machine]\nwindows = 95\n[printer]\n", 3, "unknown section [printer]"},
        {"[CD:]\n", 1, "unknown section [cd:]"},
        {"windows = 95\n", 1, "expected key = value inside a section"},
        {"[machine]\n\n; a comment\nwindows\n", 4, "expected key = value inside a section"},
        {"[C:]\ntype = floppy\n", 2, "type must be fixed or cdrom"},
        {"[C:]\ntype = fixed\nfree_bytes = lots\n", 3, "free_bytes must be a number"},
        {"[C:]\nfree_bytes = 12k\n", 2, "free_bytes must be a number"},
        {"[C:]\nfree_bytes = -1\n", 2, "free_bytes must be a number"},
        {"[C:]\nfail_write = twice\n", 2, "fail_write must be a number"},
        {"[C:]\nfull_after = 1e3\n", 2, "full_after must be a number"},
        {"[C:]\nfail_open = 4294967296\n", 2, "fail_open must be a number"},
        {"[C:]\r\ntype = fixed\r\ncolour = blue\r\n", 3, "unknown drive key 'colour'"},
        {"[machine]\nwindows = 98\n", 2, "windows must be 95 or 3.1, not '98'"},
        {"[machine]\nwindows = banana\n", 2, "windows must be 95 or 3.1, not 'banana'"},
        {"[machine]\nwindows =\n", 2, "windows must be 95 or 3.1, not ''"},
        {"[machine]\n\nmemory_mb = -7\n", 3,
         "memory_mb must be a number of megabytes from 1 to 3072, not '-7'"},
        {"[machine]\nmemory_mb = 0\n", 2,
         "memory_mb must be a number of megabytes from 1 to 3072, not '0'"},
        {"[machine]\nmemory_mb = 3073\n", 2,
         "memory_mb must be a number of megabytes from 1 to 3072, not '3073'"},
        {"[machine]\nmemory_mb = lots\n", 2,
         "memory_mb must be a number of megabytes from 1 to 3072, not 'lots'"},
        {"[machine]\ncdrom_device = MSCDEX0001\n", 2,
         "cdrom_device must be a DOS device name of 1 to 8 characters, not 'MSCDEX0001'"},
        {"[machine]\ncdrom_device = CD.SYS\n", 2,
         "cdrom_device must be a DOS device name of 1 to 8 characters, not 'CD.SYS'"},
    };
    for (const Case& c : cases) {
        // A new folder and an empty error for each case, so no message can carry over from the one
        // before.
        TempDir temp;
        std::string error;
        EXPECT_FALSE(load(temp, c.text, error)) << c.text;
        // The whole message is compared, for example the file's path followed by ":3: unknown
        // section [printer]".
        const std::string expected = (temp.path() / "machine.ini").string() + ":" +
                                     std::to_string(c.line) + ": " + c.problem;
        EXPECT_EQ(error, expected) << c.text;
    }
}

TEST(MachineConfig, SaveAndLoadAgain) {
    TempDir temp;
    std::string error;
    auto config = load(temp,
                       "[machine]\nwindows = 3.1\n[C:]\ntype = fixed\npath = drives/c\n"
                       "free_bytes = 5\nfail_rename = 2\nfull_after = 700\n[D:]\ntype = cdrom\ndisc = discs/a.iso\nspeed = 2x\n",
                       error);
    ASSERT_TRUE(config) << error;
    // Changed in memory only, so finding b.iso after the second load proves that the save wrote
    // this config and not the old text.
    config->drives[3].path = temp.path() / "discs/b.iso";
    // No folder is passed: the file goes to the config's own folder, where the next load finds it.
    ASSERT_TRUE(pcsys::save_machine_config(*config, error)) << error;
    const auto again = pcsys::load_machine_config(temp.path(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->setting("windows", ""), "3.1");
    // The reloaded path equals the one a relative "drives/c" gives, so saving and loading must not
    // add the folder twice.
    EXPECT_EQ(again->drives[2].path, temp.path() / "drives/c");
    EXPECT_EQ(again->drives[2].free_bytes, 5u);
    EXPECT_EQ(again->drives[2].fail_nth[3], 2u);  // rename
    EXPECT_EQ(again->drives[2].full_after, 700u);
    EXPECT_EQ(again->drives[3].path, temp.path() / "discs/b.iso");
    EXPECT_EQ(again->drives[3].speed, "2x");
}

}  // namespace
