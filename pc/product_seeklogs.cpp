#include "pc/product_seeklogs.h"

#include <fstream>
#include <optional>
#include <vector>

#include "platform/cdrom/iso9660.h"
#include "seeklog/disc_signature.h"
#include "seeklog/file_bytes.h"
#include "seeklog/names.h"
#include "seeklog/seeklog_dir.h"
#include "seeklog/seeklog_file.h"

namespace pc {

namespace {

constexpr uint32_t kSector = 2048;

// What a viewer of the demo title reads as it starts: the volume
// descriptor, the directories on the way, its notes and its data files.
constexpr const char* kStartFiles[] = {"README.TXT", "SETUP.INF", "DATA\\INDEX.DAT",
                                       "DATA\\PLANETS.DAT"};
constexpr const char* kDirectories[] = {"", "DATA"};

void append_extent(std::vector<uint8_t>& seeklog, uint32_t lba, uint32_t size) {
    for (uint32_t s = 0; s < (size + kSector - 1) / kSector; ++s) {
        seeklog::append_sector(seeklog, lba + s);
    }
}

}  // namespace

bool make_product_seeklogs(const std::filesystem::path& demo_image,
                           const std::filesystem::path& product_tree,
                           const std::filesystem::path& ovira_folder, std::string& error) {
    std::ifstream image(demo_image, std::ios::binary);
    const cdrom::iso9660::SectorReader read = [&image](uint32_t lba, std::span<uint8_t> out) {
        image.clear();
        image.seekg(static_cast<std::streamoff>(lba) * kSector);
        image.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
        return image ? cdrom::ReadStatus::ok : cdrom::ReadStatus::read_fault;
    };
    std::vector<uint8_t> descriptor(kSector);
    cdrom::iso9660::Volume volume;
    if (read(seeklog::kSignatureSector, descriptor) != cdrom::ReadStatus::ok ||
        cdrom::iso9660::read_volume(read, volume) != cdrom::ReadStatus::ok) {
        error = demo_image.string() + ": cannot read the disc's volume descriptor";
        return false;
    }
    const uint32_t signature =
        seeklog::disc_signature(std::span<const uint8_t, kSector>(descriptor.data(), kSector));

    std::vector<uint8_t> demo = seeklog::write_seeklog_header(kDemoSeeklogTitle);
    seeklog::append_sector(demo, seeklog::kSignatureSector);
    for (const char* path : kDirectories) {
        std::optional<cdrom::iso9660::Entry> entry;
        if (*path == '\0') {
            append_extent(demo, volume.root_lba, volume.root_size);
        } else if (cdrom::iso9660::find_path(read, volume, path, entry) == cdrom::ReadStatus::ok &&
                   entry) {
            append_extent(demo, entry->lba, entry->size);
        }
    }
    for (const char* path : kStartFiles) {
        std::optional<cdrom::iso9660::Entry> entry;
        if (cdrom::iso9660::find_path(read, volume, path, entry) != cdrom::ReadStatus::ok ||
            !entry) {
            error = demo_image.string() + ": no " + path + " on the demo disc";
            return false;
        }
        append_extent(demo, entry->lba, entry->size);
    }

    // A title this machine has no disc of: loading it asks for the disc.
    std::vector<uint8_t> atlas = seeklog::write_seeklog_header(kAtlasSeeklogTitle);
    for (uint32_t s = 16; s < 48; ++s) {
        seeklog::append_sector(atlas, s);
    }

    const std::string demo_name = seeklog::manual_seeklog_name(seeklog::disc_identifier(signature));
    const auto folder = product_tree / "OVIRA95" / "SEEKLOGS";
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> dir = seeklog::write_seeklog_dir(
        {{demo_name, kDemoSeeklogTitle}, {kAtlasSeeklogName, kAtlasSeeklogTitle}});
    if (!seeklog::write_file_bytes((folder / demo_name).string(), demo) ||
        !seeklog::write_file_bytes((folder / kAtlasSeeklogName).string(), atlas) ||
        !seeklog::write_file_bytes((ovira_folder / "seeklog.dir").string(), dir)) {
        error = "cannot write the product CD's Seeklogs";
        return false;
    }
    return true;
}

}  // namespace pc
