// The committed artwork is what its script draws: running the script into
// an empty folder gives the same files, byte for byte, and no others.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/iso_fixture.h"

namespace artwork_test {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kOutputs = {"minimized.ico", "ovirec.ico", "ovipre.ico",
                                        "fmv1.bmp",      "fmv2.bmp",   "logo.bmp"};

TEST(ArtworkScript, RedrawsTheCommittedFilesExactly) {
    const std::string python = ARTWORK_PYTHON;
    if (python.empty()) {
        GTEST_SKIP() << "no Python 3 interpreter was found when the build was configured";
    }
    const fs::path source = ARTWORK_DIR;
    testing_support::TempDir out;
    // Bytecode caches would land beside the script, in the source tree.
    const std::string command = "PYTHONDONTWRITEBYTECODE=1 \"" + python + "\" \"" +
                                (source / "make_artwork.py").string() + "\" \"" +
                                out.path().string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(out.path())) {
        written.insert(entry.path().filename().string());
    }
    EXPECT_EQ(written, kOutputs);
    for (const std::string& name : kOutputs) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(source / name)) << "not committed";
        ASSERT_TRUE(fs::exists(out.path() / name)) << "not drawn";
        const std::string committed = testing_support::read_file(source / name);
        const std::string drawn = testing_support::read_file(out.path() / name);
        EXPECT_FALSE(committed.empty());
        // A plain comparison: a mismatch of some thousand bytes is no use
        // printed out.
        EXPECT_TRUE(committed == drawn) << "differs from a fresh run of make_artwork.py";
    }
}

}  // namespace
}  // namespace artwork_test
