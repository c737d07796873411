// Function 36h's figures: clusters that fit 16 bits, up to 2 GiB.

#include "platform/dos/free_space.h"

#include <gtest/gtest.h>

namespace {

// Checks dos::cluster_figures, which turns a drive's total and available bytes into sector and
// cluster numbers that fit 16-bit registers. The first test compares the results with a table of
// sizes around the points where the cluster size changes. The second multiplies the figures back
// together and expects the exact free bytes.
constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;
constexpr uint64_t kGiB = 1024 * kMiB;

TEST(FreeSpaceFigures, SmallestClusterThatKeepsTheDriveWithin16Bits) {
    struct Case {
        uint64_t total;
        uint64_t available;
        uint16_t sectors_per_cluster;
        uint16_t total_clusters;
        uint16_t available_clusters;
    };
    // 32 MiB would be 65536 clusters of 512 bytes, one more than 16 bits hold, so the cluster
    // doubles and the total becomes 32768.
    const Case cases[] = {
        {0, 0, 1, 0, 0},
        {10 * kMiB, 1 * kMiB, 1, 20480, 2048},
        {32 * kMiB - 512, 32 * kMiB - 512, 1, 65535, 65535},  // 512-byte clusters still fit
        {32 * kMiB, 0, 2, 32768, 0},                          // one sector more: 1 KiB
        {100 * kMiB, 10 * kMiB + 100, 4, 51200, 5120},        // a partial cluster is not free
        {1 * kGiB, 1 * kGiB, 64, 32768, 32768},
        {2 * kGiB - 32 * kKiB, 2 * kGiB - 32 * kKiB, 64, 65535, 65535},
        {500 * kGiB, 3 * kGiB, 64, 65535, 65535},  // beyond 2 GiB: capped
        {1 * kMiB, 4 * kMiB, 1, 8192, 8192},       // total below free: free counts
    };
    for (const Case& c : cases) {
        const dos::FreeSpace figures = dos::cluster_figures(c.total, c.available);
        EXPECT_EQ(figures.bytes_per_sector, 512) << c.total;
        EXPECT_EQ(figures.sectors_per_cluster, c.sectors_per_cluster) << c.total;
        EXPECT_EQ(figures.total_clusters, c.total_clusters) << c.total;
        EXPECT_EQ(figures.available_clusters, c.available_clusters) << c.total;
    }
}

TEST(FreeSpaceFigures, ClustersTimesClusterSizeAreTheFreeBytesUpToTwoGiB) {
    // The fixed total forces 32 KiB clusters, and each amount here is a multiple of that, so no
    // remainder is cut: 5 MiB is 160 clusters.
    for (const uint64_t free : {64 * kKiB, 5 * kMiB, 640 * kMiB, 2 * kGiB - 32 * kKiB}) {
        const dos::FreeSpace figures = dos::cluster_figures(2 * kGiB - 32 * kKiB, free);
        EXPECT_EQ(uint64_t{figures.available_clusters} * figures.sectors_per_cluster *
                      figures.bytes_per_sector,
                  free);
    }
}

}  // namespace
