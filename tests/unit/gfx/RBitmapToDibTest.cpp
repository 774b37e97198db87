/*
 * Checks the path from a bitmap to a DIB block, and from either of them to RGB rows or a JPEG
 * file, at each supported bit count. MakePicture stores a picture computed from coordinates, and
 * ExpectedRgb computes the same colours again without reading the bitmap, so the two must change
 * together. The blocks are checked byte by byte, through DibToRows and, where available, through
 * PIL. The last two tests wrap memory owned by cairo surfaces and check that rows are used in
 * place.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "GfxTestUtil.h"
#include "RBitmap.h"
#include "RJpegWriter.h"

namespace {

// The test picture of every bit count: a pattern with a different colour in most pixels.
unsigned IndexAt(int x, int y, unsigned entries) { return unsigned(x * 3 + y * 5) % entries; }
// The table colours wrap at a byte: entry 40 has red 280 - 256 = 24. The three channels follow
// different formulas, so swapped channels show up as wrong colours.
std::uint8_t TableRed(unsigned i) { return std::uint8_t(i * 7); }
std::uint8_t TableGreen(unsigned i) { return std::uint8_t(255 - i); }
std::uint8_t TableBlue(unsigned i) { return std::uint8_t(i * 13 + 1); }
// The mask keeps each value within 0 to 31, the range of a 5-bit channel.
unsigned Red5(int x, int y) { return unsigned(x * 4 + y) & 31; }
unsigned Green5(int x, int y) { return unsigned(x + y * 9) & 31; }
unsigned Blue5(int x, int y) { return unsigned(x * 7 + y * 3 + 30) & 31; }
std::uint8_t Red8(int x, int y) { return std::uint8_t(x * 37 + y * 11); }
std::uint8_t Green8(int x, int y) { return std::uint8_t(y * 61 + x + 3); }
std::uint8_t Blue8(int x, int y) { return std::uint8_t(x * y * 10 + 5); }

// Writes rows from the top down in the storage form of each bit count. The packed formats are ORed
// in, so they rely on a new bitmap's rows being zero.
RBitmap MakePicture(int width, int height, int bits) {
    RBitmap bitmap(width, height, bits);
    // Bit counts above 8 have no colour table, so the loop that fills it does not run for them.
    const unsigned entries = bits <= 8 ? 1u << bits : 0;
    for (unsigned i = 0; i < entries; ++i)
        bitmap.SetColour(i, TableRed(i), TableGreen(i), TableBlue(i));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.Row(y);
        for (int x = 0; x < width; ++x) {
            switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const unsigned perByte = 8 / unsigned(bits);
                    // The leftmost pixel takes the highest bits of its byte. With 4 bits, x = 0 is
                    // shifted by 4 and x = 1 by 0; with 1 bit, x = 0 is shifted by 7 and x = 7 by
                    // 0.
                    const unsigned shift = 8 - unsigned(bits) * (unsigned(x) % perByte + 1);
                    row[unsigned(x) / perByte] |= std::uint8_t(IndexAt(x, y, entries) << shift);
                    break;
                }
                case 16: {
                    // Bit 15 set in every other pixel: it must be ignored.
                    const unsigned word =
                        Red5(x, y) << 10 | Green5(x, y) << 5 | Blue5(x, y) | unsigned(x & 1) << 15;
                    row[2 * x] = std::uint8_t(word);
                    row[2 * x + 1] = std::uint8_t(word >> 8);
                    break;
                }
                case 24:
                    // The bytes of a 24-bit pixel lie in the order blue, green, red.
                    row[3 * x] = Blue8(x, y);
                    row[3 * x + 1] = Green8(x, y);
                    row[3 * x + 2] = Red8(x, y);
                    break;
                case 32: {
                    // The top byte is given a non-zero value that belongs to no channel, so a
                    // reader that lets it into a colour fails the comparisons.
                    const std::uint32_t word = 0xAB000000u | std::uint32_t(Red8(x, y)) << 16 |
                                               std::uint32_t(Green8(x, y)) << 8 | Blue8(x, y);
                    std::memcpy(row + 4 * x, &word, 4);
                    break;
                }
            }
        }
    }
    return bitmap;
}

// The picture's colour at (x, y); for 16 bits, the 5-bit values scaled by widen.
template <typename Widen>
void ExpectedRgb(int bits, int x, int y, Widen widen, std::uint8_t rgb[3]) {
    // A count of 0 also selects the branch: the colour comes from the table only when there is
    // one.
    const unsigned entries = bits <= 8 ? 1u << bits : 0;
    if (entries) {
        const unsigned i = IndexAt(x, y, entries);
        rgb[0] = TableRed(i), rgb[1] = TableGreen(i), rgb[2] = TableBlue(i);
    } else if (bits == 16) {
        rgb[0] = widen(Red5(x, y)), rgb[1] = widen(Green5(x, y)), rgb[2] = widen(Blue5(x, y));
    } else {
        rgb[0] = Red8(x, y), rgb[1] = Green8(x, y), rgb[2] = Blue8(x, y);
    }
}

// Keeps the ends exact and steps by 8 between them: 0 gives 0, 1 gives 16, 15 gives 128, 30 gives
// 248 and 31 gives 255. Without the last case, 31 would give 256, which wraps to 0 in a byte.
std::uint8_t OurWiden(unsigned k) { return k == 0 ? 0 : k == 31 ? 255 : std::uint8_t(8 * (k + 1)); }

Bytes ToRows(const RDib& dib, int width, int height) {
    // The 0xEE filling makes a byte that DibToRows leaves unwritten stand out, where zeros could
    // pass for black.
    Bytes rgb(std::size_t(width) * std::size_t(height) * 3, 0xEE);
    std::vector<JSAMPROW> rows;
    // The row pointers run from the top of the picture down, while the block stores its bottom row
    // first, so DibToRows has to turn the order round.
    for (int y = 0; y < height; ++y) rows.push_back(&rgb[std::size_t(y) * std::size_t(width) * 3]);
    std::string error;
    EXPECT_TRUE(RJpegWriter().DibToRows(&dib, width * 3, rows.data(), &error)) << error;
    return rgb;
}

const int kAllBitCounts[] = {1, 4, 8, 16, 24, 32};

}  // namespace

TEST(RBitmapToDibTest, BlockLayoutForEachBitCount) {
    struct Case {
        int bits, width, height;
        std::size_t bitsOffset, rowBytes;
    };
    // The offset is 40 plus 4 bytes for each table entry: 40 + 4 * 256 = 1064 for 8 bits, 104 for
    // 4 bits and 48 for 1 bit. Rows are rounded up to a multiple of 4 bytes: 10 pixels of 24 bits
    // need 30 and take 32, and 10 pixels of 1 bit need 2 and take 4.
    const Case cases[] = {
        {32, 3, 2, 40, 12}, {24, 3, 2, 40, 12}, {24, 10, 3, 40, 32}, {16, 3, 2, 40, 8},
        {8, 3, 2, 1064, 4}, {4, 3, 2, 104, 4},  {1, 10, 2, 48, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, width " << c.width);
        RBitmap bitmap = MakePicture(c.width, c.height, c.bits);
        std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
        ASSERT_TRUE(dib);
        EXPECT_EQ(dib->Size(), c.bitsOffset + c.rowBytes * std::size_t(c.height));
        RDibHeader h;
        ASSERT_TRUE(dib->ReadHeader(&h));
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, c.bits);
        EXPECT_EQ(h.biCompression, kBiRgb);
        EXPECT_EQ(h.biSizeImage, c.rowBytes * std::size_t(c.height));
        RDib::Layout layout;
        ASSERT_EQ(dib->Examine(&layout), RDib::Check::Valid);
        EXPECT_EQ(layout.bitsOffset, c.bitsOffset);
        // Bottom-up rows; the fill bytes are zero.
        const std::size_t used = (std::size_t(c.width) * std::size_t(c.bits) + 7) / 8;
        // Stored row 0 is the picture's last row, hence the reversed index. Only the bytes that
        // hold pixels are compared with the bitmap; the rest of the row is checked for zero
        // separately.
        for (int i = 0; i < c.height; ++i) {
            const std::uint8_t* stored = dib->Data() + c.bitsOffset + std::size_t(i) * c.rowBytes;
            EXPECT_EQ(0, std::memcmp(stored, bitmap.Row(c.height - 1 - i), used)) << "row " << i;
            for (std::size_t b = used; b < c.rowBytes; ++b) EXPECT_EQ(stored[b], 0) << "row " << i;
        }
    }
}

TEST(RBitmapToDibTest, RefusesWhatItCannotMake) {
    RBitmap bitmap = MakePicture(4, 4, 32);
    RJpegWriter writer;
    EXPECT_FALSE(writer.BitmapToDib(&bitmap, kBiBitfields));
    EXPECT_FALSE(writer.BitmapToDib(&bitmap, 1));  // Run-length encoding is not made here.
    EXPECT_FALSE(writer.BitmapToDib(nullptr, kBiRgb));
    RBitmap empty;
    EXPECT_FALSE(writer.BitmapToDib(&empty, kBiRgb));
    // A bit count of 2 is not supported, and the constructor reports that by leaving the bitmap
    // empty.
    RBitmap badBits(4, 4, 2);
    EXPECT_TRUE(badBits.IsEmpty());
    RBitmap moved = std::move(bitmap);
    EXPECT_TRUE(bitmap.IsEmpty());  // NOLINT(bugprone-use-after-move): moving empties the source.
    EXPECT_FALSE(writer.BitmapToDib(&bitmap, kBiRgb));
    // The same call on the new owner succeeds, so the refusal just above comes from the emptied
    // source and not from the picture.
    EXPECT_TRUE(writer.BitmapToDib(&moved, kBiRgb));
}

// The block read back by an independent reader (PIL) as a .bmp file, and by DibToRows.
TEST(RBitmapToDibTest, IndependentReaderSeesThePicture) {
    const std::string python = PythonWithPil();
    TempDir dir;
    // An odd width exercises the row ends: 7 pixels of 24 bits take 21 bytes and need 3 of fill,
    // and 7 pixels of 4 bits leave half a byte over.
    const int width = 7, height = 3;
    for (int bits : kAllBitCounts) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        RBitmap bitmap = MakePicture(width, height, bits);
        std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
        ASSERT_TRUE(dib);

        // This half needs no Python, so it runs for each bit count even where the PIL half is left
        // out.
        const Bytes ours = ToRows(*dib, width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t want[3];
                ExpectedRgb(bits, x, y, OurWiden, want);
                const std::uint8_t* got = &ours[(std::size_t(y) * width + std::size_t(x)) * 3];
                EXPECT_EQ(Bytes(got, got + 3), Bytes(want, want + 3)) << x << "," << y;
            }
        }

        // Continues instead of skipping here, since a skip would return from the test before the
        // remaining bit counts had been through DibToRows.
        if (python.empty()) continue;
        const std::string bmp = dir / ("p" + std::to_string(bits) + ".bmp");
        WriteFile(bmp, BmpFile(*dib));
        Bytes out;
        // The script writes a P6 header and the raw RGB bytes to its standard output, the form
        // that ParsePpm reads; going through the binary buffer keeps the pixel bytes from being
        // changed as text.
        ASSERT_EQ(
            RunCommand(python +
                           " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]);"
                           " im.load(); sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size +"
                           " im.convert('RGB').tobytes())\" '" +
                           bmp + "'",
                       &out),
            0);
        Ppm ppm;
        ASSERT_TRUE(ParsePpm(out, &ppm));
        ASSERT_EQ(ppm.width, width);
        ASSERT_EQ(ppm.height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t want[3];
                // PIL widens 5 bits as k x 255 / 31 (give or take one); 8-bit values are exact.
                ExpectedRgb(
                    bits, x, y, [](unsigned k) { return std::uint8_t(k * 255 / 31); }, want);
                const std::uint8_t* got = &ppm.rgb[(std::size_t(y) * width + std::size_t(x)) * 3];
                // The two widenings differ by more than the tolerance: 15 becomes 123 here but 128
                // in OurWiden, so each reader is compared with its own formula. Other bit counts
                // must match exactly.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], want[c], bits == 16 ? 1 : 0)
                        << x << "," << y << " channel " << c;
            }
        }
    }
    if (python.empty()) GTEST_SKIP() << "no Python with PIL: the .bmp files were not read back";
}

// Every bit count is written straight from the bitmap's rows and from the DIB block's rows, and
// both give the file of the same picture in 32 bits (which is cjpeg's file, see RJpegWriterTest).
TEST(RBitmapToDibTest, EveryBitCountGivesTheFileOfItsColours) {
    TempDir dir;
    // 37 is 4 * 8 + 5 and 19 is 2 * 8 + 3, so the right and bottom edges end in partly filled
    // blocks, where the missing pixels have to be made up alike on each path.
    const int width = 37, height = 19;  // Not whole blocks either way.
    RBitmap reference(width, height, 32);
    std::string error;
    for (int bits : kAllBitCounts) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        // The reference is rewritten in full on each pass, because the colours depend on the bit
        // count: table colours up to 8, widened 5-bit values for 16, direct values above that.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t rgb[3];
                ExpectedRgb(bits, x, y, OurWiden, rgb);
                const std::uint32_t word =
                    std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
                std::memcpy(reference.Row(y) + 4 * x, &word, 4);
            }
        ASSERT_TRUE(RJpegWriter().SaveBitmap(&reference, dir / "reference.jpg"));
        RBitmap bitmap = MakePicture(width, height, bits);
        ASSERT_TRUE(RJpegWriter().SaveBitmap(&bitmap, dir / "bitmap.jpg"));
        std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
        // The files can match only if SaveBitmap, which is given no such number, encodes with the
        // same settings as this call does with 100.
        ASSERT_TRUE(RJpegWriter().WriteJpeg(dib.get(), 100, dir / "dib.jpg", &error)) << error;
        Bytes want, fromBitmap, fromDib;
        ASSERT_TRUE(ReadFile(dir / "reference.jpg", &want));
        ASSERT_TRUE(ReadFile(dir / "bitmap.jpg", &fromBitmap));
        ASSERT_TRUE(ReadFile(dir / "dib.jpg", &fromDib));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both files.
        EXPECT_TRUE(fromBitmap == want);
        EXPECT_TRUE(fromDib == want);
    }
}

// A cropped cairo picture, wrapped without a copy even when its rows are further apart than
// its width (a view into a larger screen image).
TEST(RBitmapToDibTest, WrapsCairoSurfaces) {
    // 64 bytes hold 16 pixels, of which the picture uses 5. The others stay white, so code that
    // steps by the width instead of the stride would pick up white pixels from the second row on.
    const int width = 5, height = 3, stride = 64;
    std::vector<std::uint32_t> screen(stride / 4 * height, 0x00FFFFFFu);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            screen[std::size_t(y * stride / 4 + x)] =
                0xFF000000u | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 80) << 8 | 7u;
    // The alpha byte is 0xFF throughout, so the premultiplied ARGB32 colours equal the plain RGB24
    // ones and both formats must give the same result. The surface only borrows the vector's
    // memory, which therefore has to outlive the bitmap.
    for (cairo_format_t format : {CAIRO_FORMAT_RGB24, CAIRO_FORMAT_ARGB32}) {
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(screen.data()), format, width, height, stride);
        RBitmap bitmap = RBitmap::FromSurface(surface);
        cairo_surface_destroy(surface);  // The bitmap holds its own reference.
        ASSERT_FALSE(bitmap.IsEmpty());
        // The same address proves that nothing was copied, and row 1 lying 64 bytes on, not 20,
        // that the stride was taken from the surface.
        EXPECT_EQ(bitmap.Row(1), reinterpret_cast<std::uint8_t*>(screen.data()) + stride);
        std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
        ASSERT_TRUE(dib);
        // The block drops the gaps between the rows: 40 + 4 * 5 * 3 = 100 bytes.
        EXPECT_EQ(dib->Size(), 40u + 4 * width * height);
        const Bytes rgb = ToRows(*dib, width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = &rgb[(std::size_t(y) * width + std::size_t(x)) * 3];
                EXPECT_EQ(Bytes(p, p + 3), (Bytes{std::uint8_t(x * 40), std::uint8_t(y * 80), 7}));
            }
    }
    // A surface with only alpha holds no colours to wrap, so the result is an empty bitmap.
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    EXPECT_TRUE(RBitmap::FromSurface(a8).IsEmpty());
    cairo_surface_destroy(a8);
}

// A crop of a larger picture, wrapped in place.
TEST(RBitmapToDibTest, WrapsAnAreaOfASurface) {
    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
    const int stride = cairo_image_surface_get_stride(screen);
    unsigned char* data = cairo_image_surface_get_data(screen);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Each pixel carries its own position, x in red and y in green, so a crop's colours
            // tell where they came from: the crop's first pixel must read 7, 11.
            const std::uint32_t word = std::uint32_t(x) << 16 | std::uint32_t(y) << 8 | 0x55u;
            std::memcpy(data + y * stride + 4 * x, &word, 4);
        }
    // Cairo has to be told about pixels written directly into its memory, or it may go on using
    // what it had cached of the surface.
    cairo_surface_mark_dirty(screen);
    RBitmap crop = RBitmap::FromSurfaceArea(screen, 7, 11, 9, 3);
    ASSERT_FALSE(crop.IsEmpty());
    // The first row starts 11 rows down and 7 pixels of 4 bytes in, inside the surface's own
    // memory.
    EXPECT_EQ(crop.Row(0), data + 11 * stride + 7 * 4);
    std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&crop, kBiRgb);
    ASSERT_TRUE(dib);
    const Bytes rgb = ToRows(*dib, 9, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * 9 + std::size_t(x)) * 3];
            EXPECT_EQ(Bytes(p, p + 3), (Bytes{std::uint8_t(7 + x), std::uint8_t(11 + y), 0x55}));
        }
    struct Area {
        int x, y, width, height;
    };
    // An area that does not fit is refused, not trimmed: 37 + 4 = 41 passes the width of 40, and
    // 27 + 4 = 31 the height of 30. In the last case x + width exceeds the largest int, so a
    // bounds check that adds them as ints would overflow.
    for (const Area& a :
         {Area{-1, 0, 4, 4}, Area{0, -1, 4, 4}, Area{37, 0, 4, 4}, Area{0, 27, 4, 4},
          Area{0, 0, 0, 4}, Area{0, 0, 4, 0}, Area{1, 1, 0x7FFFFFFF, 1}})
        EXPECT_TRUE(RBitmap::FromSurfaceArea(screen, a.x, a.y, a.width, a.height).IsEmpty())
            << a.x << "," << a.y << " " << a.width << "x" << a.height;
    cairo_surface_destroy(screen);
}
