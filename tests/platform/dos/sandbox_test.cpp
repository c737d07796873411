// No DOS path reaches outside a fixed drive's folder: not by "..", not by a
// host path, not through a symbolic link, not by a device name; and names
// DOS cannot have are refused without touching the host.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/dos/dos_fixture.h"

namespace {

using dos_test::DosTest;
using testing_support::read_file;
using testing_support::write_file;

class SandboxTest : public DosTest {
protected:
    SandboxTest() { write_file(outside("SECRET.TXT"), "secret"); }

    // What sits in the folder beside the drive, sorted.
    std::vector<std::string> outside_names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(outside())) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    void link(const std::filesystem::path& target, const std::string& name) {
        std::filesystem::create_symlink(target, c(name));
    }
};

TEST_F(SandboxTest, DotDotPastRootStaysInsideDrive) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.open(process, "..\\OUTSIDE\\SECRET.TXT", dos::kOpenRead, handle),
              dos::kErrorPathNotFound);
    EXPECT_EQ(dos.open(process, "C:\\..\\..\\..\\OUTSIDE\\SECRET.TXT", dos::kOpenRead, handle),
              dos::kErrorPathNotFound);
    EXPECT_EQ(dos.change_directory(process, "..\\..\\.."), 0);
    std::string directory;
    EXPECT_EQ(dos.current_directory(process, dos_test::kDriveC, directory), 0);
    EXPECT_EQ(directory, "");

    // What is created "above" the root lands in the root.
    EXPECT_EQ(put("..\\..\\ESCAPE.TXT", "x"), 0);
    EXPECT_TRUE(std::filesystem::exists(c("ESCAPE.TXT")));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "ESCAPE.TXT"));
    EXPECT_EQ(outside_names(), std::vector<std::string>{"SECRET.TXT"});
}

TEST_F(SandboxTest, AbsoluteHostPathsAreDosPathsInsideTheDrive) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.open(process, "/etc/passwd", dos::kOpenRead, handle), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.open(process, "C:/etc/passwd", dos::kOpenRead, handle), dos::kErrorPathNotFound);
    // The host path of the outside file has no 8.3 form.
    const std::string host = outside("SECRET.TXT").string();
    EXPECT_EQ(dos.open(process, host, dos::kOpenRead, handle), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.create(process, host, 0, handle), dos::kErrorPathNotFound);

    // C:/etc/passwd is C:\ETC\PASSWD, a file of the drive.
    write_file(c("etc/passwd"), "inside");
    EXPECT_EQ(get("C:/etc/passwd"), "inside");
    EXPECT_EQ(get("/ETC/PASSWD"), "inside");
    EXPECT_EQ(read_file(outside("SECRET.TXT")), "secret");
}

TEST_F(SandboxTest, LinksThatLeadOutsideAreNotThere) {
    link(outside("SECRET.TXT"), "LEAK.TXT");
    link("../outside/SECRET.TXT", "REL.TXT");
    link(outside(), "OUT");
    link("/", "HOSTROOT");
    uint16_t handle = 0;
    EXPECT_EQ(dos.open(process, "LEAK.TXT", dos::kOpenRead, handle), dos::kErrorFileNotFound);
    EXPECT_EQ(dos.open(process, "REL.TXT", dos::kOpenRead, handle), dos::kErrorFileNotFound);
    EXPECT_EQ(dos.open(process, "OUT\\SECRET.TXT", dos::kOpenRead, handle),
              dos::kErrorPathNotFound);
    EXPECT_EQ(dos.open(process, "HOSTROOT\\ETC\\PASSWD", dos::kOpenRead, handle),
              dos::kErrorPathNotFound);
    EXPECT_EQ(dos.change_directory(process, "OUT"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.create(process, "OUT\\NEW.TXT", 0, handle), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.make_directory(process, "OUT\\NEWDIR"), dos::kErrorPathNotFound);
    EXPECT_EQ(names("*.*", dos::kDirectory | dos::kHidden | dos::kSystem),
              std::vector<std::string>{});
    uint8_t attributes = 0;
    EXPECT_EQ(dos.get_attributes(process, "LEAK.TXT", attributes), dos::kErrorFileNotFound);

    // Deleting or renaming them does nothing to what they lead to.
    EXPECT_EQ(dos.remove(process, "LEAK.TXT"), dos::kErrorFileNotFound);
    EXPECT_EQ(dos.rename(process, "LEAK.TXT", "MINE.TXT"), dos::kErrorFileNotFound);
    EXPECT_EQ(read_file(outside("SECRET.TXT")), "secret");
    EXPECT_EQ(outside_names(), std::vector<std::string>{"SECRET.TXT"});
}

TEST_F(SandboxTest, LinkToSiblingFolderSharingTheRootsNameIsRefused) {
    // "c2" starts with "c": a check on the text of the path would let it in.
    write_file(temp.path() / "c2" / "X.TXT", "sibling");
    link("../c2", "SIB");
    link("../c2/X.TXT", "SIBX.TXT");
    EXPECT_EQ(get("SIB\\X.TXT"), std::nullopt);
    EXPECT_EQ(get("SIBX.TXT"), std::nullopt);
    EXPECT_EQ(dos.change_directory(process, "SIB"), dos::kErrorPathNotFound);
}

TEST_F(SandboxTest, LinksThatStayInsideAreFollowed) {
    write_file(c("REAL/A.TXT"), "real");
    link("REAL", "ALIAS");
    link(c("REAL/A.TXT"), "B.TXT");
    EXPECT_EQ(get("ALIAS\\A.TXT"), "real");
    EXPECT_EQ(get("B.TXT"), "real");
    EXPECT_EQ(dos.change_directory(process, "ALIAS"), 0);
    EXPECT_EQ(get("A.TXT"), "real");
    EXPECT_EQ(get("..\\B.TXT"), "real");
    // Deleting the link leaves what it names.
    EXPECT_EQ(dos.remove(process, "\\B.TXT"), 0);
    EXPECT_EQ(read_file(c("REAL/A.TXT")), "real");
}

TEST_F(SandboxTest, CreateNeverWritesThroughADanglingLink) {
    link(outside("NEW.TXT"), "NEW.TXT");
    link(outside("lower.txt"), "lower.txt");
    uint16_t handle = 0;
    EXPECT_EQ(dos.create(process, "NEW.TXT", 0, handle), dos::kErrorAccessDenied);
    // A link DOS cannot see does not keep DOS from having its own file.
    EXPECT_EQ(put("LOWER.TXT", "mine"), 0);
    EXPECT_EQ(read_file(c("LOWER.TXT")), "mine");
    EXPECT_EQ(outside_names(), std::vector<std::string>{"SECRET.TXT"});
}

TEST_F(SandboxTest, DeviceNamesAreNeverHostFiles) {
    for (const char* name : {"nul", "CON.TXT", "aux.dat", "LPT1", "clock$"}) {
        write_file(c(name), "host");
    }
    write_file(c("DIR/COM1.TXT"), "host");
    EXPECT_EQ(names("*.*", 0), std::vector<std::string>{});
    EXPECT_EQ(names("DIR\\*.*", 0), std::vector<std::string>{});

    // Opening one gives the null device: nothing to read, writes vanish.
    for (const char* name :
         {"NUL", "con.txt", "AUX.DAT", "lpt1", "CLOCK$", "DIR\\COM1.TXT", "PRN", "COM4.X"}) {
        SCOPED_TRACE(name);
        uint16_t handle = 0;
        ASSERT_EQ(dos.open(process, name, dos::kOpenReadWrite, handle), 0);
        std::vector<uint8_t> buffer(16);
        uint32_t count = 99;
        EXPECT_EQ(dos.read(handle, buffer, count), 0);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(dos.write(handle, buffer, count), 0);
        EXPECT_EQ(count, 16u);
        EXPECT_EQ(dos.close(handle), 0);
        EXPECT_EQ(put(name, "dos"), 0);
    }
    for (const char* name : {"nul", "CON.TXT", "aux.dat", "LPT1", "clock$", "DIR/COM1.TXT"}) {
        EXPECT_EQ(read_file(c(name)), "host") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(c("PRN")));
    EXPECT_FALSE(std::filesystem::exists(c("COM4.X")));

    // Nothing else treats them as files either.
    uint8_t attributes = 0;
    EXPECT_EQ(dos.get_attributes(process, "CON.TXT", attributes), dos::kErrorFileNotFound);
    EXPECT_EQ(dos.remove(process, "CON.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.rename(process, "CON.TXT", "X.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.make_directory(process, "LPT2"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.change_directory(process, "NUL"), dos::kErrorPathNotFound);
    EXPECT_EQ(read_file(c("CON.TXT")), "host");
}

TEST_F(SandboxTest, NamesOutsideTheDosSetAreRefusedAndCreateNothing) {
    for (const char* name : {"A*B.TXT", "A?.TXT", "*.*", "BAD\x01.TXT", "TAB\t.TXT", "A B.TXT",
                             "A+B.TXT", "A|B", "A<B", "A>B", "A\"B", "SEMI;1", "LONGFILENAME.TXT",
                             "README.TEXT", "DIR\\\\X.TXT", "C:\\A:B"}) {
        SCOPED_TRACE(name);
        uint16_t handle = 0;
        EXPECT_EQ(dos.create(process, name, 0, handle), dos::kErrorPathNotFound);
        EXPECT_EQ(dos.make_directory(process, name), dos::kErrorPathNotFound);
    }
    EXPECT_TRUE(std::filesystem::is_empty(c()));
}

TEST_F(SandboxTest, HostEntriesWithoutAnEightThreeNameAreInvisible) {
    write_file(c("longfilename.txt"), "long");
    write_file(c("my file.txt"), "blank");
    write_file(c(".hidden"), "dot");
    write_file(c("a+b.txt"), "plus");
    write_file(c("longdirectory/X.TXT"), "x");
    ASSERT_EQ(::mkfifo(c("PIPE").c_str(), 0600), 0);
    write_file(c("SHORT.TXT"), "short");
    EXPECT_EQ(names("*.*", dos::kDirectory), std::vector<std::string>{"SHORT.TXT"});
    uint16_t handle = 0;
    // DOS would cut the long name to LONGFILE.TXT; that is no name of the host.
    EXPECT_EQ(dos.open(process, "LONGFILE.TXT", dos::kOpenRead, handle), dos::kErrorFileNotFound);
    // A pipe would block whoever opened it.
    EXPECT_EQ(dos.open(process, "PIPE", dos::kOpenRead, handle), dos::kErrorFileNotFound);
}

}  // namespace
