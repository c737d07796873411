// A host process that swaps a folder of C: for a link to the outside while
// the machine reads and writes through a link that stays inside: whatever
// the timing, DOS never reaches the outside file.

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "pc/console.h"
#include "tests/support/test_machine.h"

namespace {

using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr int kRounds = 3000;

class SandboxRace : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::MachineSpec spec;
        spec.config_sys = "FILES=40\r\n";
        testing_support::write_machine(dir_.path() / "m", spec);
        write_file(c() / "SUBD/FILE.TXT", "inside\r\n");
        std::filesystem::create_symlink("SUBD/FILE.TXT", c() / "L.TXT");
        write_file(dir_.path() / "outside/FILE.TXT", "SECRET\r\n");
        std::filesystem::create_symlink(dir_.path() / "outside", dir_.path() / "spare");
        machine_ = testing_support::open_machine(dir_.path() / "m");
        ASSERT_NE(machine_, nullptr);
    }

    std::filesystem::path c() const { return dir_.path() / "m/drives/c"; }

    // Swaps C:\SUBD and the link to the outside, back and forth, until told.
    void start_swapping() {
        swapper_ = std::thread([this] {
            const std::string inside = (c() / "SUBD").string();
            const std::string spare = (dir_.path() / "spare").string();
            while (!stop_.load(std::memory_order_relaxed)) {
                ::renameat2(AT_FDCWD, inside.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
            }
        });
    }
    void stop_swapping() {
        stop_ = true;
        swapper_.join();
    }

    TempDir dir_;
    std::unique_ptr<pcsys::Machine> machine_;
    std::thread swapper_;
    std::atomic<bool> stop_{false};
};

TEST_F(SandboxRace, TypeNeverPrintsTheOutsideFile) {
    pcsys::ProgramTable programs;
    std::ostringstream out;
    pc::Console console(*machine_, programs, out);
    start_swapping();
    int inside = 0;
    int leaked = 0;
    for (int round = 0; round < kRounds; ++round) {
        out.str("");
        console.execute("type C:\\L.TXT");
        inside += out.str() == "inside\r\n" ? 1 : 0;
        leaked += out.str().find("SECRET") != std::string::npos ? 1 : 0;
    }
    stop_swapping();
    EXPECT_EQ(leaked, 0);
    // The race was run: some reads found the folder in place.
    EXPECT_GT(inside, 0);
}

TEST_F(SandboxRace, WritesNeverChangeTheOutsideFile) {
    auto& dos = machine_->dos();
    dos::Process process = machine_->shell();
    const std::string text = "changed";
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    start_swapping();
    int written_inside = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::lock_guard guard(machine_->lock());
        uint16_t handle = 0;
        if (dos.open(process, "C:\\L.TXT", dos::kOpenReadWrite, handle) != 0) {
            continue;
        }
        uint32_t written = 0;
        if (dos.write(handle, bytes, written) == 0 && written == bytes.size()) {
            ++written_inside;
        }
        dos.close(handle);
    }
    stop_swapping();
    EXPECT_EQ(read_file(dir_.path() / "outside/FILE.TXT"), "SECRET\r\n");
    EXPECT_GT(written_inside, 0);
}

}  // namespace
