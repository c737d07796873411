#include "tests/driverlink/link_fixture.h"

#include <sstream>
#include <string>

#include "driverlink/driverlink.h"
#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/win16/kernel.h"
#include "tests/platform/cachedriver/discs.h"

namespace driverlink_test {

void read_sectors(int16_t drive, DWORD lba, WORD count) {
    const DWORD buffer = GlobalDosAlloc(DWORD{count} * driverlink::kSectorBytes);
    ASSERT_NE(buffer, 0u);
    REALMODECALL call = {};
    call.eax = 0x1508;
    call.ecx = static_cast<DWORD>(drive);
    call.edx = count;
    call.esi = lba >> 16;
    call.edi = lba & 0xFFFF;
    call.es = HIWORD(buffer);
    EXPECT_EQ(SimulateRealModeInterrupt(0x2F, 0, &call), 0);
    EXPECT_EQ(call.flags & 1, 0);
    GlobalDosFree(LOWORD(buffer));
}

bool tool_figures(const std::string& report, uint32_t& misses, uint32_t& hits) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("Misses") == std::string::npos || line.find("Hits") == std::string::npos) {
            continue;
        }
        std::string figures;
        std::getline(lines, figures);
        std::istringstream numbers(figures);
        long sectors_left = 0;
        long agings = 0;
        long m = 0;
        long h = 0;
        if (numbers >> sectors_left >> agings >> m >> h) {
            misses = static_cast<uint32_t>(m);
            hits = static_cast<uint32_t>(h);
            return true;
        }
    }
    return false;
}

std::vector<uint32_t> FakeWindowsDriver::functions_called() const {
    std::vector<uint32_t> numbers;
    for (const VXDREGS& regs : calls) {
        numbers.push_back(regs.eax);
    }
    return numbers;
}

std::filesystem::path LinkTest::folder() const {
    return folder_;
}

std::filesystem::path LinkTest::pattern_image(uint32_t disc) {
    const auto file = dir_.path() / "discs" / ("disc" + std::to_string(disc) + ".img");
    if (!std::filesystem::exists(file)) {
        cachedriver_test::write_image(file, disc, kImageSectors);
    }
    return file;
}

void LinkTest::TearDown() {
    end_session();
    drivers_.clear();
    MachineTest::TearDown();
}

void LinkTest::boot(const LinkSetup& setup) {
    end_session();
    drivers_.clear();
    testing_support::MachineBuilder machine;
    machine.config_sys(setup.config_sys).fixed_drive('E', "e");
    for (const auto& [key, value] : setup.settings) {
        machine.setting(key, value);
    }
    for (const auto& [letter, disc] : setup.discs) {
        machine.disc(letter, disc == 0 ? std::filesystem::path{} : pattern_image(disc));
    }
    for (const auto& [letter, image] : setup.images) {
        machine.disc(letter, image);
    }
    if (setup.file_slots) {
        machine.acceleration_file(setup.file_name, *setup.file_slots);
    }
    MachineTest::boot(machine);
}

void LinkTest::run(std::function<void()> body) {
    testing_support::run_in_task(*session_, *machine_, body, "linktest");
}

void LinkTest::install(FakeWindowsDriver& driver) {
    auto registration =
        win16::register_vxd_entry(*machine_, driverlink::kCacheDeviceId, [&driver](VXDREGS& regs) {
            driver.calls.push_back(regs);
            const auto handler = driver.functions.find(regs.eax);
            if (handler != driver.functions.end()) {
                handler->second(regs);
            }
        });
    ASSERT_TRUE(registration.active());
    drivers_.push_back(std::move(registration));
}

uint32_t LinkTest::cache_header(char drive) {
    const auto* entry = machine_->mscdex().find(static_cast<uint8_t>(drive - 'A'));
    EXPECT_NE(entry, nullptr) << drive;
    return entry == nullptr ? 0 : machine::linear(entry->header_segment, entry->header_offset);
}

cachedriver::Cache& LinkTest::cache() {
    cachedriver::Cache* found = cachedriver::find_cache(machine_->chain());
    EXPECT_NE(found, nullptr);
    return *found;
}

uint16_t LinkTest::scratch_segment(uint16_t paragraphs) {
    const auto segment = machine_->dos_memory().allocate(paragraphs);
    EXPECT_TRUE(segment);
    return segment.value_or(0);
}

}  // namespace driverlink_test
