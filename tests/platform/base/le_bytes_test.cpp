/*
 * Checks the little-endian readers and writers for 16, 32 and 64 bits, both through a plain
 * pointer and through a container with an offset. Fixed bytes test the readers first; the writers
 * are then tested by reading back what they stored.
 */
#include "platform/base/le_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

TEST(BaseLeBytes, ReadsTheLowByteFirst) {
    const std::array<uint8_t, 10> bytes = {0x01, 0x02, 0x03, 0x04, 0x05,
                                           0x06, 0x07, 0x08, 0xFF, 0x80};
    EXPECT_EQ(base::read_le16(bytes.data()), 0x0201);
    EXPECT_EQ(base::read_le32(bytes.data()), 0x04030201u);
    EXPECT_EQ(base::read_le64(bytes.data()), 0x0807060504030201u);
    // Offsets, and high bits that must not spread as signs do.
    EXPECT_EQ(base::read_le16(bytes, 8), 0x80FF);
    // Bytes 6 to 9 are 07 08 FF 80, and the last one becomes the top byte. This is the highest
    // offset at which four bytes still fit in the ten.
    EXPECT_EQ(base::read_le32(bytes, 6), 0x80FF0807u);
    EXPECT_EQ(base::read_le64(bytes, 2), 0x80FF080706050403u);
    static_assert(base::read_le32(std::array<uint8_t, 4>{0, 0, 0, 0x80}.data()) == 0x80000000u);
}

TEST(BaseLeBytes, WritesWhatItReads) {
    struct Case {
        uint64_t value;
    };
    const Case cases[] = {{0},          {1},          {0x80},         {0xFFFF},
                          {0x12345678}, {0x80000000}, {~uint64_t{0}}, {0x0123456789ABCDEF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The filler shows writes that stray. Eight bytes at offset 2 end at 9, so bytes 0 and 10
        // must keep 0xEE.
        std::vector<uint8_t> bytes(12, 0xEE);
        base::write_le64(bytes, 2, c.value);
        EXPECT_EQ(base::read_le64(bytes, 2), c.value);
        EXPECT_EQ(bytes[0], 0xEE);
        EXPECT_EQ(bytes[10], 0xEE);
        EXPECT_EQ(bytes[2], static_cast<uint8_t>(c.value));

        base::write_le32(bytes, 1, static_cast<uint32_t>(c.value));
        EXPECT_EQ(base::read_le32(bytes, 1), static_cast<uint32_t>(c.value));
        EXPECT_EQ(bytes[0], 0xEE);

        // Covers bytes 9 and 10, which leaves byte 11 as the guard.
        base::write_le16(bytes.data() + 9, static_cast<uint16_t>(c.value));
        EXPECT_EQ(base::read_le16(bytes, 9), static_cast<uint16_t>(c.value));
        EXPECT_EQ(bytes[11], 0xEE);
    }
}

}  // namespace
