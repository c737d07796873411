#include "platform/gdi/geometry.h"

#include <gtest/gtest.h>

namespace gdi {
namespace {

TEST(Geometry, SubtractBoundsLeavesTheUncoveredStrip) {
    const Rect all{0, 0, 10, 5};
    EXPECT_EQ(subtract_bounds(all, {-3, 0, 7, 5}), (Rect{7, 0, 10, 5}));
    EXPECT_EQ(subtract_bounds(all, {0, 2, 10, 9}), (Rect{0, 0, 10, 2}));
    EXPECT_EQ(subtract_bounds(all, {-1, -1, 11, 6}), Rect{});
    // A hole in the middle leaves the whole rectangle as the bounds.
    EXPECT_EQ(subtract_bounds(all, {2, 1, 4, 3}), all);
    EXPECT_EQ(subtract_bounds(all, {20, 20, 30, 30}), all);
}

}  // namespace
}  // namespace gdi
