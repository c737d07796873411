/*
 * Sets up a DOS with a host folder as C: and a CD unit as D:, and gives tests short ways to use
 * both. Files are written, read and listed through the DOS calls themselves, so the helpers
 * exercise the code under test. A disc is built as an image file, has its hidden flags patched in,
 * and only then is opened and put in the unit. Reads of D: go straight to the CD device until
 * count_reads() routes them through the counting device, which logs each sector and passes the
 * read on.
 */
#include "tests/platform/dos/dos_fixture.h"

#include <fstream>
#include <iterator>

#include "platform/cdrom/media.h"

namespace dos_test {

namespace rq = machine::request;

namespace {

// Sets the "existence" flag of the directory record whose name is
// `recorded_name`: the name sits 33 bytes into its record, the flags 25.
bool mark_hidden(const std::filesystem::path& image, const std::string& recorded_name) {
    std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The byte before a recorded name holds its length, so the search is for that byte and the
    // name together, which keeps a longer name with the same ending from matching.
    const std::string needle =
        std::string(1, static_cast<char>(recorded_name.size())) + recorded_name;
    const auto at = bytes.find(needle);
    // A match this early has no room for the record's first 32 bytes, and the subtraction below
    // would wrap around.
    if (at == std::string::npos || at < 32) {
        return false;
    }
    // The match starts at byte 32 of the record, the length byte. A match at 1000 means a record
    // at 968 and flags at 993.
    const auto flags = static_cast<std::streamoff>(at - 32 + 25);
    file.seekp(flags);
    file.put(static_cast<char>(bytes[static_cast<size_t>(flags)] | 0x01));
    return static_cast<bool>(file);
}

}  // namespace

// Only long reads are unpacked and logged; other commands reach the CD device untouched. Sectors
// are logged before the read is passed on, so a read that then fails is logged too.
void CountingDevice::handle_request(machine::Memory& memory, uint32_t request) {
    if (memory.read8(request + rq::kCommand) != rq::kReadLong) {
        behind_.handle_request(memory, request);
        return;
    }
    cdrom::serve_read_long(memory, request,
                           [this](uint8_t subunit, uint32_t lba, std::span<uint8_t> out) {
                               // One request may cover several sectors: a span of three sectors
                               // from lba 100 logs 100, 101 and 102.
                               for (size_t i = 0; i < out.size() / cdrom::kSectorSize; ++i) {
                                   lbas.push_back(lba + static_cast<uint32_t>(i));
                               }
                               return behind_.read(subunit, lba, out);
                           });
}

DosTest::DosTest() {
    // The folders come first, because canonical() fails on a path that does not exist.
    std::filesystem::create_directories(c());
    std::filesystem::create_directories(outside());
    drives[kDriveC].kind = dos::Drive::Kind::fixed;
    drives[kDriveC].root = std::filesystem::canonical(c());
    chain.append(cd_device, kCdSegment, machine::kCharacterDevice | 0x4800, "MSCD001");
    // In the chain from the start, but D: is tied to the CD device's segment below, so nothing is
    // counted yet.
    chain.append(counter, kFrontSegment, machine::kCharacterDevice | 0x4800, "COUNTER");
    cd_device.add_unit(unit);
    mscdex.add_drive({kDriveD, 0, kCdSegment, 0});
    drives[kDriveD].kind = dos::Drive::Kind::cdrom;
    drives[kDriveD].unit = &unit;
}

std::filesystem::path DosTest::c(const std::string& relative) const {
    // Joining an empty name would leave a slash at the end of the path.
    return relative.empty() ? temp.path() / "c" : temp.path() / "c" / relative;
}

std::filesystem::path DosTest::outside(const std::string& relative) const {
    return relative.empty() ? temp.path() / "outside" : temp.path() / "outside" / relative;
}

uint16_t DosTest::put(const std::string& path, const std::string& content) {
    uint16_t handle = 0;
    if (const uint16_t error = dos.create(process, path, 0, handle); error != 0) {
        return error;
    }
    uint32_t written = 0;
    const uint16_t error = dos.write(
        handle, std::span(reinterpret_cast<const uint8_t*>(content.data()), content.size()),
        written);
    EXPECT_EQ(dos.close(handle), 0);
    // A failed write is returned only after the close, so the handle is not left open.
    return error;
}

std::optional<std::string> DosTest::get(const std::string& path) {
    uint16_t handle = 0;
    if (dos.open(process, path, dos::kOpenRead, handle) != 0) {
        return std::nullopt;
    }
    std::string content;
    std::vector<uint8_t> chunk(1000);
    for (;;) {
        uint32_t got = 0;
        EXPECT_EQ(dos.read(handle, chunk, got), 0);
        content.append(chunk.begin(), chunk.begin() + got);
        // A read shorter than the chunk marks the end. A file of 5000 bytes fills five chunks
        // exactly, and a sixth read of 0 bytes ends the loop.
        if (got < chunk.size()) {
            break;
        }
    }
    EXPECT_EQ(dos.close(handle), 0);
    return content;
}

std::vector<std::string> DosTest::names(const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> out;
    dos::FindData data;
    uint16_t error = dos.find_first(process, pattern, attributes, data);
    while (error == 0) {
        out.push_back(data.name);
        error = dos.find_next(data);
    }
    // The search always ends in an error code; one other than "no more files", such as a drive
    // that is not ready, fails the test, though the names found so far are still returned.
    EXPECT_EQ(error, dos::kErrorNoMoreFiles) << pattern;
    return out;
}

bool DosTest::insert_disc(const testing_support::DiscFiles& files, const std::string& label,
                          const std::vector<std::string>& hidden) {
    const auto image = temp.path() / "disc.iso";
    if (!testing_support::make_iso(files, image, label)) {
        return false;
    }
    // Patched before the image is opened below, so the disc has its flags from the first read.
    for (const std::string& name : hidden) {
        if (!mark_hidden(image, name)) {
            ADD_FAILURE() << "no record " << name;
            return false;
        }
    }
    std::string error;
    auto media = cdrom::open_iso_image(image, error);
    if (!media) {
        ADD_FAILURE() << error;
        return false;
    }
    unit.insert(std::move(media));
    return true;
}

void DosTest::count_reads() {
    // A failed ASSERT leaves only this method; the calling test goes on.
    ASSERT_TRUE(mscdex.set_drive_device(kDriveD, kFrontSegment, 0));
}

}  // namespace dos_test
