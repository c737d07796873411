// The ISO 9660 reader over a disc whose sectors from 16 on are the input
// (the rest zeros): the volume descriptor, then every directory it can
// reach, and a few paths looked up.

#include <algorithm>
#include <cstring>
#include <optional>

#include "fuzz/fuzz_input.h"
#include "platform/cdrom/iso9660.h"

namespace {

constexpr uint32_t kFirst = 16;
// Room for deep trees without letting one input run for long.
constexpr int kMostDirectories = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace cdrom;
    // A disc of the input's sectors after 16, at least one; lba past the
    // end fails as a drive's read does.
    const auto sectors = static_cast<uint32_t>(kFirst + std::max<size_t>(1, (size + 2047) / 2048));
    const iso9660::SectorReader read = [&](uint32_t lba, std::span<uint8_t> out) {
        const uint64_t count = out.size() / kSectorSize;
        if (lba >= sectors || count > sectors - lba) {
            return ReadStatus::past_end;
        }
        std::fill(out.begin(), out.end(), 0);
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t sector = lba + i;
            if (sector < kFirst) {
                continue;
            }
            const uint64_t from = (sector - kFirst) * kSectorSize;
            if (from < size) {
                std::memcpy(out.data() + i * kSectorSize, data + from,
                            std::min<uint64_t>(kSectorSize, size - from));
            }
        }
        return ReadStatus::ok;
    };
    iso9660::Volume volume;
    if (iso9660::read_volume(read, volume) != ReadStatus::ok) {
        return 0;
    }
    std::vector<std::pair<uint32_t, uint32_t>> folders = {{volume.root_lba, volume.root_size}};
    for (int walked = 0; walked < kMostDirectories && !folders.empty(); ++walked) {
        const auto [lba, bytes] = folders.back();
        folders.pop_back();
        std::vector<iso9660::Entry> entries;
        if (iso9660::list_directory(read, lba, bytes, entries) != ReadStatus::ok) {
            continue;
        }
        for (const auto& entry : entries) {
            if (entry.directory) {
                folders.emplace_back(entry.lba, entry.size);
            }
        }
    }
    for (const char* path : {"", "\\", "README.TXT", "DATA\\PLANETS.DAT", "A/B/C/D", "..\\X"}) {
        std::optional<iso9660::Entry> found;
        (void)iso9660::find_path(read, volume, path, found);
    }
    return 0;
}
