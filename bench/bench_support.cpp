/*
 * Measures the process's CPU time through getrusage and writes patterned disc images on first
 * request, keeping their paths for later calls.
 */
#include "bench/bench_support.h"

#include <sys/resource.h>

#include <fstream>
#include <map>
#include <vector>

#include "tests/support/iso_fixture.h"

namespace bench_support {

double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const std::filesystem::path& pattern_disc(uint32_t sectors) {
    static testing_support::TempDir dir;
    static std::map<uint32_t, std::filesystem::path> images;
    // A size not seen before gets an empty path here, which marks its image as unwritten; map
    // references stay valid as other sizes are added.
    auto& image = images[sectors];
    if (image.empty()) {
        image = dir.path() / ("disc" + std::to_string(sectors) + ".img");
        std::ofstream out(image, std::ios::binary);
        std::vector<char> sector(kSectorBytes);
        for (uint32_t lba = 0; lba < sectors; ++lba) {
            for (uint32_t i = 0; i < kSectorBytes; ++i) {
                // The cast keeps the low byte, so sector 1 starts with 7 and sector 256 repeats
                // sector 0.
                sector[i] = static_cast<char>(lba * 7 + i * 13);
            }
            out.write(sector.data(), kSectorBytes);
        }
    }
    return image;
}

}  // namespace bench_support
