// Profile files through real files of a test machine.

#include <string>
#include <vector>

#include "platform/win16/kernel.h"
#include "tests/platform/win16/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using testing_support::read_file;
using testing_support::write_file;

// Adds a ready-made profile to the kernel fixture. It is written straight to the host folder of
// C:, so reading is tested without relying on the profile writer.
class ProfileTest : public KernelTest {
  protected:
    // A profile in the Windows directory, as the monitor keeps it.
    void write_ovira_ini() {
        // The odd spacing, the quoted title, the negative number and the hexadecimal list are each
        // read back by a case below.
        write_file(host("C", "WINDOWS/OVIRA95.INI"),
                   "; settings\r\n"
                   "[Ovimon]\r\n"
                   "Autosave=1\r\n"
                   "autoload = 0 \r\n"
                   "Title = \"Quoted value\" \r\n"
                   "[Init]\r\n"
                   "State=2\r\n"
                   "FMV=-1\r\n"
                   "CDStatus=1a 2b 3c 4d\r\n");
    }
};

// One string read and its expected result. A null key asks for the names of all keys in the
// section, and count leaves out the final NUL.
struct StringCase {
    const char* section;
    const char* key;
    const char* default_value;
    int16_t size;
    std::string expected;  // the buffer's bytes, up to the last NUL written
    int16_t count;
};

TEST_F(ProfileTest, ReadsFindSectionsAndKeysWithoutRegardToCase) {
    write_ovira_ini();
    // The expected strings carry explicit lengths because they hold NULs. With size 6, "1a 2b 3c
    // 4d" is cut to five characters and a NUL. The default "dflt  " loses its trailing blanks, and
    // a null default reads as empty. A key list ends in two NULs: with size 8 only "State" and its
    // NUL fit before them, so the count is 6, or size - 2.
    const std::vector<StringCase> cases = {
        {"Ovimon", "autosave", "x", 80, std::string("1\0", 2), 1},
        {"OVIMON", "AUTOLOAD", "x", 80, std::string("0\0", 2), 1},
        {"ovimon", "Title", "x", 80, std::string("Quoted value\0", 13), 12},
        {"Init", "CDStatus", "x", 6, std::string("1a 2b\0", 6), 5},
        {"Init", "Missing", "dflt  ", 80, std::string("dflt\0", 5), 4},
        {"Nosection", "State", nullptr, 80, std::string("\0", 1), 0},
        {"Init", nullptr, "x", 80, std::string("State\0FMV\0CDStatus\0\0", 20), 19},
        {"Init", nullptr, "x", 8, std::string("State\0\0\0", 8), 6},
    };
    std::vector<std::string> got(cases.size());
    std::vector<int16_t> counts(cases.size());
    run_program([&] {
        for (size_t i = 0; i < cases.size(); ++i) {
            char buffer[80];
            // The filler shows which bytes the call wrote.
            std::fill(std::begin(buffer), std::end(buffer), '#');
            const StringCase& c = cases[i];
            counts[i] = GetPrivateProfileString(c.section, c.key, c.default_value, buffer, c.size,
                                                "OVIRA95.INI");
            // Takes the whole size offered, not just the text, so that NULs and leftover filler
            // can be compared.
            got[i].assign(buffer, static_cast<size_t>(c.size));
        }
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const StringCase& c = cases[i];
        // What lies past the copied text is left alone.
        EXPECT_EQ(got[i].substr(0, c.expected.size()), c.expected);
        // The byte right after the expected text must still be filler, unless the text fills the
        // whole size.
        if (c.expected.size() < got[i].size()) {
            EXPECT_EQ(got[i][c.expected.size()], '#');
        }
        EXPECT_EQ(counts[i], c.count);
    }
}

// Results are 16-bit unsigned values, so both the stored -1 and the default -1 come back as 65535.
// Reading stops at the first character that is no digit: "1a 2b 3c 4d" gives 1.
TEST_F(ProfileTest, IntegersAndTheWindowsDirectoryDefault) {
    write_ovira_ini();
    std::vector<UINT> got;
    run_program([&] {
        got.push_back(GetPrivateProfileInt("Ovimon", "autosave", 0, "OVIRA95.INI"));
        got.push_back(GetPrivateProfileInt("Init", "fmv", 0, "ovira95.ini"));
        got.push_back(GetPrivateProfileInt("Init", "Missing", 7, "C:\\WINDOWS\\OVIRA95.INI"));
        got.push_back(GetPrivateProfileInt("Init", "CDStatus", 0, "OVIRA95.INI"));
        got.push_back(GetPrivateProfileInt("Init", "State", -1, "NOSUCH.INI"));
        // A bare name is never taken from the current directory.
        got.push_back(GetPrivateProfileInt("Init", "State", 9, "\\OVIRA95.INI"));
    });
    EXPECT_EQ(got, (std::vector<UINT>{1, 65535, 7, 1, 65535, 9}));
}

TEST_F(ProfileTest, WritesChangeTheFileInPlace) {
    const std::string path = "WINDOWS/OVIRA95.INI";
    write_file(host("C", path), "[Ovimon]\r\nAutosave=1\r\n\r\n[Init]\r\nState=2\r\n");
    std::vector<std::string> files;
    std::vector<BOOL> results;
    run_program([&] {
        // Reads the host file after every call, so each change must have reached the disk by the
        // time the call returns.
        const auto step = [&](const char* section, const char* key, const char* value) {
            results.push_back(WritePrivateProfileString(section, key, value, "OVIRA95.INI"));
            files.push_back(read_file(host("C", path)));
        };
        // A new key goes after the last key of its section, ahead of the blank line that separates
        // the next one.
        step("Ovimon", "Autoload", "1");
        // The names match without regard to case, and the file keeps its own spelling: "State=3",
        // not "STATE=3".
        step("init", "STATE", "3");
        // A new section is added at the end, set off by a blank line.
        step("New", "Key", "v");
        // A null value removes the key.
        step("Ovimon", "Autosave", nullptr);
        // A null key removes the whole section, along with one blank line, so the sections around
        // it stay one blank line apart.
        step("Init", nullptr, nullptr);
    });
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, TRUE, TRUE, TRUE, TRUE}));
    ASSERT_EQ(files.size(), 5u);
    EXPECT_EQ(files[0], "[Ovimon]\r\nAutosave=1\r\nAutoload=1\r\n\r\n[Init]\r\nState=2\r\n");
    EXPECT_EQ(files[1], "[Ovimon]\r\nAutosave=1\r\nAutoload=1\r\n\r\n[Init]\r\nState=3\r\n");
    EXPECT_EQ(files[2],
              "[Ovimon]\r\nAutosave=1\r\nAutoload=1\r\n\r\n[Init]\r\nState=3\r\n\r\n"
              "[New]\r\nKey=v\r\n");
    EXPECT_EQ(files[3],
              "[Ovimon]\r\nAutoload=1\r\n\r\n[Init]\r\nState=3\r\n\r\n[New]\r\nKey=v\r\n");
    EXPECT_EQ(files[4], "[Ovimon]\r\nAutoload=1\r\n\r\n[New]\r\nKey=v\r\n");
}

TEST_F(ProfileTest, FirstWriteCreatesTheFileAndTheWindowsDirectory) {
    // Confirms the starting point: the test means something only if the write has to create the
    // directory.
    ASSERT_FALSE(std::filesystem::exists(host("C", "WINDOWS")));
    BOOL written = FALSE;
    UINT read_back = 0;
    run_program([&] {
        written = WritePrivateProfileString("Ovimon", "Autosave", "1", "ovira95.ini");
        // Read within the same program, so the new value must be visible at once and not only
        // after the task ends.
        read_back = GetPrivateProfileInt("Ovimon", "Autosave", 0, "OVIRA95.INI");
    });
    EXPECT_EQ(written, TRUE);
    EXPECT_EQ(read_back, 1u);
    // The name was given in lower case, but the file on the host is in upper case.
    EXPECT_EQ(read_file(host("C", "WINDOWS/OVIRA95.INI")), "[Ovimon]\r\nAutosave=1\r\n");
}

// A file name as a program passes it, whether the write succeeds, and where on the host the file
// must turn up.
struct PathCase {
    const char* file;
    BOOL written;
    const char* host_drive;  // where the file must appear; null: nowhere
    const char* host_path;
};

TEST_F(ProfileTest, PathsAreDosPathsOfTheTasksCurrentDirectory) {
    std::filesystem::create_directories(host("E", "WORK"));
    std::filesystem::create_directories(host("C", "CONF"));
    // The task's current directory is E:\WORK, so ".\" and a drive letter without a backslash both
    // lead there. Going up past the root stops at the root. Only a bare name goes to the Windows
    // directory. The failures are a name longer than 8.3, a directory that does not exist, a
    // CD-ROM drive without a disc, a drive the machine lacks, and an empty name.
    const std::vector<PathCase> cases = {
        {".\\LOCAL.INI", TRUE, "E", "WORK/LOCAL.INI"},
        {"E:DRIVE.INI", TRUE, "E", "WORK/DRIVE.INI"},
        {"..\\TOP.INI", TRUE, "E", "TOP.INI"},
        {"C:\\CONF\\A.INI", TRUE, "C", "CONF/A.INI"},
        {"c:/conf/b.ini", TRUE, "C", "CONF/B.INI"},
        {"..\\..\\..\\ESCAPE.INI", TRUE, "E", "ESCAPE.INI"},
        {"BARE.INI", TRUE, "C", "WINDOWS/BARE.INI"},
        {"LONGFILENAME.INI", FALSE, nullptr, nullptr},
        {".\\NODIR\\X.INI", FALSE, nullptr, nullptr},
        {"D:\\X.INI", FALSE, nullptr, nullptr},
        {"Q:\\X.INI", FALSE, nullptr, nullptr},
        {"", FALSE, nullptr, nullptr},
    };
    std::vector<BOOL> written;
    add_program("paths", [&] {
        for (const PathCase& c : cases) {
            written.push_back(WritePrivateProfileString("S", "K", "V", c.file));
        }
    });
    dos::Process process;
    // Drive 4 is E:, and its current directory is given without a leading backslash.
    process.current_drive = 4;
    process.directory[4] = "WORK";
    start("paths", process);
    run_until_done();
    // Guards the loop below, which indexes both lists; if the program had ended early, written
    // would be shorter.
    ASSERT_EQ(written.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(written[i], cases[i].written);
        if (cases[i].host_drive != nullptr) {
            EXPECT_EQ(read_file(host(cases[i].host_drive, cases[i].host_path)), "[S]\r\nK=V\r\n");
        }
    }
    // Nothing was written beside the machine's drives.
    EXPECT_FALSE(std::filesystem::exists(machine_->folder() / "drives" / "ESCAPE.INI"));
    EXPECT_FALSE(std::filesystem::exists(machine_->folder() / "ESCAPE.INI"));
}

TEST_F(ProfileTest, AWriteThatDoesNotFitLeavesTheFileAsItWas) {
    // The new text is written whole beside the old before it replaces it,
    // so a rewrite needs room for all of it: 12 bytes take the first (11)
    // and, with the old file's 10 given back, not the second (18).
    auto spec = default_layout();
    spec.free_bytes['C'] = 12;
    open(spec);
    std::filesystem::create_directories(host("C", "WINDOWS"));
    write_file(host("C", "WINDOWS/A.INI"), "[A]\r\nK=1\r\n");
    std::vector<BOOL> results;
    run_program([&] {
        results.push_back(WritePrivateProfileString("A", "K", "22", "A.INI"));
        results.push_back(WritePrivateProfileString("A", "K", "333333333", "A.INI"));
        // After the first write 12 - 11 + 10 = 11 bytes are free, and the failed second must not
        // use any up. This file would need 16, so it is refused too and must leave nothing behind.
        results.push_back(WritePrivateProfileString("Section", "K", "1", "NEW.INI"));
    });
    EXPECT_EQ(results, (std::vector<BOOL>{TRUE, FALSE, FALSE}));
    EXPECT_EQ(read_file(host("C", "WINDOWS/A.INI")), "[A]\r\nK=22\r\n");
    EXPECT_FALSE(std::filesystem::exists(host("C", "WINDOWS/NEW.INI")));
}

// These calls take no file name. The file does not exist beforehand, so the first write creates
// it, and the second adds its key to the same section.
TEST_F(ProfileTest, WinIniFormsUseWinIniInTheWindowsDirectory) {
    std::string text;
    UINT number = 0;
    int16_t count = 0;
    run_program([&] {
        WriteProfileString("Desktop", "Wallpaper", "teal");
        WriteProfileString("Desktop", "TileWallpaper", "1");
        char buffer[16];
        // The lower-case names must find the entry written as "Desktop" and "Wallpaper"; the count
        // of 4 leaves out the NUL.
        count = GetProfileString("desktop", "wallpaper", "", buffer, sizeof buffer);
        text = buffer;
        number = GetProfileInt("Desktop", "TileWallpaper", 0);
    });
    EXPECT_EQ(text, "teal");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(number, 1u);
    EXPECT_EQ(read_file(host("C", "WINDOWS/WIN.INI")),
              "[Desktop]\r\nWallpaper=teal\r\nTileWallpaper=1\r\n");
}

TEST_F(ProfileTest, BadArgumentsGiveDefaultsOrFalse) {
    write_ovira_ini();
    std::vector<int> got;
    char untouched[4] = {'#', '#', '#', '#'};
    run_program([&] {
        char buffer[8];
        // A null file name still gives the default: the count is 1 and the buffer starts with 'd'.
        got.push_back(GetPrivateProfileString("Init", "State", "d", buffer, 8, nullptr));
        got.push_back(buffer[0]);
        got.push_back(GetPrivateProfileString("Init", "State", "d", nullptr, 8, "OVIRA95.INI"));
        // With a size of zero or less there is no room even for a NUL, so the count is 0 and the
        // buffer must not be touched.
        got.push_back(GetPrivateProfileString("Init", "State", "d", untouched, 0, "OVIRA95.INI"));
        got.push_back(GetPrivateProfileString("Init", "State", "d", untouched, -5, "OVIRA95.INI"));
        got.push_back(GetPrivateProfileInt(nullptr, "State", 4, "OVIRA95.INI"));
        got.push_back(WritePrivateProfileString(nullptr, "K", "V", "OVIRA95.INI"));
        got.push_back(WritePrivateProfileString("S", "K", "V", nullptr));
        // An empty section name is refused, as are the null section and the null file name before
        // it.
        got.push_back(WritePrivateProfileString("", "K", "V", "OVIRA95.INI"));
        // A line break inside a value would end its line in the file and turn the rest into a line
        // of its own, so the write is refused.
        got.push_back(WritePrivateProfileString("S", "K", "line\r\nbreak", "OVIRA95.INI"));
        // A directory is no profile: it reads as empty and is not written.
        got.push_back(GetPrivateProfileInt("S", "K", 5, "C:\\WINDOWS"));
        got.push_back(WritePrivateProfileString("S", "K", "V", "C:\\WINDOWS"));
    });
    // A null section asks for a list of names, which reads as no number: 0.
    EXPECT_EQ(got, (std::vector<int>{1, 'd', 0, 0, 0, 0, FALSE, FALSE, FALSE, FALSE, 5, FALSE}));
    EXPECT_EQ(std::string(untouched, 4), "####");
    // Outside a program there is no file to read.
    EXPECT_EQ(GetPrivateProfileInt("Init", "State", 3, "OVIRA95.INI"), 3u);
    // The test's own thread runs no task, so there is no current directory or drive to resolve the
    // name with; reads give the default and writes fail.
    EXPECT_EQ(WritePrivateProfileString("Init", "State", "5", "OVIRA95.INI"), FALSE);
}

TEST_F(ProfileTest, AnEmptyFileNameFailsAndWritesNothing) {
    // The directory must be missing at the start, so that anything the empty name creates in its
    // place would show.
    ASSERT_FALSE(std::filesystem::exists(host("C", "WINDOWS")));
    std::vector<int> got;
    run_program([&] {
        char buffer[8] = {};
        // An empty name must not be joined to the Windows directory's path, which would name the
        // directory itself.
        got.push_back(WritePrivateProfileString("S", "K", "V", ""));
        got.push_back(GetPrivateProfileString("S", "K", "d", buffer, 8, ""));
        got.push_back(buffer[0]);
        got.push_back(static_cast<int>(GetPrivateProfileInt("S", "K", 5, "")));
        // A null section or key gives 0 rather than the default 70, even when the file name is
        // null as well.
        got.push_back(static_cast<int>(GetPrivateProfileInt(nullptr, nullptr, 70, nullptr)));
        got.push_back(static_cast<int>(GetPrivateProfileInt("S", nullptr, 70, "OVIRA95.INI")));
        // Nothing stands in the way of the Windows directory afterwards.
        got.push_back(WritePrivateProfileString("S", "K", "V", "OVIRA95.INI"));
    });
    EXPECT_EQ(got, (std::vector<int>{FALSE, 1, 'd', 5, 0, 0, TRUE}));
    // Had the empty name created a file called WINDOWS, the directory could not have been made and
    // the last write would have failed.
    EXPECT_TRUE(std::filesystem::is_directory(host("C", "WINDOWS")));
    EXPECT_EQ(read_file(host("C", "WINDOWS/OVIRA95.INI")), "[S]\r\nK=V\r\n");
}

}  // namespace
}  // namespace kernel_test
