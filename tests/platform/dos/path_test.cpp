// DOS paths against a process's current drive and directories.

#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

namespace {

// Runs dos::parse_path against a process whose current drive is C:, in GAMES\OVIRA, with D: in
// DATA. resolve() turns the outcome into one string, either the full path or "error" and its
// number, so that tables can hold both kinds of result as text. Parsing works on the drive table
// and the process alone; none of the directories named here has to exist.
class DosPathTest : public ::testing::Test {
protected:
    DosPathTest() {
        // Only C: and D: get a kind; the rest keep the default, which is why E: is an invalid
        // drive in the error table.
        drives[2].kind = dos::Drive::Kind::fixed;
        drives[3].kind = dos::Drive::Kind::cdrom;
        process.current_drive = 2;
        // Current directories are stored per drive, without a drive letter or leading backslash;
        // an empty one would mean the root.
        process.directory[2] = "GAMES\\OVIRA";
        process.directory[3] = "DATA";
    }

    // "D:" and the components joined, or the error.
    std::string resolve(std::string_view path, bool pattern = false) {
        dos::DosPath out;
        if (const uint16_t error = dos::parse_path(process, drives, path, pattern, out);
            error != 0) {
            return "error " + std::to_string(error);
        }
        return std::string(1, dos::drive_letter(out.drive)) + ":\\" + out.joined();
    }

    dos::Drives drives;
    dos::Process process;
};

TEST_F(DosPathTest, RelativeAndAbsolutePathsResolveAgainstTheProcess) {
    // A drive letter without a backslash starts from that drive's own directory, so D:FILE lands
    // in D:\DATA. Each ".." drops one component, even one named in the same path, as in SUB\..\X.
    const std::pair<const char*, const char*> cases[] = {
        {"README.TXT", "C:\\GAMES\\OVIRA\\README.TXT"},
        {"readme.txt", "C:\\GAMES\\OVIRA\\README.TXT"},
        {"\\README.TXT", "C:\\README.TXT"},
        {"/dos/edit.com", "C:\\DOS\\EDIT.COM"},
        {"C:\\X\\Y", "C:\\X\\Y"},
        {"c:/x/y", "C:\\X\\Y"},
        {"C:X", "C:\\GAMES\\OVIRA\\X"},
        {"D:FILE", "D:\\DATA\\FILE"},
        {"d:\\FILE", "D:\\FILE"},
        {"D:", "D:\\DATA"},
        {".", "C:\\GAMES\\OVIRA"},
        {".\\A", "C:\\GAMES\\OVIRA\\A"},
        {"..", "C:\\GAMES"},
        {"..\\X", "C:\\GAMES\\X"},
        {"..\\..\\X", "C:\\X"},
        {"SUB\\..\\X", "C:\\GAMES\\OVIRA\\X"},
        {"C:\\DIR\\", "C:\\DIR"},
        {"\\", "C:\\"},
        {"C:\\", "C:\\"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(resolve(path), expected) << path;
    }
}

TEST_F(DosPathTest, DotDotPastRootStaysAtRoot) {
    // The first two ".." use up OVIRA and GAMES; the other three find nothing to drop and are
    // ignored without an error.
    EXPECT_EQ(resolve("..\\..\\..\\..\\..\\ETC\\PASSWD"), "C:\\ETC\\PASSWD");
    EXPECT_EQ(resolve("\\..\\..\\X"), "C:\\X");
    EXPECT_EQ(resolve("C:\\A\\..\\..\\..\\B"), "C:\\B");
    EXPECT_EQ(resolve("D:.."), "D:\\");
    EXPECT_EQ(resolve("D:..\\.."), "D:\\");
}

TEST_F(DosPathTest, HostPathsAreJustDosPathsInsideTheDrive) {
    EXPECT_EQ(resolve("/etc/passwd"), "C:\\ETC\\PASSWD");
    EXPECT_EQ(resolve("C:/etc/passwd"), "C:\\ETC\\PASSWD");
    // The third component has 16 characters, so the whole path is refused; error 3 is "path not
    // found".
    EXPECT_EQ(resolve("/home/someone/ovira-test-files/x"), "error 3");  // not 8.3
}

TEST_F(DosPathTest, BadPathsGiveClearErrors) {
    const std::pair<const char*, uint16_t> cases[] = {
        {"", dos::kErrorPathNotFound},
        {"E:\\X", dos::kErrorInvalidDrive},
        {"1:\\X", dos::kErrorInvalidDrive},
        {"C:\\A\\\\B", dos::kErrorPathNotFound},  // empty component
        {"C:\\A:B", dos::kErrorPathNotFound},
        {"C:\\*.TXT", dos::kErrorPathNotFound},  // wildcard outside a pattern
        {"C:\\A?", dos::kErrorPathNotFound},
        {"C:\\LONGDIRECTORY\\X", dos::kErrorPathNotFound},
        {"C:\\...\\X", dos::kErrorPathNotFound},
        {"C:\\A B\\X", dos::kErrorPathNotFound},
        {"C:\\CON\\X", dos::kErrorPathNotFound},  // a device is no directory
        {"C:\\NUL.TXT\\X", dos::kErrorPathNotFound},
        {"C:\\A\x01", dos::kErrorPathNotFound},
    };
    for (const auto& [path, error] : cases) {
        EXPECT_EQ(resolve(path), "error " + std::to_string(error)) << path;
    }
}

TEST_F(DosPathTest, WildcardsOnlyInTheLastComponentOfAPattern) {
    EXPECT_EQ(resolve("C:\\DIR\\*.*", true), "C:\\DIR\\*.*");
    EXPECT_EQ(resolve("a?c.t*", true), "C:\\GAMES\\OVIRA\\A?C.T*");
    // A wildcard before the last component is refused even when patterns are allowed.
    EXPECT_EQ(resolve("C:\\D*\\X", true), "error 3");
}

TEST_F(DosPathTest, DeviceNameAsLastComponentIsKept) {
    // The parser passes a final device name on like any other name, whereas the same name as a
    // directory is an error in the table above.
    EXPECT_EQ(resolve("NUL"), "C:\\GAMES\\OVIRA\\NUL");
    EXPECT_EQ(resolve("C:\\DIR\\con.txt"), "C:\\DIR\\CON.TXT");
}

}  // namespace
