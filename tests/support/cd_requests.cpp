#include "tests/support/cd_reads.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {

constexpr uint32_t kSectorBytes = 2048;

}  // namespace

bool read_cd_sectors_at(pcsys::Machine& machine, char drive, uint32_t lba, uint16_t count,
                        uint16_t segment, uint16_t* error) {
    machine::Registers regs;
    regs.eax = 0x1508;
    regs.ecx = static_cast<uint32_t>(drive - 'A');
    regs.edx = count;
    regs.esi = lba >> 16;
    regs.edi = lba & 0xFFFF;
    regs.es = segment;
    machine.interrupt(0x2F, regs);
    if (regs.carry() && error != nullptr) {
        *error = regs.ax();
    }
    return !regs.carry();
}

std::optional<std::vector<uint8_t>> read_cd_sectors(pcsys::Machine& machine, char drive,
                                                    uint32_t lba, uint16_t count, uint16_t* error) {
    const auto paragraphs = static_cast<uint16_t>((uint32_t{count} * kSectorBytes + 15) / 16);
    const auto segment = machine.dos_memory().allocate(paragraphs);
    EXPECT_TRUE(segment);
    if (!segment) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> out;
    if (read_cd_sectors_at(machine, drive, lba, count, *segment, error)) {
        out.emplace(size_t{count} * kSectorBytes);
        machine.memory().read(machine::linear(*segment, 0), *out);
    }
    machine.dos_memory().free(*segment);
    return out;
}

}  // namespace testing_support
