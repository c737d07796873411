/*
 * Builds a test PC from a PcSpec, boots it and looks at the cache driver from outside. Drive
 * letters must be capitals, as each is turned into an index by subtracting 'A'. The header helpers
 * find the driver through the drive's entry in the CD-ROM extensions and read machine memory from
 * there, while the reads compare the CD unit's sector count before and after to tell what the
 * caches served.
 */
#include "tests/platform/cachedriver/cache_pc.h"

#include <gtest/gtest.h>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "tests/platform/cachedriver/discs.h"
#include "tests/support/cd_requests.h"

namespace cachedriver_test {

CachePc::CachePc(PcSpec spec) {
    testing_support::MachineBuilder machine;
    machine.config_sys(spec.config_sys);
    for (const auto& [letter, disc] : spec.discs) {
        // Disc 0 stands for an empty drive and is passed on as an empty path.
        machine.disc(letter, disc == 0 ? std::filesystem::path{} : image(disc));
    }
    if (spec.file_slots) {
        machine.acceleration_file(spec.file_name, *spec.file_slots);
    }
    // machine_ is declared after folder_ and so destroyed first, while its files are still there.
    machine_ = machine.boot(folder_.path());
}

std::filesystem::path CachePc::image(uint32_t disc) {
    const auto file = folder_.path() / "discs" / ("disc" + std::to_string(disc) + ".img");
    // An image is written once and reused, so putting a disc back gives the same bytes.
    if (!std::filesystem::exists(file)) {
        write_image(file, disc, kImageSectors);
    }
    return file;
}

bool CachePc::has_message(const std::string& part) const {
    return messages().find(part) != std::string::npos;
}

std::string CachePc::messages() const {
    std::string all;
    for (const auto& line : machine_->boot_messages()) {
        all += line + "\n";
    }
    return all;
}

uint32_t CachePc::header(char drive) {
    const auto* entry = machine_->mscdex().find(static_cast<uint8_t>(drive - 'A'));
    EXPECT_NE(entry, nullptr) << drive;
    // A drive without an entry fails the test but yields 0, and the callers go on reading from
    // there.
    return entry == nullptr ? 0 : machine::linear(entry->header_segment, entry->header_offset);
}

bool CachePc::driver_loaded(char drive) {
    const uint32_t at = header(drive);
    std::string signature;
    for (uint32_t i = 0; i < 4; ++i) {
        signature.push_back(static_cast<char>(machine_->memory().read8(at + 28 + i)));
    }
    return signature == "BEEF";
}

uint32_t CachePc::block32(uint32_t s, char drive) {
    return machine_->memory().read32(header(drive) + 36 + s);
}

uint8_t CachePc::header8(uint32_t h, char drive) {
    return machine_->memory().read8(header(drive) + h);
}

cachedriver::Cache& CachePc::cache() {
    cachedriver::Cache* cache = cachedriver::find_cache(machine_->chain());
    EXPECT_NE(cache, nullptr);
    return *cache;
}

std::optional<std::vector<uint8_t>> CachePc::read(char drive, uint32_t lba, uint16_t count,
                                                  uint16_t* error) {
    return testing_support::read_cd_sectors(*machine_, drive, lba, count, error);
}

uint64_t CachePc::read_checked(char drive, uint32_t lba, uint16_t count, uint32_t disc) {
    // The difference is 0 when the caches served the whole read, and count when every sector came
    // from the CD once.
    const uint64_t before = cd_sectors(drive);
    const auto bytes = read(drive, lba, count);
    EXPECT_TRUE(bytes) << drive << ": sector " << lba;
    if (bytes) {
        EXPECT_TRUE(holds_sectors(*bytes, disc, lba)) << drive << ": sector " << lba;
    }
    return cd_sectors(drive) - before;
}

uint16_t CachePc::command(char drive, uint8_t sub_command, const std::string& name) {
    return testing_support::send_cd_command(*machine_, drive, sub_command, name);
}

uint64_t CachePc::cd_sectors(char drive) {
    return machine_->drives()[drive - 'A'].unit->sectors_read();
}

void CachePc::insert(char drive, uint32_t disc) {
    std::string error;
    EXPECT_TRUE(machine_->insert(static_cast<uint8_t>(drive - 'A'), image(disc), error)) << error;
}

void CachePc::settle() {
    machine::Registers regs;
    regs.eax = 0x150B;
    // Drive 3 is D:, whatever drives the PC has.
    regs.ecx = 3;
    machine_->interrupt(0x2F, regs);
}

void CachePc::disk_reset() {
    machine::Registers regs;
    regs.eax = 0x0D00;
    machine_->interrupt(0x21, regs);
}

void CachePc::eject(char drive) {
    std::string error;
    EXPECT_TRUE(machine_->eject(static_cast<uint8_t>(drive - 'A'), error)) << error;
}

void CachePc::rewrite_config_sys(const std::string& text) {
    // The running machine keeps its drivers; the new text counts from the next reboot().
    testing_support::write_file(c_drive() / "CONFIG.SYS", text);
}

}  // namespace cachedriver_test
