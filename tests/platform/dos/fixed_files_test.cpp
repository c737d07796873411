// Files and directories of a fixed drive through DOS: names in any case,
// handles, seeks, renames, deletes, directories, attributes and free space.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/platform/dos/dos_fixture.h"

namespace {

using dos_test::DosTest;
using dos_test::kDriveC;
using dos_test::kDriveD;
using testing_support::read_file;
using testing_support::write_file;

// Gives a view and not a copy, so the text must live as long as the span is used. Zeros inside the
// text count as data.
std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class FixedFilesTest : public DosTest {
protected:
    // A failure is recorded but does not stop the test. The handle returned is then normally 0,
    // which later file calls refuse.
    uint16_t open(const std::string& path, uint8_t mode = dos::kOpenReadWrite) {
        uint16_t handle = 0;
        EXPECT_EQ(dos.open(process, path, mode, handle), 0) << path;
        return handle;
    }
    // Keeps just the bytes that were delivered, so a read at the end of the file gives a shorter
    // or empty string and not padding.
    std::string read(uint16_t handle, size_t count) {
        std::vector<uint8_t> buffer(count);
        uint32_t got = 0;
        EXPECT_EQ(dos.read(handle, buffer, got), 0);
        return std::string(buffer.begin(), buffer.begin() + got);
    }
    uint32_t seek(uint16_t handle, dos::SeekOrigin origin, int32_t offset) {
        uint32_t position = 0;
        EXPECT_EQ(dos.seek(handle, origin, offset, position), 0);
        return position;
    }
};

TEST_F(FixedFilesTest, HostNamesInAnyCaseAreTheSameDosFile) {
    // These names are made directly on the host, which is the one way to get lower-case names
    // here, as DOS creates its own in upper case.
    write_file(c("readme.txt"), "lower");
    write_file(c("Sub/Inner.Dat"), "inner");
    EXPECT_EQ(get("README.TXT"), "lower");
    EXPECT_EQ(get("ReadMe.Txt"), "lower");
    EXPECT_EQ(get("c:\\sub\\INNER.dat"), "inner");
    EXPECT_EQ(names("*.*", dos::kDirectory), (std::vector<std::string>{"README.TXT", "SUB"}));
    EXPECT_EQ(dos.change_directory(process, "sub"), 0);
    std::string directory;
    EXPECT_EQ(dos.current_directory(process, kDriveC, directory), 0);
    // The directory is reported in upper case, without the drive or a leading backslash, even
    // though it was entered as "sub" and is "Sub" on the host.
    EXPECT_EQ(directory, "SUB");
}

TEST_F(FixedFilesTest, OfTwoHostNamesDifferingInCaseTheUpperCaseOneIsTheDosFile) {
    // This needs a host file system that tells case apart; otherwise each second write would
    // replace the first file.
    write_file(c("data.bin"), "lower");
    write_file(c("DATA.BIN"), "upper");
    write_file(c("Note.txt"), "mixed");
    write_file(c("note.txt"), "lower");
    EXPECT_EQ(get("DATA.BIN"), "upper");
    EXPECT_EQ(get("NOTE.TXT"), "mixed");  // no upper-case one: first in byte order
    // Each pair is listed once, so a search and an open must agree on which host file stands for
    // the DOS name.
    EXPECT_EQ(names("*.*", 0), (std::vector<std::string>{"DATA.BIN", "NOTE.TXT"}));
}

TEST_F(FixedFilesTest, NewNamesAreUpperCaseOnTheHostAndExistingOnesKept) {
    write_file(c("log.txt"), "old");
    EXPECT_EQ(put("newfile.txt", "new"), 0);
    // The existing host file is found without regard to case and rewritten under its own name.
    // Making LOG.TXT beside it would leave two host files for one DOS name, which the last check
    // rules out.
    EXPECT_EQ(put("LOG.TXT", "replaced"), 0);
    EXPECT_EQ(dos.make_directory(process, "newdir"), 0);
    // The target's last part is a new name, so it gets upper case on the host although it was
    // typed in lower case.
    EXPECT_EQ(dos.rename(process, "newfile.txt", "newdir\\moved.txt"), 0);
    EXPECT_EQ(read_file(c("NEWDIR/MOVED.TXT")), "new");
    EXPECT_EQ(read_file(c("log.txt")), "replaced");
    EXPECT_FALSE(std::filesystem::exists(c("LOG.TXT")));
}

TEST_F(FixedFilesTest, WriteThenReadBackInPieces) {
    std::string content;
    // The i / 256 term shifts the pattern by one for each block of 256 bytes, so neighbouring
    // blocks differ and a piece written or read at the wrong place would show.
    for (int i = 0; i < 100000; ++i) {
        content.push_back(static_cast<char>(i * 7 + i / 256));
    }
    uint16_t handle = 0;
    ASSERT_EQ(dos.create(process, "BIG.BIN", 0, handle), 0);
    // Handles 0 to 4 belong to the standard devices in DOS, so files start at 5.
    EXPECT_GE(handle, 5);
    // The content goes out in four writes, three of 30000 bytes and one of 10000. Each must
    // continue where the last one stopped.
    for (size_t at = 0; at < content.size(); at += 30000) {
        const std::string piece = content.substr(at, 30000);
        uint32_t written = 0;
        ASSERT_EQ(dos.write(handle, bytes(piece), written), 0);
        EXPECT_EQ(written, piece.size());
    }
    // The writes left the position at the end, so without this the first read would return
    // nothing.
    EXPECT_EQ(seek(handle, dos::SeekOrigin::begin, 0), 0u);
    std::string back;
    // A short piece marks the end of the file. 100000 bytes make 24 full reads of 4096 and a last
    // one of 1696. An exact multiple would end with an empty read instead.
    for (;;) {
        const std::string piece = read(handle, 4096);
        back += piece;
        if (piece.size() < 4096) {
            break;
        }
    }
    EXPECT_EQ(back, content);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(read_file(c("BIG.BIN")), content);
}

TEST_F(FixedFilesTest, SeekFromEachOrigin) {
    write_file(c("DIGITS.TXT"), "0123456789");
    const uint16_t handle = open("DIGITS.TXT");
    struct Case {
        dos::SeekOrigin origin;
        int32_t offset;
        uint32_t position;
        const char* next_two;
    };
    // The order of the rows matters, because each read moves the position by two and the next row
    // may start from there. After row two the position is 8, so -5 gives 3. The last row leaves it
    // at 2, which the refused seeks below rely on.
    const Case cases[] = {
        {dos::SeekOrigin::begin, 3, 3, "34"},
        {dos::SeekOrigin::current, 1, 6, "67"},  // after reading 2: 5 + 1
        {dos::SeekOrigin::current, -5, 3, "34"},
        {dos::SeekOrigin::end, -4, 6, "67"},
        {dos::SeekOrigin::end, 0, 10, ""},
        {dos::SeekOrigin::begin, 0, 0, "01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seek(handle, c.origin, c.offset), c.position);
        EXPECT_EQ(read(handle, 2), c.next_two);
    }
    // Before the start is refused, and the position stays where it was.
    uint32_t position = 0;
    EXPECT_EQ(dos.seek(handle, dos::SeekOrigin::begin, -1, position), dos::kErrorInvalidFunction);
    // From position 2, going back 3 would end at -1. The read after it returns "23", so the
    // position is still 2.
    EXPECT_EQ(dos.seek(handle, dos::SeekOrigin::current, -3, position), dos::kErrorInvalidFunction);
    EXPECT_EQ(read(handle, 2), "23");
    // Past the end and written: the gap is zeros.
    EXPECT_EQ(seek(handle, dos::SeekOrigin::end, 2), 12u);
    uint32_t written = 0;
    EXPECT_EQ(dos.write(handle, bytes("AB"), written), 0);
    EXPECT_EQ(dos.close(handle), 0);
    // The length is given because the text has zeros inside, and a plain literal would end at the
    // first one.
    EXPECT_EQ(read_file(c("DIGITS.TXT")), std::string("0123456789\0\0AB", 14));
}

TEST_F(FixedFilesTest, WritingNothingSetsTheLengthToThePosition) {
    write_file(c("CUT.TXT"), "0123456789");
    const uint16_t handle = open("CUT.TXT");
    // An empty write makes the position the new length: from 4 it cuts ten bytes down to four, and
    // from 6 it then lengthens the file with two zeros.
    seek(handle, dos::SeekOrigin::begin, 4);
    uint32_t written = 99;
    EXPECT_EQ(dos.write(handle, {}, written), 0);
    EXPECT_EQ(written, 0u);
    // The host file is read while the handle is still open, so the change must have reached it
    // without waiting for the close.
    EXPECT_EQ(read_file(c("CUT.TXT")), "0123");
    seek(handle, dos::SeekOrigin::begin, 6);
    EXPECT_EQ(dos.write(handle, {}, written), 0);
    EXPECT_EQ(read_file(c("CUT.TXT")), std::string("0123\0\0", 6));
    EXPECT_EQ(dos.close(handle), 0);
}

TEST_F(FixedFilesTest, AccessModesAreKept) {
    write_file(c("FILE.TXT"), "text");
    uint32_t count = 0;
    std::vector<uint8_t> buffer(4);
    // The mode belongs to the handle and not to the file: the reader and the writer are open on
    // the same file together, and each is refused the other's operation.
    const uint16_t reader = open("FILE.TXT", dos::kOpenRead);
    EXPECT_EQ(dos.write(reader, bytes("x"), count), dos::kErrorAccessDenied);
    const uint16_t writer = open("FILE.TXT", dos::kOpenWrite);
    EXPECT_EQ(dos.read(writer, buffer, count), dos::kErrorAccessDenied);
    uint16_t handle = 0;
    // The low bits pick read, write or both as 0, 1 and 2, so 3 is no valid mode.
    EXPECT_EQ(dos.open(process, "FILE.TXT", 3, handle), dos::kErrorInvalidAccess);
    // Sharing bits are taken and mean nothing here.
    EXPECT_EQ(dos.open(process, "FILE.TXT", 0x40 | dos::kOpenRead, handle), 0);
    EXPECT_EQ(read_file(c("FILE.TXT")), "text");
}

TEST_F(FixedFilesTest, ReadOnlyFilesCanBeReadButNotChanged) {
    write_file(c("RO.TXT"), "keep");
    std::filesystem::permissions(c("RO.TXT"), std::filesystem::perms::owner_read);
    uint16_t handle = 0;
    EXPECT_EQ(dos.open(process, "RO.TXT", dos::kOpenWrite, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.open(process, "RO.TXT", dos::kOpenReadWrite, handle), dos::kErrorAccessDenied);
    // Creating an existing file would empty it, so the attribute has to be checked before anything
    // is cut. The content is read back below to prove it.
    EXPECT_EQ(dos.create(process, "RO.TXT", 0, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.remove(process, "RO.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(get("RO.TXT"), "keep");
    uint8_t attributes = 0;
    EXPECT_EQ(dos.get_attributes(process, "RO.TXT", attributes), 0);
    EXPECT_EQ(attributes, dos::kReadOnly | dos::kArchive);

    // Created read-only: this handle still writes, the next cannot.
    ASSERT_EQ(dos.create(process, "NEWRO.TXT", dos::kReadOnly, handle), 0);
    uint32_t written = 0;
    // The attribute is tested when a file is opened, so the handle that created it can still fill
    // it. Otherwise a read-only file could not be given any content.
    EXPECT_EQ(dos.write(handle, bytes("made"), written), 0);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(dos.open(process, "NEWRO.TXT", dos::kOpenWrite, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(get("NEWRO.TXT"), "made");
}

TEST_F(FixedFilesTest, CreateRefusesDirectoryAndLabelAttributes) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.create(process, "X.TXT", dos::kDirectory, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.create(process, "X.TXT", dos::kVolumeLabel, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.make_directory(process, "SUB"), 0);
    // Creating over a directory must not replace it, and opening one is refused even for reading.
    // The final check confirms that it is still there.
    EXPECT_EQ(dos.create(process, "SUB", 0, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.open(process, "SUB", dos::kOpenRead, handle), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.create(process, "NODIR\\X.TXT", 0, handle), dos::kErrorPathNotFound);
    EXPECT_TRUE(std::filesystem::is_directory(c("SUB")));
}

TEST_F(FixedFilesTest, BadHandlesAreRefused) {
    std::vector<uint8_t> buffer(4);
    uint32_t count = 0;
    uint32_t position = 0;
    write_file(c("A.TXT"), "a");
    const uint16_t closed = open("A.TXT");
    EXPECT_EQ(dos.close(closed), 0);
    // The list covers the standard handles 0, 1 and 4, which are no open files here, a handle that
    // was just closed, one in range that was not opened, and the largest value, far outside the
    // table.
    for (const uint16_t handle :
         {uint16_t{0}, uint16_t{1}, uint16_t{4}, closed, uint16_t{200}, uint16_t{0xFFFF}}) {
        EXPECT_EQ(dos.read(handle, buffer, count), dos::kErrorInvalidHandle) << handle;
        EXPECT_EQ(dos.write(handle, buffer, count), dos::kErrorInvalidHandle) << handle;
        EXPECT_EQ(dos.seek(handle, dos::SeekOrigin::begin, 0, position), dos::kErrorInvalidHandle);
        EXPECT_EQ(dos.close(handle), dos::kErrorInvalidHandle) << handle;
    }
}

TEST_F(FixedFilesTest, HandlesRunOutAndAreReused) {
    write_file(c("A.TXT"), "a");
    std::vector<uint16_t> handles;
    uint16_t handle = 0;
    uint16_t error = 0;
    while ((error = dos.open(process, "A.TXT", dos::kOpenRead, handle)) == 0) {
        handles.push_back(handle);
        // Ends the test if the handles fail to run out, as the loop would otherwise go on for
        // ever.
        ASSERT_LT(handles.size(), 1000u);
    }
    EXPECT_EQ(error, dos::kErrorTooManyOpenFiles);
    EXPECT_EQ(handles.front(), 5);
    // Handles 5 to 254 make 250 open files before the table is full.
    EXPECT_EQ(handles.back(), 254);
    EXPECT_EQ(dos.create(process, "B.TXT", 0, handle), dos::kErrorTooManyOpenFiles);
    // A free handle must be found before the file is made, or a refused create would leave an
    // empty file on the host.
    EXPECT_FALSE(std::filesystem::exists(c("B.TXT")));
    // The fourth handle, number 8, becomes the one free slot, so the next open has to return it.
    EXPECT_EQ(dos.close(handles[3]), 0);
    EXPECT_EQ(dos.open(process, "A.TXT", dos::kOpenRead, handle), 0);
    EXPECT_EQ(handle, handles[3]);
    dos.close_all();
    std::vector<uint8_t> buffer(1);
    uint32_t got = 0;
    // This handle was valid until close_all, so the refusal shows that it closes handles the test
    // never closed itself.
    EXPECT_EQ(dos.read(handle, buffer, got), dos::kErrorInvalidHandle);
}

TEST_F(FixedFilesTest, RenameMovesWithinADriveAndNeverOverwrites) {
    write_file(c("A.TXT"), "a");
    write_file(c("B.TXT"), "b");
    write_file(c("DIR/KEEP.TXT"), "k");
    // The rows run in order on the same files. The refused ones must leave A.TXT in place, as the
    // first successful rename needs it. After that each row builds on the one before: A.TXT
    // becomes C.TXT, moves into DIR as A.TXT, and goes along when DIR becomes FOLDER.
    const std::tuple<const char*, const char*, uint16_t> cases[] = {
        {"A.TXT", "B.TXT", dos::kErrorAccessDenied},
        {"A.TXT", "b.txt", dos::kErrorAccessDenied},
        {"A.TXT", "a.txt", dos::kErrorAccessDenied},  // itself
        {"MISSING.TXT", "X.TXT", dos::kErrorFileNotFound},
        {"NODIR\\A.TXT", "X.TXT", dos::kErrorPathNotFound},
        {"A.TXT", "NODIR\\X.TXT", dos::kErrorPathNotFound},
        {"A.TXT", "D:\\X.TXT", dos::kErrorNotSameDevice},
        {"A.TXT", "BAD*.TXT", dos::kErrorPathNotFound},
        {"A.TXT", "C.TXT", 0},
        {"C.TXT", "DIR\\A.TXT", 0},
        {"DIR", "FOLDER", 0},
    };
    for (const auto& [from, to, error] : cases) {
        EXPECT_EQ(dos.rename(process, from, to), error) << from << " -> " << to;
    }
    EXPECT_EQ(read_file(c("B.TXT")), "b");
    EXPECT_EQ(read_file(c("FOLDER/A.TXT")), "a");
    EXPECT_EQ(read_file(c("FOLDER/KEEP.TXT")), "k");
}

TEST_F(FixedFilesTest, DeleteRemovesFilesOnly) {
    write_file(c("A.TXT"), "a");
    std::filesystem::create_directories(c("DIR"));
    EXPECT_EQ(dos.remove(process, "a.txt"), 0);
    EXPECT_FALSE(std::filesystem::exists(c("A.TXT")));
    // A missing file in an existing directory and a missing directory give different errors, and
    // programs can tell the two apart.
    EXPECT_EQ(dos.remove(process, "A.TXT"), dos::kErrorFileNotFound);
    EXPECT_EQ(dos.remove(process, "NODIR\\A.TXT"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.remove(process, "DIR"), dos::kErrorAccessDenied);
    // Wildcards are not expanded here. The pattern is refused as a bad path, so one call cannot
    // delete several files.
    EXPECT_EQ(dos.remove(process, "*.*"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.remove(process, "C:\\"), dos::kErrorAccessDenied);
    EXPECT_TRUE(std::filesystem::is_directory(c("DIR")));
}

TEST_F(FixedFilesTest, MakeAndRemoveDirectories) {
    EXPECT_EQ(dos.make_directory(process, "TOP"), 0);
    EXPECT_EQ(dos.make_directory(process, "TOP\\SUB"), 0);
    // The directory exists as TOP, and names are compared without regard to case, so this is a
    // duplicate.
    EXPECT_EQ(dos.make_directory(process, "top"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.make_directory(process, "NONE\\SUB"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.remove_directory(process, "TOP"), dos::kErrorAccessDenied);  // not empty
    EXPECT_EQ(dos.remove_directory(process, "NONE"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.remove_directory(process, "\\"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.change_directory(process, "TOP\\SUB"), 0);
    // SUB is empty, so its being the current directory is the one reason for refusing. Once ".."
    // has left it, the same directory can be removed, now by its name relative to TOP.
    EXPECT_EQ(dos.remove_directory(process, "\\TOP\\SUB"), dos::kErrorCurrentDirectory);
    EXPECT_EQ(dos.change_directory(process, ".."), 0);
    EXPECT_EQ(dos.remove_directory(process, "SUB"), 0);
    EXPECT_FALSE(std::filesystem::exists(c("TOP/SUB")));
    // A directory holding files DOS cannot see is not empty: they are kept.
    EXPECT_EQ(dos.change_directory(process, "\\"), 0);
    // This name does not fit the DOS form of eight and three characters, so a DOS search would not
    // show it. The removal has to look at what the host directory really holds.
    write_file(c("TOP/a long name.txt"), "kept");
    EXPECT_EQ(dos.remove_directory(process, "\\TOP"), dos::kErrorAccessDenied);
    EXPECT_EQ(read_file(c("TOP/a long name.txt")), "kept");
    write_file(c("FILE.TXT"), "f");
    // A file is not accepted as a directory, and the error is the same as for a missing one.
    EXPECT_EQ(dos.remove_directory(process, "\\FILE.TXT"), dos::kErrorPathNotFound);
}

TEST_F(FixedFilesTest, CurrentDirectoryIsPerDriveAndRelativePathsFollowIt) {
    write_file(c("ONE/TWO/FILE.TXT"), "deep");
    write_file(c("ONE/UP.TXT"), "up");
    EXPECT_EQ(dos.change_directory(process, "ONE\\TWO"), 0);
    EXPECT_EQ(get("FILE.TXT"), "deep");
    EXPECT_EQ(get("..\\UP.TXT"), "up");
    // A drive letter without a backslash starts from that drive's current directory, not from its
    // root.
    EXPECT_EQ(get("C:FILE.TXT"), "deep");
    EXPECT_EQ(dos.change_directory(process, ".."), 0);
    std::string directory;
    EXPECT_EQ(dos.current_directory(process, kDriveC, directory), 0);
    EXPECT_EQ(directory, "ONE");
    // Failing changes leave it where it was.
    EXPECT_EQ(dos.change_directory(process, "NONE"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.change_directory(process, "UP.TXT"), dos::kErrorPathNotFound);
    EXPECT_EQ(dos.change_directory(process, "Q:\\"), dos::kErrorInvalidDrive);
    EXPECT_EQ(dos.current_directory(process, kDriveC, directory), 0);
    EXPECT_EQ(directory, "ONE");
    // Drives are counted from zero here, so 16 would be Q:, the first one after P:. The output
    // string is not checked after the error.
    EXPECT_EQ(dos.current_directory(process, 16, directory), dos::kErrorInvalidDrive);
    // A change on another drive is that drive's.
    EXPECT_EQ(dos.set_current_drive(process, 16), dos::kErrorInvalidDrive);
    EXPECT_EQ(process.current_drive, kDriveC);
    EXPECT_EQ(dos.set_current_drive(process, kDriveD), 0);
    // D: is the current drive now, yet the path names C:, so the directory of C: changes while D:
    // stays both current and at its root.
    EXPECT_EQ(dos.change_directory(process, "C:\\ONE\\TWO"), 0);
    EXPECT_EQ(dos.current_directory(process, kDriveC, directory), 0);
    EXPECT_EQ(directory, "ONE\\TWO");
    EXPECT_EQ(dos.current_directory(process, kDriveD, directory), 0);
    EXPECT_EQ(directory, "");
}

TEST_F(FixedFilesTest, AttributesOfFilesAndDirectories) {
    write_file(c("FILE.TXT"), "f");
    std::filesystem::create_directories(c("DIR"));
    const std::tuple<const char*, uint16_t, uint8_t> cases[] = {
        {"FILE.TXT", 0, dos::kArchive},
        {"dir", 0, dos::kDirectory},
        {"C:\\", 0, dos::kDirectory},
        {"MISSING.TXT", dos::kErrorFileNotFound, 0},
        {"NODIR\\FILE.TXT", dos::kErrorPathNotFound, 0},
    };
    for (const auto& [path, error, expected] : cases) {
        uint8_t attributes = 0;
        EXPECT_EQ(dos.get_attributes(process, path, attributes), error) << path;
        // The attributes mean something on success alone, so the failing rows check just the
        // error.
        if (error == 0) {
            EXPECT_EQ(attributes, expected) << path;
        }
    }
}

TEST_F(FixedFilesTest, SetFreeSpaceIsReportedAndTakenByWrites) {
    constexpr uint64_t kFree = 1024 * 1024;
    drives[kDriveC].free_bytes = kFree;
    dos::FreeSpace space;
    ASSERT_EQ(dos.free_space(process, 0, space), 0);
    // The cluster size is kept for the later checks. The figure of one megabyte divides evenly
    // into clusters, so the reported space can be compared exactly and not just within rounding.
    const uint32_t cluster = uint32_t{space.sectors_per_cluster} * space.bytes_per_sector;
    EXPECT_EQ(uint64_t{space.available_clusters} * cluster, kFree);
    EXPECT_GE(space.total_clusters, space.available_clusters);

    EXPECT_EQ(put("HALF.BIN", std::string(kFree / 2, 'h')), 0);
    // Here 0 means the current drive and real drives count from 1, hence kDriveC + 1, unlike the
    // zero-based index used for the drives themselves.
    ASSERT_EQ(dos.free_space(process, kDriveC + 1, space), 0);
    EXPECT_EQ(uint64_t{space.available_clusters} * cluster, kFree / 2);

    // A write that does not fit fails whole and leaves the file as it was.
    const uint16_t handle = [&] {
        uint16_t h = 0;
        EXPECT_EQ(dos.open(process, "HALF.BIN", dos::kOpenReadWrite, h), 0);
        return h;
    }();
    uint32_t position = 0;
    EXPECT_EQ(dos.seek(handle, dos::SeekOrigin::end, 0, position), 0);
    uint32_t written = 99;
    // One byte more than the half that is left, the smallest append that must fail. A set figure
    // refuses it whole, where a filling disk would take the part that fits.
    const std::string too_much(kFree / 2 + 1, 'x');
    EXPECT_EQ(dos.write(handle, bytes(too_much), written), dos::kErrorDiskFull);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(std::filesystem::file_size(c("HALF.BIN")), kFree / 2);
    // Overwriting in place needs no room; what fits, fits.
    EXPECT_EQ(dos.seek(handle, dos::SeekOrigin::begin, 0, position), 0);
    EXPECT_EQ(dos.write(handle, bytes(std::string(kFree / 2, 'o')), written), 0);
    // The write before left the position at the old end, so this one lengthens the file by exactly
    // the remaining half and brings the figure to 0.
    EXPECT_EQ(dos.write(handle, bytes(std::string(kFree / 2, 'p')), written), 0);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(drives[kDriveC].free_bytes, 0u);
    EXPECT_EQ(put("MORE.TXT", "x"), dos::kErrorDiskFull);
    // Deleting gives the room back.
    EXPECT_EQ(dos.remove(process, "HALF.BIN"), 0);
    // The file had grown to the full figure, so deleting it gives everything back. The failed put
    // before it must have taken no room.
    EXPECT_EQ(drives[kDriveC].free_bytes, kFree);
}

TEST_F(FixedFilesTest, FreeSpaceOfTheHostWithoutASetFigure) {
    dos::FreeSpace space;
    ASSERT_EQ(dos.free_space(process, 0, space), 0);
    EXPECT_EQ(space.bytes_per_sector, 512);
    EXPECT_GE(space.sectors_per_cluster, 1);
    EXPECT_LE(space.sectors_per_cluster, 64);
    EXPECT_LE(space.available_clusters, space.total_clusters);
    // The host's own figure is an upper bound and not an exact match, since DOS counts whole
    // clusters of at most 64 sectors and its counts are limited in size.
    const auto host = std::filesystem::space(c());
    const uint64_t cluster = uint64_t{space.sectors_per_cluster} * space.bytes_per_sector;
    EXPECT_LE(uint64_t{space.available_clusters} * cluster, host.available);
    // With drives counted from 1 in this call, 17 is the first number past P:, the same drive that
    // is 16 in the calls counting from zero.
    EXPECT_EQ(dos.free_space(process, 17, space), dos::kErrorInvalidDrive);
}

}  // namespace
