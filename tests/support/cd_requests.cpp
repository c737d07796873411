#include "tests/support/cd_requests.h"

#include <gtest/gtest.h>

namespace testing_support {

namespace {

constexpr uint32_t kSectorBytes = 2048;
// A device request header of 25 bytes, then the control block.
constexpr uint16_t kRequestBytes = 25 + 13;
constexpr size_t kNameBytes = 11;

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

uint16_t send_cd_command(pcsys::Machine& machine, char drive, uint8_t sub_command,
                         std::string_view name) {
    const auto segment = machine.dos_memory().allocate((kRequestBytes + 15) / 16);
    EXPECT_TRUE(segment);
    if (!segment) {
        return 0;
    }
    auto& memory = machine.memory();
    const uint32_t request = machine::linear(*segment, 0);
    memory.fill(request, kRequestBytes, 0);
    memory.write8(request + 0, 25);
    memory.write8(request + 2, 12);
    memory.write16(request + 14, 25);
    memory.write16(request + 16, *segment);
    memory.write16(request + 18, 13);
    memory.write8(request + 25, 0xFF);
    memory.write8(request + 26, sub_command);
    for (size_t i = 0; i < name.size() && i < kNameBytes; ++i) {
        memory.write8(request + 27 + static_cast<uint32_t>(i), static_cast<uint8_t>(name[i]));
    }
    machine::Registers regs;
    regs.eax = 0x1510;
    regs.ecx = static_cast<uint32_t>(drive - 'A');
    regs.es = *segment;
    machine.interrupt(0x2F, regs);
    const uint16_t status = memory.read16(request + 3);
    machine.dos_memory().free(*segment);
    return status;
}

}  // namespace testing_support
