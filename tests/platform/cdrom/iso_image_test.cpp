// What the machine accepts as a disc image: regular files and block devices,
// opened without waiting on anything else.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/cdrom/media.h"
#include "tests/support/iso_fixture.h"

namespace {

using testing_support::TempDir;

// A bound socket stays a socket in the folder while this lives.
struct BoundSocket {
    explicit BoundSocket(const std::filesystem::path& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts out zeroed and the copy stops one byte short of the array, so the
        // path keeps its closing NUL. A longer path would be cut off and bound under another name.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() { ::close(fd); }
    int fd = -1;
    bool bound = false;
};

TEST(IsoImage, OnlyRegularFilesAndBlockDevicesAreDiscsAndNothingWaits) {
    TempDir dir;
    // Short names: a socket's path must fit its address.
    const auto fifo = dir.path() / "f.iso";
    // Nothing opens the writing end of this FIFO, so a plain blocking open for reading would hang
    // the test here instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const auto folder = dir.path() / "d.iso";
    std::filesystem::create_directory(folder);
    // The socket must be bound before the loop runs, because bind is what creates s.iso in the
    // folder.
    const BoundSocket socket(dir.path() / "s.iso");
    ASSERT_TRUE(socket.bound);
    const struct {
        std::filesystem::path path;
        const char* kind;
    } cases[] = {
        {fifo, "a FIFO"},
        {folder, "a folder"},
        {dir.path() / "s.iso", "a socket"},
        {"/dev/null", "a character device"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(cdrom::open_iso_image(c.path, error), nullptr) << c.path;
        // The whole message is compared, so the path, the kind and the closing hint are all part
        // of what the caller is promised.
        EXPECT_EQ(error, c.path.string() + ": not a disc image (" + c.kind +
                             "; a disc image is a regular file or a block device)");
    }
}

TEST(IsoImage, ARegularFileReadsAndAShortOneIsRefused) {
    TempDir dir;
    const auto image = dir.path() / "disc.iso";
    // Twenty full sectors are numbered 0 to 19: the read of 19 below is the last that succeeds,
    // and 20 is the first past the end.
    std::ofstream(image, std::ios::binary) << std::string(20 * cdrom::kSectorSize, 'x');
    std::string error;
    const auto media = cdrom::open_iso_image(image, error);
    ASSERT_NE(media, nullptr) << error;
    EXPECT_EQ(media->sector_count(), 20u);
    std::vector<uint8_t> sector(cdrom::kSectorSize);
    EXPECT_EQ(media->read(19, sector), cdrom::ReadStatus::ok);
    EXPECT_EQ(sector[0], 'x');
    EXPECT_EQ(media->read(20, sector), cdrom::ReadStatus::past_end);

    const auto tiny = dir.path() / "tiny.iso";
    std::ofstream(tiny, std::ios::binary) << std::string(1000, 'x');
    // The error string is reused from the successful open, so the refusal must leave exactly this
    // message in it and nothing else.
    EXPECT_EQ(cdrom::open_iso_image(tiny, error), nullptr);
    EXPECT_EQ(error, tiny.string() + ": not a CD image (1000 bytes)");
}

}  // namespace
