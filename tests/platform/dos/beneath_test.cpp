// Opening beneath a drive's folder, by the kernel's own resolution and by
// the component walk it falls back to: the same answers for every kind of
// link, and neither ever leaves the folder, however the host swaps.

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/dos/beneath.h"
#include "tests/support/iso_fixture.h"

namespace {

using dos::Beneath;
using testing_support::TempDir;
using testing_support::write_file;

// Every test runs once for each way in GetParam(). The folder under test is "c", and "outside"
// lies beside it with a FILE.TXT of its own. The two files hold different text, so what is read
// tells which file an open really reached.
class BeneathTest : public ::testing::TestWithParam<Beneath::Way> {
  protected:
    BeneathTest() {
        write_file(root() / "SUB/FILE.TXT", "inside");
        write_file(root() / "TOP.TXT", "top");
        write_file(temp.path() / "outside/FILE.TXT", "outside");
        // Opened after the writes, since the folder must exist by then. The fixture owns this
        // descriptor; beneath() passes on only its number.
        root_fd = base::UniqueFd(::open(root().c_str(), O_RDONLY | O_DIRECTORY));
    }
    std::filesystem::path root() const { return temp.path() / "c"; }
    void link(const std::string& target, const std::string& name) {
        std::filesystem::create_symlink(target, root() / name);
    }
    // The canonical path given here is the same one that the absolute links in the tests are built
    // from, so a link such as ABS.TXT can be recognised as leading inside.
    Beneath beneath() const {
        return Beneath(root_fd.get(), {std::filesystem::canonical(root())}, GetParam());
    }
    // The file's text, or "errno N".
    std::string read(const std::string& relative, int flags = O_RDONLY) const {
        const base::UniqueFd fd = beneath().open(relative, flags);
        if (!fd.valid()) {
            return "errno " + std::to_string(errno);
        }
        // 64 bytes hold the longest text written here, and n cuts off the zeros behind it. A
        // descriptor that opens but cannot be read, such as a folder, gives "unreadable".
        char buffer[64] = {};
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        return n < 0 ? "unreadable" : std::string(buffer, static_cast<size_t>(n));
    }

    TempDir temp;
    base::UniqueFd root_fd;
};

TEST_P(BeneathTest, LinksAreFollowedOnlyWhileTheyStayInside) {
    link("SUB/FILE.TXT", "REL.TXT");
    link("../TOP.TXT", "SUB/UP.TXT");
    link("SUB", "ALIAS");
    // ALIAS leads to SUB, so the ".." after it climbs from SUB to the root and finds TOP.TXT
    // there.
    link("ALIAS/../TOP.TXT", "CHAIN.TXT");
    link((std::filesystem::canonical(root()) / "TOP.TXT").string(), "ABS.TXT");
    link("../outside/FILE.TXT", "OUT.TXT");
    link((temp.path() / "outside/FILE.TXT").string(), "ABSOUT.TXT");
    // The target starts with the folder's own path and then climbs out, so comparing the start of
    // the text alone would let it through.
    link((std::filesystem::canonical(root()) / "../outside/FILE.TXT").string(), "DOTS.TXT");
    link("../outside", "OUTDIR");
    link("LOOP1", "LOOP2");
    link("LOOP2", "LOOP1");
    // Leaving the folder gives EXDEV, which tells it apart from a missing file (ENOENT) and from
    // links that lead to each other (ELOOP).
    const std::string exdev = "errno " + std::to_string(EXDEV);
    const std::pair<const char*, std::string> cases[] = {
        {"SUB/FILE.TXT", "inside"},
        {"REL.TXT", "inside"},
        {"SUB/UP.TXT", "top"},
        {"ALIAS/FILE.TXT", "inside"},
        {"CHAIN.TXT", "top"},
        {"ABS.TXT", "top"},
        {"SUB/../TOP.TXT", "top"},
        {"OUT.TXT", exdev},
        {"ABSOUT.TXT", exdev},
        {"DOTS.TXT", exdev},
        {"OUTDIR/FILE.TXT", exdev},
        {"../outside/FILE.TXT", exdev},
        {"MISSING.TXT", "errno " + std::to_string(ENOENT)},
        {"LOOP1", "errno " + std::to_string(ELOOP)},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(read(path), expected) << path;
    }
    // Asked not to follow, a last link is not opened.
    EXPECT_EQ(read("REL.TXT", O_RDONLY | O_NOFOLLOW), "errno " + std::to_string(ELOOP));
    // O_PATH on a link opens what it leads to.
    const base::UniqueFd path = beneath().open("ALIAS", O_PATH);
    ASSERT_TRUE(path.valid());
    // An O_PATH descriptor cannot be read but can be examined with fstat; a directory here, not a
    // link, shows that ALIAS was followed.
    struct stat info {};
    ASSERT_EQ(::fstat(path.get(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_P(BeneathTest, AFolderSwappedForALinkOutNeverLeadsOut) {
    link("SUB/FILE.TXT", "L.TXT");
    std::filesystem::create_symlink(temp.path() / "outside", temp.path() / "spare");
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const std::string inside = (root() / "SUB").string();
        const std::string spare = (temp.path() / "spare").string();
        // RENAME_EXCHANGE swaps the two names in one step, so SUB is at each moment either the
        // real folder or the link to "outside" and is never missing. Relaxed order is enough
        // because the flag only ends the loop.
        while (!stop.load(std::memory_order_relaxed)) {
            ::renameat2(AT_FDCWD, inside.c_str(), AT_FDCWD, spare.c_str(), RENAME_EXCHANGE);
        }
    });
    // An errno text counts as neither, since an open that meets the link out may be refused.
    int inside = 0;
    int outside = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = read("L.TXT");
        inside += text == "inside" ? 1 : 0;
        outside += text == "outside" ? 1 : 0;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(outside, 0);
    // Without this, a Beneath that refused every open would pass as well.
    EXPECT_GT(inside, 0);
}

TEST_P(BeneathTest, RenamesElsewhereOnTheHostNeverFailAnOpen) {
    // The kernel's own resolution of ".." gives up when any rename races
    // it; an open of a file that is there must still succeed.
    write_file(temp.path() / "a", "x");
    std::atomic<bool> stop{false};
    std::thread renamer([&] {
        const std::string a = (temp.path() / "a").string();
        const std::string b = (temp.path() / "b").string();
        while (!stop.load(std::memory_order_relaxed)) {
            ::rename(a.c_str(), b.c_str());
            ::rename(b.c_str(), a.c_str());
        }
    });
    int failed = 0;
    for (int round = 0; round < 3000; ++round) {
        // Whatever is not "top" counts as a failure, an errno text included. The renames touch
        // only names beside "c", never a part of this path.
        failed += read("SUB/../TOP.TXT") == "top" ? 0 : 1;
    }
    stop = true;
    renamer.join();
    EXPECT_EQ(failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, BeneathTest,
                         ::testing::Values(Beneath::Way::automatic, Beneath::Way::walk),
                         [](const auto& way) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the ways and hold only letters, digits and underscores.
                             return way.param == Beneath::Way::walk ? "Walk" : "Automatic";
                         });

}  // namespace
