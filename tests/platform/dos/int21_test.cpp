// INT 21h at register level: names and buffers in real-mode memory,
// handles and results in registers, carry and AX on failure.

#include <gtest/gtest.h>

#include "platform/machine/registers.h"
#include "tests/platform/dos/dos_fixture.h"

namespace {

using dos_test::DosTest;
using dos_test::kDriveC;
using dos_test::kUserSegment;
using machine::linear;
using machine::Registers;
using testing_support::read_file;
using testing_support::write_file;

// Offsets of the program's data in kUserSegment.
constexpr uint16_t kName = 0x0000;
constexpr uint16_t kOtherName = 0x0100;
constexpr uint16_t kBuffer = 0x0200;
constexpr uint16_t kDta = 0x8000;

// A test places names and data in kUserSegment, hands their offsets to call() in registers, and
// reads the outcome from the returned copy and from memory.
class Int21Test : public DosTest {
protected:
    void poke_text(uint16_t offset, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            memory.write8(linear(kUserSegment, offset) + static_cast<uint32_t>(i),
                          static_cast<uint8_t>(text[i]));
        }
        // The terminating zero makes the area one byte longer than the text; an empty text still
        // writes this byte.
        memory.write8(linear(kUserSegment, offset) + static_cast<uint32_t>(text.size()), 0);
    }
    // Stops at the first zero byte or after `limit` bytes, so a result without a terminator comes
    // back cut instead of running on.
    std::string peek_text(uint16_t offset, size_t limit) {
        std::string text;
        for (uint32_t i = 0; i < limit; ++i) {
            const char c = static_cast<char>(memory.read8(linear(kUserSegment, offset) + i));
            if (c == '\0') {
                break;
            }
            text.push_back(c);
        }
        return text;
    }
    // Calls INT 21h with AH:AL = `ax` and DS = the program's segment.
    Registers call(uint16_t ax, Registers regs = {}) {
        regs.set_ax(ax);
        // Replaces any DS the caller set. A test that needs another segment has to call
        // handle_int21 itself, as BuffersOutsideMemoryAreRefused does.
        regs.ds = kUserSegment;
        handled = dos.handle_int21(process, regs);
        return regs;
    }
    // Each use overwrites the name at kName, so a call that takes two names must put the second
    // one elsewhere, at kOtherName.
    Registers with_name(const std::string& name) {
        poke_text(kName, name);
        Registers regs;
        regs.set_dx(kName);
        return regs;
    }
    Registers set_dta() {
        Registers regs;
        regs.set_dx(kDta);
        return call(0x1A00, regs);
    }
    // The name find-first or find-next left in the DTA.
    std::string dta_name() { return peek_text(kDta + 0x1E, 13); }

    // Holds the answer for the latest call() only; set_dta() overwrites it too, because it goes
    // through call().
    bool handled = false;
};

TEST_F(Int21Test, CreateWriteSeekReadClose) {
    Registers regs = call(0x3C00, with_name("C:\\REGS.TXT"));
    ASSERT_TRUE(handled);
    ASSERT_FALSE(regs.carry());
    const uint16_t handle = regs.ax();
    // Handles 0 to 4 are the standard devices in DOS, so a file's handle starts at 5.
    EXPECT_GE(handle, 5);

    poke_text(kBuffer, "register level");
    // Starting from fresh registers keeps the results of the previous call from passing as results
    // of the next one.
    regs = {};
    regs.set_bx(handle);
    regs.set_cx(14);
    regs.set_dx(kBuffer);
    regs = call(0x4000, regs);
    ASSERT_FALSE(regs.carry());
    EXPECT_EQ(regs.ax(), 14);

    regs = {};
    regs.set_bx(handle);
    // FFFFh:FFFBh is -5 as a signed 32-bit offset. AL = 2 counts from the end, so the new position
    // is 14 - 5 = 9.
    regs.set_cx(0xFFFF);
    regs.set_dx(static_cast<uint16_t>(-5));  // CX:DX = -5
    regs = call(0x4202, regs);
    ASSERT_FALSE(regs.carry());
    EXPECT_EQ(regs.dx(), 0);
    EXPECT_EQ(regs.ax(), 9);

    // The buffer still holds the text that was written, so it is cleared to make sure that "level"
    // comes from the read. The zeros also end the string for peek_text.
    memory.fill(linear(kUserSegment, kBuffer), 32, 0);
    regs = {};
    regs.set_bx(handle);
    // Asks for more than the 5 bytes left after position 9; a short read is a success with the
    // real count in AX.
    regs.set_cx(100);
    regs.set_dx(kBuffer);
    regs = call(0x3F00, regs);
    ASSERT_FALSE(regs.carry());
    EXPECT_EQ(regs.ax(), 5);
    EXPECT_EQ(peek_text(kBuffer, 32), "level");

    regs = {};
    regs.set_bx(handle);
    regs = call(0x3E00, regs);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(read_file(c("REGS.TXT")), "register level");
    // BX is taken over from the registers the first close returned, so this closes the same handle
    // twice.
    regs = call(0x3E00, regs);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorInvalidHandle);
}

TEST_F(Int21Test, SeekResultAboveSixtyFourKiBIsInDxAx) {
    write_file(c("A.TXT"), "a");
    Registers regs = call(0x3D02, with_name("A.TXT"));
    ASSERT_FALSE(regs.carry());
    const uint16_t handle = regs.ax();
    regs = {};
    regs.set_bx(handle);
    // CX:DX is 3 * 65536 + 16 = 196624, far past the end of the one-byte file, and the seek still
    // succeeds.
    regs.set_cx(0x0003);
    regs.set_dx(0x0010);
    regs = call(0x4200, regs);
    ASSERT_FALSE(regs.carry());
    EXPECT_EQ(regs.dx(), 3);
    EXPECT_EQ(regs.ax(), 0x10);
    regs = {};
    regs.set_bx(handle);
    // AL = 3 is no seek origin; 0, 1 and 2 mean start, current position and end.
    regs = call(0x4203, regs);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorInvalidFunction);
}

TEST_F(Int21Test, FailuresSetCarryAndTheErrorInAx) {
    // One missing name serves all rows, so the function alone decides the error. The last row
    // shows that a bad open mode is reported even though the file is missing too.
    const std::pair<uint16_t, uint16_t> cases[] = {
        {0x3D00, dos::kErrorFileNotFound},   // open
        {0x4100, dos::kErrorFileNotFound},   // delete
        {0x3B00, dos::kErrorPathNotFound},   // change directory
        {0x3A00, dos::kErrorPathNotFound},   // remove directory
        {0x4300, dos::kErrorFileNotFound},   // attributes
        {0x3D03, dos::kErrorInvalidAccess},  // bad open mode
    };
    for (const auto& [ax, error] : cases) {
        const Registers regs = call(ax, with_name("C:\\MISSING.TXT"));
        EXPECT_TRUE(handled);
        EXPECT_TRUE(regs.carry()) << std::hex << ax;
        EXPECT_EQ(regs.ax(), error) << std::hex << ax;
    }
    // A name that does not end within 128 bytes names nothing.
    memory.fill(linear(kUserSegment, kName), 200, 'A');
    // The registers are set by hand because with_name() would write a terminating zero.
    Registers regs;
    regs.set_dx(kName);
    regs = call(0x3D00, regs);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorPathNotFound);
}

TEST_F(Int21Test, StandardHandlesAndOtherFunctionsAreLeftToOthers) {
    // BX = 1 is standard output. `handled` stays false for it, which leaves the call to whoever
    // else serves the interrupt.
    for (const uint16_t ax : {0x3E00, 0x3F00, 0x4000, 0x4200}) {
        Registers regs;
        regs.set_bx(1);
        regs.set_cx(1);
        regs.set_dx(kBuffer);
        call(ax, regs);
        EXPECT_FALSE(handled) << std::hex << ax;
    }
    // 4301h shares AH with 4300h, which is handled, so AL takes part in the decision as well.
    for (const uint16_t ax : {0x3000, 0x4C00, 0x4301, 0x5200}) {
        call(ax);
        EXPECT_FALSE(handled) << std::hex << ax;
    }
}

TEST_F(Int21Test, DrivesAndCurrentDirectory) {
    write_file(c("GAMES/OVIRA/X.TXT"), "x");
    Registers regs;
    regs.set_dx(3);  // D:
    regs = call(0x0E00, regs);
    EXPECT_EQ(regs.al(), dos::kDriveCount);
    EXPECT_EQ(call(0x1900).al(), 3);
    regs = {};
    regs.set_dx(20);  // no such drive: unchanged
    call(0x0E00, regs);
    EXPECT_EQ(call(0x1900).al(), 3);

    // Changes the directory of C: while D: stays the current drive; the query for drive 0 below
    // still finds the root of D:.
    regs = call(0x3B00, with_name("C:\\games\\ovira"));
    EXPECT_FALSE(regs.carry());
    regs = {};
    // Function 47h counts drives from 1 and keeps 0 for the current one, whereas 0Eh and 19h count
    // from 0, hence the + 1.
    regs.set_dx(kDriveC + 1);
    regs.set_si(kBuffer);
    regs = call(0x4700, regs);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(peek_text(kBuffer, 64), "GAMES\\OVIRA");
    regs = {};
    regs.set_dx(0);  // the current drive, D:
    regs.set_si(kBuffer);
    regs = call(0x4700, regs);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(peek_text(kBuffer, 64), "");
    regs = {};
    regs.set_dx(25);  // Y:
    regs = call(0x4700, regs);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorInvalidDrive);
}

TEST_F(Int21Test, FindFirstAndNextFillTheDta) {
    write_file(c("ONE.TXT"), "1");
    write_file(c("TWO.TXT"), "22");
    Registers regs = call(0x4E00, with_name("*.TXT"));
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorInvalidFunction);  // no DTA yet

    set_dta();
    regs = call(0x2F00);
    EXPECT_EQ(regs.es, kUserSegment);
    EXPECT_EQ(regs.bx(), kDta);

    regs = with_name("*.TXT");
    regs.set_cx(0);
    regs = call(0x4E00, regs);
    ASSERT_FALSE(regs.carry());
    EXPECT_EQ(dta_name(), "ONE.TXT");
    // In the DTA the attribute is at 15h, the 32-bit size at 1Ah and the name at 1Eh, with 13
    // bytes for 8 + 1 + 3 characters and a zero.
    EXPECT_EQ(memory.read32(linear(kUserSegment, kDta + 0x1A)), 1u);
    EXPECT_EQ(memory.read8(linear(kUserSegment, kDta + 0x15)), dos::kArchive);
    regs = call(0x4F00);
    ASSERT_FALSE(regs.carry());
    EXPECT_EQ(dta_name(), "TWO.TXT");
    EXPECT_EQ(memory.read32(linear(kUserSegment, kDta + 0x1A)), 2u);
    regs = call(0x4F00);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorNoMoreFiles);

    // A first search without a match reports "no more files", the same error that ends a running
    // search.
    regs = with_name("*.XYZ");
    regs = call(0x4E00, regs);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorNoMoreFiles);
}

TEST_F(Int21Test, TwoSearchesInTwoDtasRunSideBySide) {
    write_file(c("A1"), "");
    write_file(c("A2"), "");
    write_file(c("B1"), "");
    write_file(c("B2"), "");
    // The find data ends at 1Eh + 13 = 43 bytes, so 100h between the two areas keeps them from
    // overlapping.
    constexpr uint16_t kSecondDta = kDta + 0x100;
    set_dta();
    call(0x4E00, with_name("A*"));
    Registers regs;
    regs.set_dx(kSecondDta);
    call(0x1A00, regs);
    call(0x4E00, with_name("B*"));
    EXPECT_EQ(peek_text(kSecondDta + 0x1E, 13), "B1");
    // Going back to the first DTA must resume the A* search at A2, although the B* search was
    // started later.
    set_dta();
    EXPECT_FALSE(call(0x4F00).carry());
    EXPECT_EQ(dta_name(), "A2");
    regs = {};
    regs.set_dx(kSecondDta);
    call(0x1A00, regs);
    EXPECT_FALSE(call(0x4F00).carry());
    EXPECT_EQ(peek_text(kSecondDta + 0x1E, 13), "B2");
}

TEST_F(Int21Test, RenameTakesTheNewNameAtEsDi) {
    write_file(c("OLD.TXT"), "o");
    poke_text(kOtherName, "NEW.TXT");
    Registers regs = with_name("OLD.TXT");
    // The old name is at DS:DX and the new one at ES:DI. call() fills in DS only, so ES has to be
    // set here.
    regs.es = kUserSegment;
    regs.set_di(kOtherName);
    regs = call(0x5600, regs);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(read_file(c("NEW.TXT")), "o");
}

TEST_F(Int21Test, DirectoriesAndAttributes) {
    EXPECT_FALSE(call(0x3900, with_name("NEWDIR")).carry());
    EXPECT_TRUE(std::filesystem::is_directory(c("NEWDIR")));
    const Registers regs = call(0x4300, with_name("NEWDIR"));
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(regs.cx(), dos::kDirectory);
    EXPECT_FALSE(call(0x3A00, with_name("NEWDIR")).carry());
    EXPECT_FALSE(std::filesystem::exists(c("NEWDIR")));
}

TEST_F(Int21Test, FreeSpaceFiguresAndInvalidDrive) {
    drives[kDriveC].free_bytes = 10 * 1024 * 1024;
    Registers regs;
    regs.set_dx(kDriveC + 1);
    regs = call(0x3600, regs);
    // AX is sectors per cluster, BX free clusters and CX bytes per sector; their product is the
    // free space.
    EXPECT_EQ(uint64_t{regs.ax()} * regs.bx() * regs.cx(), 10u * 1024 * 1024);
    EXPECT_GE(regs.dx(), regs.bx());
    regs = {};
    regs.set_dx(12);  // L:
    regs = call(0x3600, regs);
    // Function 36h signals a bad drive by FFFFh in AX, so the test looks there and not at carry.
    EXPECT_EQ(regs.ax(), 0xFFFF);
}

TEST_F(Int21Test, BuffersOutsideMemoryAreRefused) {
    write_file(c("A.TXT"), "a");
    const uint16_t handle = call(0x3D00, with_name("A.TXT")).ax();
    Registers regs;
    regs.set_bx(handle);
    regs.set_cx(0x100);
    // FFFFh:FFF0h is linear 10FFE0h, and 100h bytes from there run past 10FFEFh, the highest
    // address a real-mode pointer can form. The request is refused although the file has only one
    // byte to give.
    regs.set_dx(0xFFF0);
    regs.ds = 0xFFFF;
    regs.set_ax(0x3F00);
    EXPECT_TRUE(dos.handle_int21(process, regs));
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), dos::kErrorAccessDenied);
}

}  // namespace
