/*
 * Checks how the sizes of a bitmap block are worked out and how its header is judged against the
 * bytes really present. The first test pins the arithmetic of row size and colour table size. The
 * second builds blocks with MakeDib, rewrites the header in place and expects the matching verdict
 * from Examine, plus a layout when the verdict is Valid.
 */
#include <gtest/gtest.h>

#include "GfxTestUtil.h"
#include "RDib.h"

TEST(RDibTest, RowBytesAndColourTable) {
    struct Case {
        std::uint64_t width;
        unsigned bits;
        std::uint64_t rowBytes;
        unsigned entries;
    };
    // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and so 32 stored, and 33
    // pixels of 1 bit spill into a second group of 4.
    const Case cases[] = {
        {10, 1, 4, 2},
        {33, 1, 8, 2},
        {3, 4, 4, 16},
        {9, 4, 8, 16},
        {3, 8, 4, 256},
        {5, 8, 8, 256},
        {3, 16, 8, 0},
        {2, 16, 4, 0},
        {3, 24, 12, 0},
        {10, 24, 32, 0},
        {1, 32, 4, 0},
        // Beyond 32 bits: the row size must not wrap.
        {std::uint64_t(1) << 32, 32, std::uint64_t(1) << 34, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.bits);
        EXPECT_EQ(RDib::RowBytes(c.width, c.bits), c.rowBytes);
        EXPECT_EQ(RDib::ColourTableEntries(c.bits), c.entries);
    }
}

// Headers that claim more than the block holds, or sizes the JPEG library cannot take.
TEST(RDibTest, ExamineTrustsNoHeaderField) {
    struct Case {
        const char* name;
        int width, height, bits;
        std::size_t bitsBytes;  // Pixel bytes really in the block.
        std::uint32_t biSize;
        RDib::Check expected;
    };
    // 65501 pixels of 1 bit need just 8188 bytes, so with 8192 present it is the width alone that
    // is refused. The huge case needs 17161000000 bytes, which would come out negative in a signed
    // 32-bit sum.
    const Case cases[] = {
        {"exact 24-bit 3x2", 3, 2, 24, 24, 40, RDib::Check::Valid},
        {"one byte short", 3, 2, 24, 23, 40, RDib::Check::InvalidData},
        {"8-bit table counted", 5, 1, 8, 8, 40, RDib::Check::Valid},
        {"height far beyond block", 4, 1000, 32, 16, 40, RDib::Check::InvalidData},
        {"height 0 holds nothing", 4, 0, 32, 0, 40, RDib::Check::Valid},
        {"negative height", 4, -1, 32, 16, 40, RDib::Check::InvalidData},
        {"negative width", -4, 1, 32, 16, 40, RDib::Check::InvalidData},
        {"zero width", 0, 1, 32, 16, 40, RDib::Check::InvalidData},
        {"width beyond the JPEG limit", 65501, 1, 1, 8192, 40, RDib::Check::InvalidData},
        {"width at the JPEG limit", 65500, 1, 1, 8188, 40, RDib::Check::Valid},
        {"huge width and height wrap in 32 bits", 65500, 65500, 32, 16, 40,
         RDib::Check::InvalidData},
        {"biSize pushes rows out", 1, 1, 32, 4, 0xFFFFFFF0u, RDib::Check::InvalidData},
        {"bit count 2", 4, 1, 2, 4, 40, RDib::Check::InvalidBitCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t table = 4 * std::size_t(c.bits <= 8 ? 1 << c.bits : 0);
        std::unique_ptr<RDib> dib =
            MakeDib(c.width, c.height, c.bits, Bytes(table), Bytes(c.bitsBytes));
        RDibHeader h;
        ASSERT_TRUE(dib->ReadHeader(&h));
        // biSize is set after the block is built, so the block keeps the length that goes with a
        // 40-byte header whatever the field then claims.
        h.biSize = c.biSize;
        h.Write(dib->Data());
        RDib::Layout layout;
        EXPECT_EQ(dib->Examine(&layout), c.expected);
        if (c.expected == RDib::Check::Valid) {
            EXPECT_EQ(layout.bitsOffset, 40 + table);
            EXPECT_EQ(layout.rows, std::size_t(c.height));
        }
    }
    // A block too short for its own header.
    std::unique_ptr<RDib> tiny = RDib::FromBytes("\x28\0\0\0", 4);
    // No layout is passed, so this path must not write to it.
    EXPECT_EQ(tiny->Examine(nullptr), RDib::Check::InvalidData);
}
