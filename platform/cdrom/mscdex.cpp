#include "platform/cdrom/mscdex.h"

#include <algorithm>

#include "platform/base/le_bytes.h"

namespace cdrom {

namespace rq = machine::request;

namespace {
constexpr uint8_t kReadLongLength = 27;
constexpr uint16_t kVersion = 0x0215;  // 2.21, the version tools of the time expected

// CX names the drive (0 = A:). A value past 255 names none, rather than
// the drive of its low byte.
uint8_t drive_in_cx(const machine::Registers& regs) {
    return regs.cx() > 0xFF ? 0xFF : static_cast<uint8_t>(regs.cx());
}
}  // namespace

CdromExtensions::CdromExtensions(machine::Memory& memory, const machine::DeviceChain& chain,
                                 uint16_t scratch_segment)
    : memory_(memory), chain_(chain), scratch_segment_(scratch_segment) {}

void CdromExtensions::add_drive(Drive drive) {
    drives_.push_back(drive);
    std::sort(drives_.begin(), drives_.end(),
              [](const Drive& a, const Drive& b) { return a.drive < b.drive; });
}

bool CdromExtensions::set_drive_device(uint8_t drive, uint16_t segment, uint16_t offset) {
    for (auto& entry : drives_) {
        if (entry.drive == drive) {
            entry.header_segment = segment;
            entry.header_offset = offset;
            return true;
        }
    }
    return false;
}

const CdromExtensions::Drive* CdromExtensions::find(uint8_t drive) const {
    for (const auto& entry : drives_) {
        if (entry.drive == drive) {
            return &entry;
        }
    }
    return nullptr;
}

uint16_t CdromExtensions::send_request(uint8_t drive, uint32_t request) {
    const Drive* entry = find(drive);
    if (entry == nullptr) {
        return kErrorInvalidDrive;
    }
    machine::Device* device = chain_.device_at(entry->header_segment, entry->header_offset);
    if (device == nullptr) {
        return kErrorInvalidDrive;
    }
    memory_.write8(request + rq::kSubunit, entry->subunit);
    device->handle_request(memory_, request);
    return 0;
}

uint16_t CdromExtensions::absolute_read(uint8_t drive, uint32_t lba, uint16_t count,
                                        uint32_t buffer) {
    const Drive* entry = find(drive);
    if (entry == nullptr) {
        return kErrorInvalidDrive;
    }
    if (buffer > 0xFFFFF) {
        return kDeviceErrorBase + rq::kErrorGeneral;
    }
    machine::Device* device = chain_.device_at(entry->header_segment, entry->header_offset);
    // The request header, written in place; the subunit is filled in only
    // for a device to send it to.
    const uint32_t request = machine::linear(scratch_segment_, 0);
    const std::span<uint8_t> header = memory_.view(request, kReadLongLength);
    std::fill(header.begin(), header.end(), uint8_t{0});
    header[rq::kLength] = kReadLongLength;
    header[rq::kSubunit] = device != nullptr ? entry->subunit : 0;
    header[rq::kCommand] = rq::kReadLong;
    // Normalised far pointer to the buffer.
    base::write_le16(header.data() + rq::kTransferAddress, static_cast<uint16_t>(buffer & 0xF));
    base::write_le16(header.data() + rq::kTransferAddress + 2,
                     static_cast<uint16_t>(buffer >> 4));
    base::write_le16(header.data() + rq::kTransferLength, count);
    base::write_le32(header.data() + rq::kStartSector, lba);
    // A drive whose header has no device behind it reads nothing: the
    // zeroed request would otherwise look like a read that went well.
    if (device == nullptr) {
        return kErrorInvalidDrive;
    }
    device->handle_request(memory_, request);
    const uint16_t status = memory_.read16(request + rq::kStatus);
    if ((status & rq::kStatusError) == 0) {
        return 0;
    }
    return static_cast<uint16_t>(kDeviceErrorBase + (status & 0xFF));
}

bool CdromExtensions::handle_int2f(machine::Registers& regs) {
    if (regs.ah() != 0x15) {
        return false;
    }
    switch (regs.al()) {
        case 0x00:  // drive count and first drive
            regs.set_bx(static_cast<uint16_t>(drives_.size()));
            regs.set_cx(drives_.empty() ? 0 : drives_.front().drive);
            return true;
        case 0x01: {  // drive-device list
            uint32_t out = machine::linear(regs.es, regs.bx());
            for (const auto& entry : drives_) {
                memory_.write8(out, entry.subunit);
                memory_.write16(out + 1, entry.header_offset);
                memory_.write16(out + 3, entry.header_segment);
                out += 5;
            }
            return true;
        }
        case 0x08: {  // absolute read
            const uint32_t lba = uint32_t{regs.si()} << 16 | regs.di();
            const uint16_t error = absolute_read(drive_in_cx(regs), lba, regs.dx(),
                                                 machine::linear(regs.es, regs.bx()));
            if (error != 0) {
                regs.fail(error);
            } else {
                regs.succeed();
            }
            return true;
        }
        case 0x0B:  // drive check
            regs.set_ax(find(drive_in_cx(regs)) != nullptr ? 0x5AD8 : 0);
            regs.set_bx(0xADAD);
            return true;
        case 0x0C:  // version
            regs.set_bx(kVersion);
            return true;
        case 0x0D: {  // drive-letter list
            uint32_t out = machine::linear(regs.es, regs.bx());
            for (const auto& entry : drives_) {
                memory_.write8(out++, entry.drive);
            }
            return true;
        }
        case 0x10: {  // send device request
            const uint16_t error = send_request(drive_in_cx(regs),
                                                machine::linear(regs.es, regs.bx()));
            if (error != 0) {
                regs.fail(error);
            } else {
                regs.succeed();
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace cdrom
