#include "tests/dostool/dostool_machine.h"

#include <gtest/gtest.h>

#include "dostool/dostool.h"

namespace dostool_test {

namespace {
constexpr uint32_t kBlock = 36;
constexpr uint32_t kControlBlockSize = 13;
}  // namespace

Pokes with(Pokes base, const Pokes& changes) {
    base.insert(base.end(), changes.begin(), changes.end());
    return base;
}

void RecordingDevice::handle_request(machine::Memory& memory, uint32_t request) {
    ReceivedRequest received{};
    received.length = memory.read8(request + 0);
    received.subunit = memory.read8(request + 1);
    received.command = memory.read8(request + 2);
    received.transfer_length = memory.read16(request + 18);
    const uint32_t control =
        machine::linear(memory.read16(request + 16), memory.read16(request + 14));
    for (uint32_t i = 0; i < kControlBlockSize; ++i) {
        received.control.push_back(memory.read8(control + i));
    }
    requests.push_back(received);
    memory.write16(request + 3, status);
}

DostoolMachine::DostoolMachine(const std::string& cd_letters) {
    testing_support::MachineBuilder machine;
    machine.config_sys("FILES=30\r\nBUFFERS=20\r\n");
    for (char letter : cd_letters) {
        machine.disc(letter);
    }
    machine_ = machine.boot(folder_.path());
}

RecordingDevice& DostoolMachine::attach(char letter, uint16_t segment, uint16_t offset) {
    auto& memory = machine_->memory();
    const uint32_t header = machine::linear(segment, offset);
    memory.fill(header, 0x200, 0);
    memory.write16(header + 0, 0xFFFF);
    memory.write16(header + 2, 0xFFFF);
    memory.write16(header + 4, 0x8000);
    machine::write_device_name(memory, header, "CDCACHE$");
    memory.write8(header + 20, static_cast<uint8_t>(letter - 'A' + 1));

    devices_.push_back(std::make_unique<RecordingDevice>());
    machine_->chain().attach(*devices_.back(), segment, offset);
    EXPECT_TRUE(
        machine_->mscdex().set_drive_device(static_cast<uint8_t>(letter - 'A'), segment, offset))
        << letter << ": is no CD-ROM drive";
    return *devices_.back();
}

RecordingDevice& DostoolMachine::install_driver(char letter, uint16_t segment, bool xt,
                                                uint16_t offset) {
    RecordingDevice& device = attach(letter, segment, offset);
    const uint32_t header = machine::linear(segment, offset);
    poke_bytes(header + 28, {'B', 'E', 'E', 'F'});
    if (xt) {
        poke_bytes(header + 32, {'X', 'T'});
    }
    return device;
}

RecordingDevice& DostoolMachine::install_other_device(char letter, uint16_t segment) {
    RecordingDevice& device = attach(letter, segment, 0);
    poke_bytes(machine::linear(segment, 0) + 28, {'B', 'E', 'E', 'G'});
    return device;
}

void DostoolMachine::poke(uint16_t segment, const Pokes& pokes, uint16_t offset) {
    const uint32_t block = machine::linear(segment, offset) + kBlock;
    for (const Poke& p : pokes) {
        if (p.word) {
            machine_->memory().write16(block + p.offset, static_cast<uint16_t>(p.value));
        } else {
            machine_->memory().write32(block + p.offset, p.value);
        }
    }
}

void DostoolMachine::poke_bytes(uint32_t address, const std::vector<uint8_t>& bytes) {
    machine_->memory().write(address, bytes);
}

testing_support::DosRun DostoolMachine::run(const std::vector<std::string>& args) {
    return testing_support::run_dos(*machine_, dostool_main, "ovimon", args);
}

}  // namespace dostool_test
