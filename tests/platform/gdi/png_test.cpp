/*
 * Saves surfaces as PNG files and loads them again, checking the pixels that come back and the
 * error text left by a failure. Before each test body the fixture makes a fresh folder, and
 * afterwards it removes the folder with all its files.
 */
#include "platform/gdi/png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace gdi {
namespace {

class PngTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps two runs of the same test out of each other's files.
        folder =
            std::filesystem::temp_directory_path() / ("ovira-gdi-" + std::string(test->name()) +
                                                      "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(PngTest, SurfaceSurvivesARoundTrip) {
    Surface surface(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The largest products are 6 * 40 = 240 and 4 * 60 = 240, so no cast wraps and no two
            // pixels are alike.
            surface.set_pixel(x, y,
                              rgb(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60),
                                  static_cast<uint8_t>(255 - x - y))
                                  .pixel());
        }
    }
    std::string error;
    ASSERT_TRUE(write_png(surface, folder / "round.png", error)) << error;
    const auto back = read_png(folder / "round.png", error);
    ASSERT_TRUE(back) << error;
    // std::equal takes its length from `back` alone, so the sizes must match before it runs.
    ASSERT_EQ(back->size(), surface.size());
    EXPECT_TRUE(std::equal(back->pixels().begin(), back->pixels().end(), surface.pixels().begin()));
}

TEST_F(PngTest, MissingFileIsNamedInTheError) {
    std::string error;
    EXPECT_FALSE(read_png(folder / "absent.png", error));
    EXPECT_NE(error.find("absent.png"), std::string::npos) << error;
}

TEST_F(PngTest, DamagedFileIsRefused) {
    // The eight signature bytes are right, so the refusal has to come from what follows them.
    std::ofstream(folder / "bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\n but then nothing";
    std::string error;
    EXPECT_FALSE(read_png(folder / "bad.png", error));
    EXPECT_NE(error.find("bad.png"), std::string::npos) << error;
}

TEST_F(PngTest, WritingIntoAMissingFolderFails) {
    std::string error;
    EXPECT_FALSE(write_png(Surface(2, 2), folder / "no" / "such" / "x.png", error));
    EXPECT_FALSE(error.empty());
    // The folder exists here; it is the surface without pixels that is refused.
    EXPECT_FALSE(write_png(Surface(0, 0), folder / "empty.png", error));
}

}  // namespace
}  // namespace gdi
