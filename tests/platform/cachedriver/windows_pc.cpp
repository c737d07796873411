/*
 * Boots a machine from a setup, puts a session on it and gives tests two ways to the cache: far
 * calls from a task of the session, and DOS interrupts or direct looks at the machine's memory.
 * The constructor builds the machine first and the session on top of it, and the destructor goes
 * the other way. Every entry-point call passes through in_task, and call is a one-block use of
 * calls. Reads of the statistics block start from the header address that the CD-ROM extensions
 * hold for a drive. The disc images are shared by all machines of the test program.
 */
#include "tests/platform/cachedriver/windows_pc.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"
#include "platform/win16/types.h"
#include "tests/support/cd_requests.h"
#include "tests/support/test_program.h"

namespace cachedriver_test {

namespace {

constexpr uint16_t kVxdId = 0x35B7;

// The images lie in dir, so this object has to live as long as any machine that uses them.
struct Discs {
    testing_support::TempDir dir;
    std::array<std::filesystem::path, 3> images;

    Discs() {
        // Disc 0 is large enough for directory entries past the first
        // 127, so that a marker dword falls between them.
        const std::array<testing_support::DiscFiles, 3> files = {
            testing_support::DiscFiles{{"DATA/BIG.DAT", std::string(600 * 1024, 'a')},
                                       {"README.TXT", "alpha"}},
            testing_support::DiscFiles{{"README.TXT", "beta"}, {"B.DAT", std::string(9000, 'b')}},
            testing_support::DiscFiles{{"GAMMA.TXT", "gamma"}},
        };
        const std::array<const char*, 3> labels = {"ALPHA", "BETA", "GAMMA"};
        for (size_t i = 0; i < images.size(); ++i) {
            images[i] = dir.path() / (std::string(labels[i]) + ".iso");
            EXPECT_TRUE(testing_support::make_iso(files[i], images[i], labels[i]));
        }
    }
};

Discs& discs() {
    // Built at the first call and kept to the end of the program, so the cost of making the images
    // is paid once.
    static Discs instance;
    return instance;
}

}  // namespace

const std::filesystem::path& iso_disc(int disc) {
    // A number outside 0 to 2 makes at throw, and a negative one does too, as the cast turns it
    // into a huge index.
    return discs().images.at(static_cast<size_t>(disc));
}

uint32_t iso_signature(int disc) {
    std::ifstream in(iso_disc(disc), std::ios::binary);
    // Sector 16 begins at byte 32768 of the image.
    in.seekg(16 * 2048);
    std::array<uint8_t, 2048> sector{};
    in.read(reinterpret_cast<char*>(sector.data()), sector.size());
    EXPECT_TRUE(in) << iso_disc(disc);
    uint32_t s = 0;
    for (size_t i = 0; i < sector.size(); i += 4) {
        const uint32_t w = uint32_t{sector[i]} | uint32_t{sector[i + 1]} << 8 |
                           uint32_t{sector[i + 2]} << 16 | uint32_t{sector[i + 3]} << 24;
        // The old top bit is ORed in after the XOR, so this is not a plain rotate and XOR: s =
        // 0x80000000 with w = 1 gives 1, where a rotate first would give 0.
        s = ((s << 1) ^ w) | (s >> 31);
    }
    return s;
}

WindowsPc::WindowsPc(WindowsPcSetup setup) {
    testing_support::MachineBuilder machine;
    machine.config_sys(setup.config_sys);
    for (const auto& [key, value] : setup.settings) {
        machine.setting(key, value);
    }
    for (const auto& [letter, disc] : setup.cdroms) {
        // A drive without a disc number is still added, with an empty path in place of an image.
        machine.disc(letter, disc ? iso_disc(*disc) : std::filesystem::path{});
    }
    machine.acceleration_file(setup.file_name, setup.file_slots);
    machine_ = machine.boot(folder_.path());
    // Without a machine there is no session either, and in_task then fails the test.
    if (machine_) {
        session_ = testing_support::make_session(*machine_, machine.programs());
    }
}

WindowsPc::~WindowsPc() {
    // The session was made on the machine, so it has to go first.
    session_.reset();
    machine_.reset();
}

void WindowsPc::in_task(const std::function<void()>& body) {
    // A failure here returns from in_task alone: the body does not run, entry_point gives FARNULL
    // and calls gives nothing.
    ASSERT_NE(session_, nullptr);
    testing_support::run_in_task(*session_, *machine_, body, "caller");
}

FARPTR16 WindowsPc::entry_point() {
    FARPTR16 entry = FARNULL;
    in_task([&] { entry = testing_support::vxd_entry_point(kVxdId); });
    return entry;
}

std::optional<std::vector<VXDREGS>> WindowsPc::calls(std::vector<VXDREGS> blocks) {
    bool found = false;
    in_task([&] {
        const FARPTR16 entry = testing_support::vxd_entry_point(kVxdId);
        found = entry != FARNULL;
        if (found) {
            // The blocks are this function's own copy. Each call writes its answers over its
            // inputs, and the calls keep the order given because later ones may depend on state
            // set by earlier ones.
            for (VXDREGS& block : blocks) {
                CallVxdEntry(entry, &block);
            }
        }
    });
    if (!found) {
        return std::nullopt;
    }
    return blocks;
}

VXDREGS WindowsPc::call(uint32_t function, uint32_t ebx) {
    const auto answered = calls({VXDREGS{function, ebx, 0, 0, 0, 0}});
    EXPECT_TRUE(answered) << "no entry point";
    // Without an entry point the caller gets a block of zeros, whose EAX looks like success, but
    // the expectation above has already failed the test.
    return answered ? answered->front() : VXDREGS{};
}

std::optional<std::vector<uint8_t>> WindowsPc::read(char drive, uint32_t lba, uint16_t count) {
    return testing_support::read_cd_sectors(*machine_, drive, lba, count);
}

void WindowsPc::read_repeatedly(char drive, uint32_t lba, uint32_t times) {
    // DOS memory is counted in paragraphs of 16 bytes, so one sector takes 128. All the reads go
    // into this one buffer.
    const auto segment = machine_->dos_memory().allocate(2048 / 16);
    ASSERT_TRUE(segment);
    for (uint32_t i = 0; i < times; ++i) {
        ASSERT_TRUE(testing_support::read_cd_sectors_at(*machine_, drive, lba, 1, *segment));
    }
    machine_->dos_memory().free(*segment);
}

uint64_t WindowsPc::cd_sectors(char drive) {
    // Drives are indexed from A = 0, so the letter must be a capital.
    return machine_->drives()[drive - 'A'].unit->sectors_read();
}

void WindowsPc::disk_reset() {
    machine::Registers regs;
    // AH holds the function, 0Dh.
    regs.eax = 0x0D00;
    machine_->interrupt(0x21, regs);
}

uint16_t WindowsPc::command(char drive, uint8_t sub_command) {
    return testing_support::send_cd_command(*machine_, drive, sub_command);
}

void WindowsPc::insert(char drive, int disc) {
    std::string error;
    EXPECT_TRUE(machine_->insert(static_cast<uint8_t>(drive - 'A'), iso_disc(disc), error))
        << error;
}

void WindowsPc::eject(char drive) {
    std::string error;
    EXPECT_TRUE(machine_->eject(static_cast<uint8_t>(drive - 'A'), error)) << error;
}

void WindowsPc::rewrite_config_sys(const std::string& text) {
    testing_support::write_file(c_drive() / "CONFIG.SYS", text);
}

bool WindowsPc::has_message(const std::string& part) const {
    for (const auto& line : machine_->boot_messages()) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

uint32_t WindowsPc::header(char drive) {
    const auto* entry = machine_->mscdex().find(static_cast<uint8_t>(drive - 'A'));
    EXPECT_NE(entry, nullptr) << drive;
    // Turns segment and offset into the linear address that memory reads take. A drive the
    // extensions do not know fails the test and gives 0.
    return entry == nullptr ? 0 : machine::linear(entry->header_segment, entry->header_offset);
}

uint32_t WindowsPc::block32(uint32_t s, char drive) {
    // The block starts 36 bytes into the header, so s = 12 reads the dword at header offset 48.
    return machine_->memory().read32(header(drive) + 36 + s);
}

bool WindowsPc::beef_on_chain() {
    for (const auto& entry : machine_->chain().walk()) {
        const uint32_t at = machine::linear(entry.segment, entry.offset);
        // The attribute is tested first, so the dword at offset 28 is read for character devices
        // alone. In little-endian order the bytes 42 45 45 46 make 0x46454542.
        if ((entry.attribute & machine::kCharacterDevice) != 0 &&
            machine_->memory().read32(at + 28) == 0x46454542) {  // "BEEF"
            return true;
        }
    }
    return false;
}

cachedriver::Cache& WindowsPc::cache() {
    cachedriver::Cache* cache = cachedriver::find_cache(machine_->mscdex(), machine_->chain());
    EXPECT_NE(cache, nullptr);
    return *cache;
}

}  // namespace cachedriver_test
