/*
 * Checks the step that turns a stored bitmap block into the RGB sample rows for the JPEG library.
 * Stored rows run bottom up with padding, in blue, green, red order or as table indexes, and must
 * come out top down as red, green, blue. Table and Entry describe the same colours from the stored
 * and the expected side, so they have to change together. The refusal test fills its buffer
 * beforehand to show that a rejected block leaves the caller's rows untouched.
 */
#include <gtest/gtest.h>

#include "GfxTestUtil.h"
#include "RJpegWriter.h"
#include "RStrings.h"

namespace {

// Runs DibToRows into rows pre-filled with 0xEE; returns the rows top-down, one after another.
bool Convert(const RDib* dib, int width, int height, Bytes* rgb, std::string* error,
             int samplesPerRow = 0) {
    if (samplesPerRow == 0) samplesPerRow = width * 3;
    // At least one row is allocated, so there is a real row pointer even for a height of 0 or
    // less. rgb must not be resized after this, since the row pointers below point into it.
    rgb->assign(std::size_t(samplesPerRow) * std::size_t(height > 0 ? height : 1), 0xEE);
    std::vector<JSAMPROW> rows;
    for (int y = 0; y < (height > 0 ? height : 1); ++y)
        rows.push_back(&(*rgb)[std::size_t(y * samplesPerRow)]);
    return RJpegWriter().DibToRows(dib, samplesPerRow, rows.data(), error);
}

// A colour table whose entry i is red i, green 100 + i, blue 200 - i.
Bytes Table(unsigned entries) {
    Bytes t;
    for (unsigned i = 0; i < entries; ++i) {
        t.push_back(std::uint8_t(200 - i));  // blue
        t.push_back(std::uint8_t(100 + i));  // green
        t.push_back(std::uint8_t(i));        // red
        t.push_back(0xCC);                   // reserved: never a sample
    }
    return t;
}

// Green wraps above entry 155 and blue above entry 200: entry 255 is red 255, green 99, blue 201.
// Table casts in the same way, so both sides agree.
Bytes Entry(unsigned i) { return {std::uint8_t(i), std::uint8_t(100 + i), std::uint8_t(200 - i)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

TEST(RDibToRowsTest, EachBitCountToTopDownRgb) {
    struct Case {
        const char* name;
        int bits, width, height;
        Bytes bits_;  // As stored: bottom row first, with fill bytes.
        Bytes rgb;    // Expected, top row first.
    };
    // In the 4-bit case 0x1F gives indexes 1 and 15 and 0x2E gives 2, its low nibble being fill.
    // In the 1-bit case 0xA5 is 10100101, read from the highest bit, and 0x40 adds 0 and 1. The
    // 16-bit pixels are stored low byte first, so 0x1E, 0x7B is 0x7B1E and splits into 30, 24, 30.
    const Case cases[] = {
        {"32-bit, fourth byte ignored",
         32,
         2,
         1,
         {10, 20, 30, 0, 40, 50, 60, 0xFF},
         {30, 20, 10, 60, 50, 40}},
        {"24-bit width 1: rows of 4 bytes, output row 0 from the second stored row",
         24,
         1,
         2,
         {1, 2, 3, 0xAA, 4, 5, 6, 0xBB},
         {6, 5, 4, 3, 2, 1}},
        {"24-bit width 3: 3 fill bytes a row",
         24,
         3,
         2,
         {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xA1, 0xA2, 0xA3,
          11, 12, 13, 14, 15, 16, 17, 18, 19, 0xB1, 0xB2, 0xB3},
         {13, 12, 11, 16, 15, 14, 19, 18, 17, 3, 2, 1, 6, 5, 4, 9, 8, 7}},
        {"16-bit odd width: 2 fill bytes skipped",
         16,
         3,
         2,
         {0x00, 0x00, 0xFF, 0x7F, 0x21, 0x04, 0xEE, 0xEE,  // bottom: 0, 0x7FFF, 0x0421
          0x1F, 0x00, 0xE0, 0x03, 0x00, 0xFC, 0xEE,
          0xEE},  // top: blue 31, green 31, red 31 + bit 15
         Cat({{0, 0, 255, 0, 255, 0, 255, 0, 0}, {0, 0, 0, 255, 255, 255, 16, 16, 16}})},
        {"16-bit channel values 1 and 30",
         16,
         2,
         1,
         {0x1E, 0x7B, 0x41, 0x04},  // (30,24,30), (1,2,1)
         {248, 200, 248, 16, 24, 16}},
        {"8-bit indexes", 8, 3, 1, {0, 255, 7, 0xEE}, Cat({Entry(0), Entry(255), Entry(7)})},
        {"4-bit width 3: high nibble first, last byte gives one pixel",
         4,
         3,
         1,
         {0x1F, 0x2E, 0xEE, 0xEE},
         Cat({Entry(1), Entry(15), Entry(2)})},
        {"1-bit width 10: 8 pixels from the first byte, 2 from the second",
         1,
         10,
         1,
         {0xA5, 0x40, 0xFF, 0xFF},
         Cat({Entry(1), Entry(0), Entry(1), Entry(0), Entry(0), Entry(1), Entry(0), Entry(1),
              Entry(0), Entry(1)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RDib> dib =
            MakeDib(c.width, c.height, c.bits, Table(c.bits <= 8 ? 1u << c.bits : 0), c.bits_);
        Bytes rgb;
        std::string error = "stale";
        ASSERT_TRUE(Convert(dib.get(), c.width, c.height, &rgb, &error));
        EXPECT_EQ(rgb, c.rgb);
    }
}

TEST(RDibToRowsTest, ExpandRgb555) {
    struct Case {
        std::uint16_t pixel;
        std::array<std::uint8_t, 3> rgb;
    };
    // The expected values follow (v + 1) * 8 for a 5-bit channel v, capped at 255, except that 0
    // stays 0: 1 gives 16, 2 gives 24, 30 gives 248 and 31 gives 255. Bit 15 has no effect, so
    // 0xFFFF equals 0x7FFF and 0x8000 is black.
    const Case cases[] = {
        {0x0000, {0, 0, 0}},    {0x7FFF, {255, 255, 255}}, {0xFFFF, {255, 255, 255}},
        {0x0421, {16, 16, 16}}, {0x7BDE, {248, 248, 248}}, {0x7C00, {255, 0, 0}},
        {0x03E0, {0, 255, 0}},  {0x001F, {0, 0, 255}},     {0x8000, {0, 0, 0}},
        {0x0842, {24, 24, 24}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RJpegWriter::ExpandRgb555(c.pixel), c.rgb) << std::hex << c.pixel;
}

TEST(RDibToRowsTest, RefusesWithoutWritingASample) {
    const std::string invalid = RStrings::Get(IDS_JPEG_INVALID_INPUT);
    const std::string badBits = RStrings::Get(IDS_JPEG_INVALID_BIT_COUNT);
    // The wording is pinned first, because the comparisons below use the looked-up text and would
    // not notice if both lookups gave the same or an empty string.
    ASSERT_EQ(invalid, "Invalid input data");
    ASSERT_EQ(badBits, "Invalid bitmap bit count");
    std::unique_ptr<RDib> good = MakeDib(2, 2, 32, {}, Bytes(16, 1));
    struct Case {
        const char* name;
        std::unique_ptr<RDib> dib;
        int samplesPerRow;
        std::string expected;
    };
    // Two pixels need 6 samples, so 5 is one short. At 32 bits 16 bytes hold two rows of 8, and a
    // height of 3 would need 24. The short table has 4 entries where 8 bits call for 256.
    Case cases[] = {
        {"no block", nullptr, 6, invalid},
        {"samples per row 0", MakeDib(2, 2, 32, {}, Bytes(16, 1)), 0, invalid},
        {"samples per row negative", MakeDib(2, 2, 32, {}, Bytes(16, 1)), -6, invalid},
        {"samples per row short of the width", MakeDib(2, 2, 32, {}, Bytes(16, 1)), 5, invalid},
        {"bit count 2", MakeDib(2, 2, 2, Bytes(16), Bytes(8, 1)), 6, badBits},
        {"bit count 0", MakeDib(2, 2, 0, {}, Bytes(16, 1)), 6, badBits},
        {"rows beyond the block", MakeDib(2, 3, 32, {}, Bytes(16, 1)), 6, invalid},
        {"negative width", MakeDib(-2, 2, 32, {}, Bytes(16, 1)), 6, invalid},
        {"8-bit table cut short", MakeDib(2, 1, 8, Bytes(16), Bytes(4, 1)), 6, invalid},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Room for two rows of 6 samples. The pixel bytes in the blocks are 1, so a copied sample
        // would stand out against 0xEE.
        Bytes rgb(12, 0xEE);
        std::vector<JSAMPROW> rows = {rgb.data(), rgb.data() + 6};
        std::string error;
        EXPECT_FALSE(RJpegWriter().DibToRows(c.dib.get(), c.samplesPerRow, rows.data(), &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(rgb, Bytes(12, 0xEE)) << "a sample was written";
    }
    // Without an error text there is only the result.
    std::vector<JSAMPROW> rows(2, nullptr);
    Bytes rgb(12);
    rows[0] = rgb.data(), rows[1] = rgb.data() + 6;
    EXPECT_FALSE(RJpegWriter().DibToRows(good.get(), 6, rows.data(), nullptr));
    // A picture without rows converts nothing and succeeds.
    std::unique_ptr<RDib> flat = MakeDib(2, 0, 32, {}, {});
    std::string error = "stale";
    EXPECT_TRUE(RJpegWriter().DibToRows(flat.get(), 6, rows.data(), &error));
}
