// The CD-ROM device and the CD-ROM extensions (INT 2Fh 15xxh) on a machine's
// memory and device chain.

#include "platform/cdrom/mscdex.h"

#include <gtest/gtest.h>

#include "platform/cdrom/cd_device.h"
#include "platform/cdrom/cd_unit.h"
#include "platform/machine/clock.h"
#include "platform/machine/device.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/memory.h"
#include "tests/platform/cdrom/hand_image.h"

namespace {

namespace rq = machine::request;
using cdrom::kSectorSize;
using cdrom_test::PatternMedia;
using machine::linear;
using machine::Registers;

// Segments count 16-byte steps, so the NUL header sits at 0x0060 * 16 + 0x22 = 0x622. The five
// segments from kCdSegment to kRequestSegment start 256 bytes apart, which keeps headers, lists
// and requests from overlapping.
constexpr uint16_t kNulSegment = 0x0060;
constexpr uint16_t kNulOffset = 0x0022;
constexpr uint16_t kCdSegment = 0x0100;
constexpr uint16_t kScratchSegment = 0x0110;
constexpr uint16_t kFrontSegment = 0x0120;
constexpr uint16_t kListSegment = 0x0130;
constexpr uint16_t kRequestSegment = 0x0140;
constexpr uint16_t kBufferSegment = 0x2000;

// Drive numbers count from A as 0, so C is 2 and D is 3.
constexpr uint8_t kDriveD = 3;
constexpr uint8_t kDriveE = 4;
constexpr uint32_t kDiscSectors = 70000;  // past 65,536: SI matters

// A device standing in front of the CD device, as the cache driver does:
// it sees every request and passes reads on.
class FrontDevice final : public machine::Device {
public:
    explicit FrontDevice(cdrom::CdDevice& behind) : behind_(behind) {}

    void handle_request(machine::Memory& memory, uint32_t request) override {
        // The command is logged before it is looked at, so reads and other requests both count in
        // this list.
        commands.push_back(memory.read8(request + rq::kCommand));
        if (memory.read8(request + rq::kCommand) != rq::kReadLong) {
            behind_.handle_request(memory, request);
            return;
        }
        // The helper takes the request apart and calls back with the subunit, the sector and the
        // destination. The status the callback returns decides what the caller sees, so a failure
        // behind this device still reaches the request.
        cdrom::serve_read_long(memory, request,
                               [this](uint8_t subunit, uint32_t lba, std::span<uint8_t> out) {
                                   // The sector count comes from the size of the destination, and
                                   // the entry is made before the read is tried. Failed reads are
                                   // therefore logged too, which the tests count on.
                                   reads.push_back({subunit, lba, out.size() / kSectorSize});
                                   return behind_.read(subunit, lba, out);
                               });
    }

    struct Read {
        uint8_t subunit;
        uint32_t lba;
        size_t count;
        // Lets the tests compare a whole logged read in one expectation.
        bool operator==(const Read&) const = default;
    };
    std::vector<uint8_t> commands;
    std::vector<Read> reads;

private:
    // Not owned: the device behind must live as long as this one.
    cdrom::CdDevice& behind_;
};

class Mscdex : public ::testing::Test {
protected:
    Mscdex() : chain_(memory_, kNulSegment, kNulOffset), ext_(memory_, chain_, kScratchSegment) {
        // Units get their subunit numbers in the order they are added: D's unit becomes 0 and E's
        // unit becomes 1. The add_drive calls below must use the same numbers.
        unit_d_.insert(std::make_unique<PatternMedia>(kDiscSectors));
        device_.add_unit(unit_d_);
        device_.add_unit(unit_e_);  // no disc
        chain_.append(device_, kCdSegment, machine::kCharacterDevice | 0x4800, "MSCD001");
        // Added out of order: the extensions keep drive-letter order.
        ext_.add_drive({kDriveE, 1, kCdSegment, 0});
        ext_.add_drive({kDriveD, 0, kCdSegment, 0});
        // The handler's result tells whether the call was served; on false, interrupts_.call
        // reports the interrupt as not handled.
        interrupts_.hook(0x2F, [this](Registers& regs) { return ext_.handle_int2f(regs); });
    }

    Registers call(uint16_t ax, const Registers& in = {}) {
        // The input is copied, so a test can change one register and call again with the same set.
        // AX is set last and replaces whatever the input held there.
        Registers regs = in;
        regs.set_ax(ax);
        EXPECT_TRUE(interrupts_.call(0x2F, regs)) << std::hex << ax;
        return regs;
    }

    // INT 2Fh AX=1508h into kBufferSegment:offset.
    Registers absolute_read(uint16_t drive, uint32_t lba, uint16_t count, uint16_t offset = 0) {
        Registers regs;
        regs.es = kBufferSegment;
        regs.set_bx(offset);
        regs.set_cx(drive);
        // The sector number is split over two registers: 0x10002 goes out as SI = 1 and DI = 2.
        regs.set_si(static_cast<uint16_t>(lba >> 16));
        regs.set_di(static_cast<uint16_t>(lba));
        regs.set_dx(count);
        return call(0x1508, regs);
    }

    std::vector<uint8_t> bytes(uint32_t address, size_t size) {
        std::vector<uint8_t> out(size);
        memory_.read(address, out);
        return out;
    }

    // A READ LONG request header at kRequestSegment:0.
    uint32_t read_long(uint32_t lba, uint16_t count, uint32_t buffer) {
        const uint32_t request = linear(kRequestSegment, 0);
        // Clearing the header sets the status word and the addressing mode at byte 13 to zero. A
        // test can then tell an untouched request from an answered one, and changes only the field
        // it is about.
        memory_.fill(request, 32, 0);
        memory_.write8(request + rq::kLength, 27);
        memory_.write8(request + rq::kSubunit, 0x77);  // the extensions fill it in
        memory_.write8(request + rq::kCommand, rq::kReadLong);
        // The linear address becomes offset and segment: 0xFF800 gives offset 0 and segment
        // 0xFF80. The buffer must start below 1 MiB, or the segment no longer fits in 16 bits.
        memory_.write16(request + rq::kTransferAddress, static_cast<uint16_t>(buffer & 0xF));
        memory_.write16(request + rq::kTransferAddress + 2, static_cast<uint16_t>(buffer >> 4));
        memory_.write16(request + rq::kTransferLength, count);
        memory_.write32(request + rq::kStartSector, lba);
        return request;
    }

    Registers send_request(uint16_t drive, uint32_t request) {
        Registers regs;
        // ES:BX points at the header: linear 0x1400 becomes 0140:0000. The returned registers tell
        // only whether the request was delivered; the outcome of the read is in the request's
        // status word.
        regs.es = static_cast<uint16_t>(request >> 4);
        regs.set_bx(static_cast<uint16_t>(request & 0xF));
        regs.set_cx(drive);
        return call(0x1510, regs);
    }

    // The order of these members matters. The chain is built on the memory, the units on the
    // clock, and the extensions on memory and chain, so each must be declared after what it uses.
    machine::Memory memory_;
    machine::DeviceChain chain_;
    machine::VirtualClock clock_;
    machine::Interrupts interrupts_;
    cdrom::CdUnit unit_d_{clock_};
    cdrom::CdUnit unit_e_{clock_};
    cdrom::CdDevice device_;
    cdrom::CdromExtensions ext_;
};

TEST_F(Mscdex, DriveCountAndFirstDrive) {
    const Registers regs = call(0x1500);
    EXPECT_EQ(regs.bx(), 2);
    // E was added first, so getting D here shows that the lowest drive letter is reported and not
    // the first one added.
    EXPECT_EQ(regs.cx(), kDriveD);
}

TEST(MscdexEmpty, NoDrives) {
    machine::Memory memory;
    machine::DeviceChain chain(memory, kNulSegment, kNulOffset);
    cdrom::CdromExtensions ext(memory, chain, kScratchSegment);
    Registers regs;
    regs.set_ax(0x1500);
    // BX starts with a value other than zero, so the zero below must have been written by the
    // call.
    regs.set_bx(0x1234);
    // The call counts as served even without drives; the count of zero is the answer.
    ASSERT_TRUE(ext.handle_int2f(regs));
    EXPECT_EQ(regs.bx(), 0);
    regs.set_ax(0x1508);
    regs.set_cx(kDriveD);
    ASSERT_TRUE(ext.handle_int2f(regs));
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), cdrom::kErrorInvalidDrive);
}

TEST_F(Mscdex, DriveDeviceList) {
    const uint32_t list = linear(kListSegment, 4);
    // The 0xCC filling marks the bytes around the list. Two drives take 10 bytes from offset 4, so
    // the byte before and the eleventh byte must keep the marker.
    memory_.fill(linear(kListSegment, 0), 32, 0xCC);
    Registers in;
    in.es = kListSegment;
    in.set_bx(4);
    call(0x1501, in);
    // Five bytes a drive: subunit, then the header's offset and segment.
    EXPECT_EQ(bytes(list, 11), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x01,  //
                                                     0x01, 0x00, 0x00, 0x00, 0x01,  //
                                                     0xCC}));
    EXPECT_EQ(memory_.read8(list - 1), 0xCC);
}

TEST_F(Mscdex, DriveCheck) {
    Registers in;
    in.set_cx(kDriveD);
    Registers regs = call(0x150B, in);
    // AX alone tells whether the drive is a CD drive. BX carries the same signature for either
    // answer, so it shows only that the extensions are there.
    EXPECT_NE(regs.ax(), 0);
    EXPECT_EQ(regs.bx(), 0xADAD);
    in.set_cx(kDriveE);
    regs = call(0x150B, in);
    EXPECT_NE(regs.ax(), 0) << "a CD drive without a disc is still a CD drive";
    // 2 and 5 are the neighbours of D and E. 0x0103 has D's number in its low byte and must still
    // fail, so the whole of CX has to be compared.
    for (const uint16_t drive : {0, 2, 5, 25, 0x0103, 0xFFFF}) {
        in.set_cx(drive);
        regs = call(0x150B, in);
        EXPECT_EQ(regs.ax(), 0) << drive;
        EXPECT_EQ(regs.bx(), 0xADAD) << drive;
    }
}

TEST_F(Mscdex, DriveLetters) {
    memory_.fill(linear(kListSegment, 0), 8, 0xCC);
    Registers in;
    in.es = kListSegment;
    in.set_bx(0);
    call(0x150D, in);
    // One byte a drive, in letter order, with nothing written after the last: the third byte keeps
    // its marker.
    EXPECT_EQ(bytes(linear(kListSegment, 0), 3), (std::vector<uint8_t>{kDriveD, kDriveE, 0xCC}));
}

TEST_F(Mscdex, Version) {
    // The major version 2 is in the high byte and the minor version in the low byte, where 0x15 is
    // 21.
    EXPECT_EQ(call(0x150C).bx(), 0x0215);
}

TEST_F(Mscdex, AbsoluteRead) {
    // The offset of 0x10 leaves room in front of the buffer, so a write that starts too early can
    // be seen. Memory is not filled first, so the checks around the buffer rely on it starting as
    // zeros.
    const Registers regs = absolute_read(kDriveD, 5, 2, 0x10);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(bytes(linear(kBufferSegment, 0x10), 2 * kSectorSize), PatternMedia::expected(5, 2));
    EXPECT_EQ(memory_.read8(linear(kBufferSegment, 0x0F)), 0) << "nothing before the buffer";
    EXPECT_EQ(memory_.read8(linear(kBufferSegment, 0x10 + 2 * kSectorSize)), 0)
        << "nothing after it";
    EXPECT_EQ(unit_d_.sectors_read(), 2u);
}

TEST_F(Mscdex, AbsoluteReadTakesTheHighWordOfTheSectorFromSi) {
    // 0x10002 is sector 65,538, still on the disc. If SI were dropped, the read would go to sector
    // 2.
    const Registers regs = absolute_read(kDriveD, 0x10002, 1);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(bytes(linear(kBufferSegment, 0), kSectorSize), PatternMedia::expected(0x10002, 1));
}

TEST_F(Mscdex, AbsoluteReadOfNothing) {
    // A count of zero is a success that never reaches the disc.
    const Registers regs = absolute_read(kDriveD, 5, 0);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(unit_d_.sectors_read(), 0u);
}

TEST_F(Mscdex, AbsoluteReadPastTheEnd) {
    // The first case has one sector on the disc and one past it, and must be refused as a whole,
    // without a partial read. In the last case 0xFFFFFFFF + 2 wraps to 1 in 32 bits, so a range
    // check that wraps would let it through.
    for (const uint32_t lba : {kDiscSectors - 1, kDiscSectors, 0xFFFFFFFFu}) {
        const Registers regs = absolute_read(kDriveD, lba, 2);
        EXPECT_TRUE(regs.carry()) << lba;
        EXPECT_EQ(regs.ax(), cdrom::kDeviceErrorBase + rq::kErrorSectorNotFound) << lba;
    }
    EXPECT_EQ(unit_d_.sectors_read(), 0u);
}

TEST_F(Mscdex, AbsoluteReadWithoutDisc) {
    const Registers regs = absolute_read(kDriveE, 0, 1);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), cdrom::kErrorNotReady);
    // The plain number pins the value that programs see, so a change to the constant fails here.
    EXPECT_EQ(regs.ax(), 21);
}

TEST_F(Mscdex, AbsoluteReadOfInvalidDrive) {
    // As in the drive check, 0x0103 must not be taken for drive D.
    for (const uint16_t drive : {0, 2, 5, 26, 0x0103}) {
        const Registers regs = absolute_read(drive, 0, 1);
        EXPECT_TRUE(regs.carry()) << drive;
        EXPECT_EQ(regs.ax(), cdrom::kErrorInvalidDrive) << drive;
        EXPECT_EQ(regs.ax(), 15);
    }
    EXPECT_EQ(unit_d_.sectors_read(), 0u);
}

TEST_F(Mscdex, AbsoluteReadIntoTheLastBytesOfMemory) {
    // ES:BX = F000:F000 is linear FF000: two sectors end at the 1 MiB edge.
    Registers in;
    in.es = 0xF000;
    in.set_bx(0xF000);
    in.set_cx(kDriveD);
    // SI is not set here, and the expected data relies on it being zero. Two sectors are 4096
    // bytes, so the buffer ends exactly at 0x100000, which is still allowed.
    in.set_di(7);
    in.set_dx(2);
    Registers regs = call(0x1508, in);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(bytes(0xFF000, 2 * kSectorSize), PatternMedia::expected(7, 2));

    // A third sector would not fit: an error, no fault, nothing read.
    in.set_dx(3);
    regs = call(0x1508, in);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), cdrom::kDeviceErrorBase + rq::kErrorGeneral);

    // A buffer that starts past 1 MiB (FFFF:FFF0).
    in.es = 0xFFFF;
    // 0xFFFF0 + 0xFFF0 is 0x10FFE0. The address must not wrap round to low memory, so even one
    // sector is refused.
    in.set_bx(0xFFF0);
    in.set_dx(1);
    regs = call(0x1508, in);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), cdrom::kDeviceErrorBase + rq::kErrorGeneral);
    // The count still stands at the two sectors of the first read, so neither refused call touched
    // the disc.
    EXPECT_EQ(unit_d_.sectors_read(), 2u);
}

TEST_F(Mscdex, AbsoluteReadCostsTheDrivesTime) {
    // The settings are 600 KB a second and 150 ms to reach a new place. Thirty sectors are 60 KB
    // and take 100 ms, so the first read costs 250 ms.
    unit_d_.set_timing({600, 150});
    EXPECT_FALSE(absolute_read(kDriveD, 100, 30).carry());
    EXPECT_EQ(clock_.now_ms(), 150u + 100u);
    // Sector 130 is where the last read stopped (100 + 30), so only the 100 ms of transfer are
    // added and not another 150.
    EXPECT_FALSE(absolute_read(kDriveD, 130, 30).carry());
    EXPECT_EQ(clock_.now_ms(), 250u + 100u);
}

TEST_F(Mscdex, DeviceRequestReadLong) {
    const uint32_t request = read_long(42, 3, linear(kBufferSegment, 0));
    const Registers regs = send_request(kDriveD, request);
    EXPECT_FALSE(regs.carry());
    // Only the done bit may be set; an error bit or code would make the word differ.
    EXPECT_EQ(memory_.read16(request + rq::kStatus), rq::kStatusDone);
    EXPECT_EQ(memory_.read8(request + rq::kSubunit), 0) << "the drive's subunit";
    EXPECT_EQ(bytes(linear(kBufferSegment, 0), 3 * kSectorSize), PatternMedia::expected(42, 3));
}

TEST_F(Mscdex, DeviceRequestToTheSecondSubunit) {
    const uint32_t request = read_long(0, 1, linear(kBufferSegment, 0));
    const Registers regs = send_request(kDriveE, request);
    EXPECT_FALSE(regs.carry()) << "the request went; its status tells how";
    EXPECT_EQ(memory_.read8(request + rq::kSubunit), 1);
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorNotReady);
}

TEST_F(Mscdex, DeviceRequestErrors) {
    // Past the end of the disc.
    uint32_t request = read_long(kDiscSectors, 1, linear(kBufferSegment, 0));
    send_request(kDriveD, request);
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorSectorNotFound);

    // Red Book addressing is not served.
    request = read_long(0, 1, linear(kBufferSegment, 0));
    // Byte 13 holds the addressing mode. read_long leaves it at 0, and 1 asks for Red Book
    // addresses.
    memory_.write8(request + 13, 1);
    send_request(kDriveD, request);
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorUnknownCommand);

    // A buffer that runs past 1 MiB.
    request = read_long(0, 2, 0xFF800);
    send_request(kDriveD, request);
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorGeneral);

    // A command the device does not know.
    request = read_long(0, 1, linear(kBufferSegment, 0));
    memory_.write8(request + rq::kCommand, 0x55);
    send_request(kDriveD, request);
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorUnknownCommand);

    // IOCTL input is accepted.
    request = read_long(0, 1, linear(kBufferSegment, 0));
    memory_.write8(request + rq::kCommand, rq::kIoctlInput);
    send_request(kDriveD, request);
    EXPECT_EQ(memory_.read16(request + rq::kStatus), rq::kStatusDone);

    // This covers all the cases above: no refused request, nor the IOCTL one, may read a sector.
    EXPECT_EQ(unit_d_.sectors_read(), 0u);
}

TEST_F(Mscdex, DeviceRequestToInvalidDrive) {
    const uint32_t request = read_long(0, 1, linear(kBufferSegment, 0));
    // 5 is the first number after E. The drive is checked before the request is touched, so the
    // status and the filler subunit must stay as read_long wrote them.
    const Registers regs = send_request(kDriveE + 1, request);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), cdrom::kErrorInvalidDrive);
    EXPECT_EQ(memory_.read16(request + rq::kStatus), 0) << "untouched";
    EXPECT_EQ(memory_.read8(request + rq::kSubunit), 0x77) << "untouched";
}

TEST_F(Mscdex, CdDeviceRefusesUnknownSubunit) {
    const uint32_t request = read_long(0, 1, linear(kBufferSegment, 0));
    // The request goes straight to the device, because the extensions would overwrite the subunit
    // with the drive's own. With units 0 and 1 present, 2 is the first that does not exist.
    memory_.write8(request + rq::kSubunit, 2);
    device_.handle_request(memory_, request);
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorUnknownUnit);
    EXPECT_EQ(device_.unit(2), nullptr);
    EXPECT_EQ(device_.unit(0), &unit_d_);
    EXPECT_EQ(device_.unit_count(), 2u);
}

TEST_F(Mscdex, DeviceErrorCodes) {
    // These codes are used in two ways: the status word carries them beside the error bit, and INT
    // 2Fh AX=1508h adds kDeviceErrorBase to them.
    EXPECT_EQ(cdrom::device_error(cdrom::ReadStatus::ok), 0);
    EXPECT_EQ(cdrom::device_error(cdrom::ReadStatus::no_disc), rq::kErrorNotReady);
    EXPECT_EQ(cdrom::device_error(cdrom::ReadStatus::past_end), rq::kErrorSectorNotFound);
    EXPECT_EQ(cdrom::device_error(cdrom::ReadStatus::read_fault), rq::kErrorReadFault);
}

TEST_F(Mscdex, DeviceStandingInFrontSeesTheReads) {
    FrontDevice front(device_);
    chain_.append(front, kFrontSegment, machine::kCharacterDevice, "CACHEDEV");
    // This moves only drive D to the new header; its subunit stays 0. A drive that was never added
    // is refused with false.
    EXPECT_TRUE(ext_.set_drive_device(kDriveD, kFrontSegment, 0));
    EXPECT_FALSE(ext_.set_drive_device(kDriveE + 1, kFrontSegment, 0));

    // The drive-device list names the device in front.
    Registers in;
    in.es = kListSegment;
    in.set_bx(0);
    call(0x1501, in);
    // D's entry now holds segment 0x0120, low byte first, while E's still holds 0x0100.
    EXPECT_EQ(bytes(linear(kListSegment, 0), 10),
              (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x20, 0x01,  //
                                    0x01, 0x00, 0x00, 0x00, 0x01}));

    // 1508h goes through it to the disc.
    Registers regs = absolute_read(kDriveD, 9, 4);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(bytes(linear(kBufferSegment, 0), 4 * kSectorSize), PatternMedia::expected(9, 4));
    // Four sectors must arrive as one read with a count of 4, not as four single reads.
    ASSERT_EQ(front.reads.size(), 1u);
    EXPECT_EQ(front.reads[0], (FrontDevice::Read{0, 9, 4}));

    // So does 1510h, and errors come back through it.
    const uint32_t request = read_long(kDiscSectors, 1, linear(kBufferSegment, 0));
    regs = send_request(kDriveD, request);
    EXPECT_FALSE(regs.carry());
    EXPECT_EQ(memory_.read16(request + rq::kStatus),
              rq::kStatusDone | rq::kStatusError | rq::kErrorSectorNotFound);
    ASSERT_EQ(front.reads.size(), 2u);
    EXPECT_EQ(front.reads[1], (FrontDevice::Read{0, kDiscSectors, 1}));
    regs = absolute_read(kDriveD, kDiscSectors, 1);
    EXPECT_TRUE(regs.carry());
    EXPECT_EQ(regs.ax(), cdrom::kDeviceErrorBase + rq::kErrorSectorNotFound);

    // E: still goes straight to the CD device.
    EXPECT_TRUE(absolute_read(kDriveE, 0, 1).carry());
    // The third read is the failed one from D just above, so E's request added nothing. The equal
    // number of commands shows that each call sent one read request and no other.
    EXPECT_EQ(front.reads.size(), 3u);
    EXPECT_EQ(front.commands.size(), 3u);

    // Both are in the device chain.
    const auto entries = chain_.walk();
    // Entry 0 is the NUL device that the chain starts with; the others follow in the order they
    // were appended.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name, "MSCD001");
    EXPECT_EQ(entries[2].name, "CACHEDEV");
}

TEST_F(Mscdex, DriveWhoseHeaderHasNoDevice) {
    // Setting the address succeeds although no device was appended there. Only the drive number is
    // checked at this point, and the missing device shows up when a read needs it.
    EXPECT_TRUE(ext_.set_drive_device(kDriveD, 0x0500, 0));
    const Registers regs = absolute_read(kDriveD, 0, 1);
    EXPECT_TRUE(regs.carry()) << "nothing was read";
    EXPECT_EQ(regs.ax(), cdrom::kErrorInvalidDrive);
    const uint32_t request = read_long(0, 1, linear(kBufferSegment, 0));
    // With no device to take it, the request cannot be delivered, so here the carry flag is set
    // instead of an error in the status word.
    EXPECT_TRUE(send_request(kDriveD, request).carry());
}

TEST_F(Mscdex, OtherFunctionsArePassedOn) {
    // The first two lie within the 15xxh range but are not served, and the rest belong to other
    // ranges. The shared call helper expects a served call, so the interrupt is raised directly.
    for (const uint16_t ax : {0x1502, 0x15FF, 0x1600, 0x4A00, 0x1100}) {
        Registers regs;
        regs.set_ax(ax);
        regs.set_bx(0x1234);
        EXPECT_FALSE(interrupts_.call(0x2F, regs)) << std::hex << ax;
        // A call that is passed on must keep its registers, or the next handler would see changed
        // input.
        EXPECT_EQ(regs.ax(), ax);
        EXPECT_EQ(regs.bx(), 0x1234);
    }
}

}  // namespace
