// Faults set on a fixed drive: the n-th call of a kind fails once with the
// DOS error programs would get, and a drive that fills up takes what fits.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/platform/dos/dos_fixture.h"

namespace {

using dos::FaultOp;
using dos_test::DosTest;
using dos_test::kDriveC;
using testing_support::read_file;
using testing_support::write_file;

// The span borrows the string's own memory, so the string has to outlive it. A temporary made in
// the argument list lasts until the whole call has finished, which covers its use in a write. The
// length comes from size(), so no terminator is passed on.
std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class DriveFaultsTest : public DosTest {
protected:
    // Returned by reference, so a fault set here lands on the drive's own state and not on a copy.
    dos::DriveFaults& faults() { return drives[kDriveC].faults; }

    // One call of `op` on a file of C: that exists; its DOS error.
    uint16_t call(FaultOp op) {
        // Written through the host and not through DOS, so it uses up no counted open or write. It
        // also puts back the file that an earlier rename or remove took away, which lets a test
        // repeat the same kind of call.
        write_file(c("FILE.TXT"), "old text");
        uint16_t handle = 0;
        uint16_t error = 0;
        uint32_t count = 0;
        std::vector<uint8_t> buffer(16);
        switch (op) {
            case FaultOp::open:
                error = dos.open(process, "FILE.TXT", dos::kOpenRead, handle);
                break;
            case FaultOp::read:
                // The open that a read needs must itself succeed, so a fault set on reads has to
                // count reads alone. The write case below relies on the same separation.
                EXPECT_EQ(dos.open(process, "FILE.TXT", dos::kOpenRead, handle), 0);
                error = dos.read(handle, buffer, count);
                break;
            case FaultOp::write:
                EXPECT_EQ(dos.open(process, "FILE.TXT", dos::kOpenReadWrite, handle), 0);
                error = dos.write(handle, bytes("new"), count);
                break;
            case FaultOp::rename:
                error = dos.rename(process, "FILE.TXT", "MOVED.TXT");
                // The target is cleared through the host because DOS refuses to rename onto an
                // existing name, and the next call would then fail for the wrong reason. After a
                // failed rename there is nothing to delete, and the host call just returns false.
                std::filesystem::remove(c("MOVED.TXT"));
                return error;
            case FaultOp::remove:
                return dos.remove(process, "FILE.TXT");
        }
        // Zero stands for no open handle, since a failed open has nothing to close. A failed read
        // or write still leaves its handle open, so it is closed here as well.
        if (handle != 0) {
            EXPECT_EQ(dos.close(handle), 0);
        }
        return error;
    }
};

TEST_F(DriveFaultsTest, TheNthCallOfEachKindFailsOnceWithItsDosError) {
    // Each row holds the kind of call, the error asked for and the error expected. Asking for 0
    // picks the kind's own default, so a write gives a write fault. A nonzero value is returned as
    // it is, as the disk-full write shows.
    const std::tuple<FaultOp, uint16_t, uint16_t> cases[] = {
        {FaultOp::open, 0, dos::kErrorAccessDenied},
        {FaultOp::read, 0, dos::kErrorReadFault},
        {FaultOp::write, 0, dos::kErrorWriteFault},
        {FaultOp::rename, 0, dos::kErrorAccessDenied},
        {FaultOp::remove, 0, dos::kErrorAccessDenied},
        {FaultOp::write, dos::kErrorDiskFull, dos::kErrorDiskFull},
        {FaultOp::open, dos::kErrorTooManyOpenFiles, dos::kErrorTooManyOpenFiles},
    };
    for (const auto& [op, asked, expected] : cases) {
        SCOPED_TRACE(std::string(dos::fault_op_name(op)));
        // With n = 3 the first two calls pass, the third fails and the fourth passes again, which
        // shows that the fault is used up by firing once.
        faults().fail(op, 3, asked);
        EXPECT_EQ(call(op), 0);
        EXPECT_EQ(call(op), 0);
        EXPECT_EQ(call(op), expected);
        EXPECT_EQ(call(op), 0);
        // The rows share one drive, so a fault left over here would upset the counts of the next
        // row.
        EXPECT_FALSE(faults().any());
    }
}

TEST_F(DriveFaultsTest, AFailedCallChangesNothing) {
    write_file(c("KEEP.TXT"), "kept");
    faults().fail(FaultOp::write, 1);
    uint16_t handle = 0;
    ASSERT_EQ(dos.open(process, "KEEP.TXT", dos::kOpenReadWrite, handle), 0);
    // Starts at a value the write could not leave by chance, so the zero checked below must have
    // been stored by the failing call.
    uint32_t written = 99;
    EXPECT_EQ(dos.write(handle, bytes("changed"), written), dos::kErrorWriteFault);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(dos.close(handle), 0);
    // Two faults wait at the same time, and each must fire on its own kind of call without using
    // up the other.
    faults().fail(FaultOp::rename, 1);
    faults().fail(FaultOp::remove, 1);
    EXPECT_EQ(dos.rename(process, "KEEP.TXT", "GONE.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(dos.remove(process, "KEEP.TXT"), dos::kErrorAccessDenied);
    EXPECT_EQ(read_file(c("KEEP.TXT")), "kept");
    EXPECT_FALSE(std::filesystem::exists(c("GONE.TXT")));
    // Creating a file is an open.
    faults().fail(FaultOp::open, 1);
    // The open fault has to strike before the host file is made, or an empty NEW.TXT would be left
    // behind.
    EXPECT_EQ(put("NEW.TXT", "x"), dos::kErrorAccessDenied);
    EXPECT_FALSE(std::filesystem::exists(c("NEW.TXT")));
}

TEST_F(DriveFaultsTest, OnlyTheDriveItIsSetOnCounts) {
    ASSERT_TRUE(insert_disc({{"README.TXT", "on the disc"}}, "DISC"));
    // With a count of 1, any open wrongly charged to C: would use up the fault, and the last call
    // of this test would then succeed. The disc file and the device are opened in between to prove
    // that neither is counted.
    faults().fail(FaultOp::open, 1);
    EXPECT_EQ(get("D:\\README.TXT"), "on the disc");
    EXPECT_EQ(get("C:\\NUL"), "");  // a device is no file of the drive
    EXPECT_EQ(call(FaultOp::open), dos::kErrorAccessDenied);
}

TEST_F(DriveFaultsTest, AFillingDiskTakesWhatFitsAndReportsFewerBytes) {
    // The ten bytes of room are used as 7, then 3 of the 6 asked for, then 0 of 4. All three
    // writes return success, so a program can tell that the disk is full from the short count
    // alone.
    faults().fill_after(10);
    uint16_t handle = 0;
    ASSERT_EQ(dos.create(process, "LOG.TXT", 0, handle), 0);
    uint32_t written = 0;
    EXPECT_EQ(dos.write(handle, bytes("0123456"), written), 0);
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(dos.write(handle, bytes("789abc"), written), 0);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(dos.write(handle, bytes("more"), written), 0);
    EXPECT_EQ(written, 0u);
    // Overwriting needs no room.
    uint32_t position = 0;
    // Bytes 0 to 3 already belong to the file, so writing them again does not lengthen it and
    // passes with no room left.
    ASSERT_EQ(dos.seek(handle, dos::SeekOrigin::begin, 0, position), 0);
    EXPECT_EQ(dos.write(handle, bytes("ABCD"), written), 0);
    EXPECT_EQ(written, 4u);
    // Growing by a zero-byte write fails whole.
    ASSERT_EQ(dos.seek(handle, dos::SeekOrigin::begin, 20, position), 0);
    // An empty write sets the file's length to the position, here from 10 to 20, which needs ten
    // bytes when none are left. A short count could not show that, as no bytes were asked for, so
    // the call returns an error.
    EXPECT_EQ(dos.write(handle, {}, written), dos::kErrorDiskFull);
    EXPECT_EQ(dos.close(handle), 0);
    EXPECT_EQ(read_file(c("LOG.TXT")), "ABCD456789");
    // The free space DOS reports is the host's still.
    dos::FreeSpace space;
    ASSERT_EQ(dos.free_space(process, 0, space), 0);
    EXPECT_GT(space.available_clusters, 0);
    // Deleting gives the room back.
    EXPECT_EQ(dos.remove(process, "LOG.TXT"), 0);
    // The deleted file was ten bytes long, so the room goes from 0 back to the full 10.
    EXPECT_EQ(faults().room(), 10u);
    EXPECT_EQ(faults().describe(), "full after 10 bytes");
    faults().clear();
    EXPECT_EQ(faults().describe(), "none");
}

TEST_F(DriveFaultsTest, FillingAndASetFreeSpaceFigureTogether) {
    // The set figure refuses what does not fit whole; the filling disk cuts
    // first, so the figure sees only what reaches it.
    drives[kDriveC].free_bytes = 6;
    // Of the eight bytes written below, the fill limit lets 4 through. Those fit in the figure of
    // 6 and leave 2. Checked the other way round, 8 against 6 would have been refused outright.
    faults().fill_after(4);
    uint16_t handle = 0;
    ASSERT_EQ(dos.create(process, "BOTH.TXT", 0, handle), 0);
    uint32_t written = 0;
    EXPECT_EQ(dos.write(handle, bytes("12345678"), written), 0);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(drives[kDriveC].free_bytes, 2u);
    EXPECT_EQ(dos.close(handle), 0);
    faults().clear();
    drives[kDriveC].free_bytes = 1;
    // Now the figure is the tighter of the two. The limit of 100 passes both bytes of "xy" uncut,
    // and the figure of 1 refuses them whole.
    faults().fill_after(100);
    ASSERT_EQ(dos.open(process, "BOTH.TXT", dos::kOpenReadWrite, handle), 0);
    uint32_t position = 0;
    // Writing at the end makes both bytes need new room; at the start they would overwrite and
    // succeed.
    ASSERT_EQ(dos.seek(handle, dos::SeekOrigin::end, 0, position), 0);
    EXPECT_EQ(dos.write(handle, bytes("xy"), written), dos::kErrorDiskFull);
    // A write refused by the figure must not be charged to the fill limit.
    EXPECT_EQ(faults().room(), 100u);
    EXPECT_EQ(dos.close(handle), 0);
}

}  // namespace

namespace {

class RewriteTest : public DriveFaultsTest {
protected:
    // Reads the host directory itself, so names keep their host case and a stray temporary file
    // would show up. The list is sorted because the iterator gives entries in no fixed order.
    std::vector<std::string> host_names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(c("DIR"))) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(RewriteTest, AFailingStepLeavesTheOldFileAndNoNewOne) {
    const std::string longer = "the new text, longer than the old";
    // Each row breaks a different step of a rewrite: the open, the write, the rename, or the room
    // for the text. The text is 33 bytes, so a limit of 10 cuts it short. A plain write would
    // report that as success with a lower count, but a rewrite must turn it into a disk-full
    // error.
    const std::pair<std::function<void(dos::DriveFaults&)>, uint16_t> cases[] = {
        {[](dos::DriveFaults& f) { f.fail(FaultOp::open, 1); }, dos::kErrorAccessDenied},
        {[](dos::DriveFaults& f) { f.fail(FaultOp::write, 1); }, dos::kErrorWriteFault},
        {[](dos::DriveFaults& f) { f.fail(FaultOp::rename, 1); }, dos::kErrorAccessDenied},
        {[](dos::DriveFaults& f) { f.fill_after(10); }, dos::kErrorDiskFull},
    };
    for (const auto& [set, expected] : cases) {
        // Restores the old text through the host, so each row starts from the same file whatever
        // the one before did.
        write_file(c("DIR/Data.Txt"), "old text");
        faults().clear();
        set(faults());
        EXPECT_EQ(dos.rewrite(process, "DIR\\DATA.TXT", bytes(longer)), expected);
        EXPECT_EQ(read_file(c("DIR/Data.Txt")), "old text");
        // One name in the listing means that no partly written file was left beside the old one.
        EXPECT_EQ(host_names(), std::vector<std::string>{"Data.Txt"});
    }
    // A file that was not there is not there after a failure either.
    faults().clear();
    faults().fill_after(3);
    EXPECT_EQ(dos.rewrite(process, "DIR\\NEW.TXT", bytes(longer)), dos::kErrorDiskFull);
    EXPECT_EQ(host_names(), std::vector<std::string>{"Data.Txt"});
}

TEST_F(RewriteTest, TheNewTextReplacesTheOldUnderItsHostName) {
    write_file(c("DIR/Data.Txt"), "a much longer old text than the new one");
    write_file(c("DIR/~RW00000.$$$"), "another rewrite's leftover");
    // The figure may rise above its start: the 39-byte old text is given back and the 5 new bytes
    // are taken, which leaves 134.
    drives[kDriveC].free_bytes = 100;
    EXPECT_EQ(dos.rewrite(process, "C:\\DIR\\data.txt", bytes("short")), 0);
    EXPECT_EQ(read_file(c("DIR/Data.Txt")), "short");
    EXPECT_EQ(host_names(), (std::vector<std::string>{"Data.Txt", "~RW00000.$$$"}));
    // The old file's room came back, the new one's was taken.
    EXPECT_EQ(drives[kDriveC].free_bytes, 100u - 5u + 39u);
    // With no old file to take a host name from, the new one gets the name in upper case.
    EXPECT_EQ(dos.rewrite(process, "C:\\DIR\\FRESH.TXT", bytes("made")), 0);
    EXPECT_EQ(read_file(c("DIR/FRESH.TXT")), "made");
    // What DOS may not change, a rewrite may not either.
    const std::pair<const char*, uint16_t> refused[] = {
        {"C:\\DIR", dos::kErrorAccessDenied},
        {"C:\\NONE\\X.TXT", dos::kErrorPathNotFound},
        {"C:\\DIR\\NUL", dos::kErrorAccessDenied},
        {"D:\\X.TXT", dos::kErrorAccessDenied},
    };
    for (const auto& [path, error] : refused) {
        EXPECT_EQ(dos.rewrite(process, path, bytes("x")), error) << path;
    }
}

}  // namespace
