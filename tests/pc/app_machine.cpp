/*
 * Writes a small machine to disk, opens it for each test and reads the hit and miss counts of its
 * cache driver. SetUp goes from folder to machine to console, and each step needs the one before
 * it.
 */
#include "tests/pc/app_machine.h"

#include "platform/cachedriver/acceleration_file.h"
#include "platform/cachedriver/cache_driver.h"

namespace pc_run_test {

namespace {

// Bytes that differ from sector to sector, so a mixed-up read would show.
std::string pattern_bytes(size_t size, char seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The sector number shifts the pattern: with seed 'a', byte 0 is 'a' and byte 2048 is 'a'
        // + 1 + 4, 'f'.
        bytes[i] = static_cast<char>(seed + static_cast<char>(i / 2048) + static_cast<char>(i % 7));
    }
    return bytes;
}

}  // namespace

testing_support::DiscFiles title_files() {
    return {{"README.TXT", "A title disc\r\n"},
            {"EMPTY.TXT", ""},
            {"DATA/MAPS.DAT", pattern_bytes(96 * 1024, 'a')},
            {"DATA/SKY/STARS.DAT", pattern_bytes(50 * 1024 + 100, 'k')}};
}

void write_app_machine(const std::filesystem::path& folder) {
    const auto image = folder.parent_path() / (folder.filename().string() + "-title.iso");
    ASSERT_TRUE(testing_support::make_iso(title_files(), image, "TITLE"));
    testing_support::MachineBuilder()
        .config_sys("FILES=40\r\n")
        .driver_line("DEVICE=C:\\OVIRA95\\VIRA95.386 /D:MSCD001")
        .disc('D', image)
        .disc('E')
        .setting("cdrom_device", "MSCD001")
        .directory("OVIRA95")
        .acceleration_file("CVIRA10.KWZ", 512)
        .write(folder);
}

void AppMachine::SetUp() {
    // A failed ASSERT in the helper leaves only the helper; the wrapper makes SetUp stop too.
    ASSERT_NO_FATAL_FAILURE(write_app_machine(folder()));
    machine_ = testing_support::open_machine(folder());
    ASSERT_NE(machine_, nullptr);
    open_console();
}

Figures AppMachine::figures() {
    std::lock_guard guard(machine_->lock());
    const cachedriver::Cache* cache =
        cachedriver::find_cache(machine_->mscdex(), machine_->chain());
    EXPECT_NE(cache, nullptr);
    // EXPECT_NE does not return, so a null cache still has to be handled: it yields zero figures.
    return cache == nullptr ? Figures{} : Figures{cache->counters().hits, cache->counters().misses};
}

}  // namespace pc_run_test
