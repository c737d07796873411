#pragma once
// A machine's DOS over a temporary folder: C: a fixed drive, D: a CD-ROM
// drive behind the CD-ROM extensions, with a counting device that can be
// put in front of the CD device as a cache driver would be.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cdrom/cd_device.h"
#include "platform/cdrom/cd_unit.h"
#include "platform/cdrom/mscdex.h"
#include "platform/dos/dos_services.h"
#include "platform/machine/clock.h"
#include "platform/machine/device.h"
#include "platform/machine/memory.h"
#include "tests/support/iso_fixture.h"

namespace dos_test {

inline constexpr uint16_t kNulSegment = 0x0070;
inline constexpr uint16_t kNulOffset = 0x0048;
inline constexpr uint16_t kScratchSegment = 0x0090;
inline constexpr uint16_t kBufferSegment = 0x00A0;
inline constexpr uint16_t kCdSegment = 0x0122;
inline constexpr uint16_t kFrontSegment = 0x0124;
inline constexpr uint16_t kUserSegment = 0x2000;  // program data for register tests

inline constexpr uint8_t kDriveC = 2;
inline constexpr uint8_t kDriveD = 3;

// Stands in front of the CD device and counts the sectors of every read.
class CountingDevice final : public machine::Device {
public:
    explicit CountingDevice(cdrom::CdDevice& behind) : behind_(behind) {}
    void handle_request(machine::Memory& memory, uint32_t request) override;

    std::vector<uint32_t> lbas;  // one per sector read, in order

private:
    cdrom::CdDevice& behind_;
};

class DosTest : public ::testing::Test {
protected:
    DosTest();

    // The host folder of C:, and a folder beside it that DOS must not reach.
    [[nodiscard]] std::filesystem::path c(const std::string& relative = "") const;
    [[nodiscard]] std::filesystem::path outside(const std::string& relative = "") const;

    // Creates (or replaces) a file through DOS with `content`.
    uint16_t put(const std::string& path, const std::string& content);
    // Reads a whole file through DOS; nothing when it cannot be opened.
    std::optional<std::string> get(const std::string& path);
    // The names find-first and find-next give, in order.
    std::vector<std::string> names(const std::string& pattern, uint8_t attributes);

    // Makes an image of `files` and puts it in D:; the records named in
    // `hidden` ("SECRET.TXT;1") get the disc's hidden flag.
    bool insert_disc(const testing_support::DiscFiles& files, const std::string& label,
                     const std::vector<std::string>& hidden = {});
    // Puts the counting device in front of the CD device for D:.
    void count_reads();

    testing_support::TempDir temp;
    machine::VirtualClock clock;
    machine::Memory memory;
    machine::DeviceChain chain{memory, kNulSegment, kNulOffset};
    cdrom::CdDevice cd_device;
    cdrom::CdUnit unit{clock};
    CountingDevice counter{cd_device};
    cdrom::CdromExtensions mscdex{memory, chain, kScratchSegment};
    dos::Drives drives;
    dos::DosServices dos{memory, drives, mscdex, kBufferSegment};
    dos::Process process;
};

}  // namespace dos_test
