// The program's bitmap: a picture in device-dependent form, as the capture command hands a
// cropped screen picture over. Rows are stored top-down, stride bytes apart. Pixel layouts:
//   32 bits: one 32-bit word 0xXXRRGGBB in the host's byte order, as in a cairo RGB24 or
//            ARGB32 image surface (bytes blue, green, red, unused on little-endian hosts);
//   24 bits: bytes blue, green, red;
//   16 bits: a little-endian word in 5-5-5 layout (red in bits 10-14, blue in bits 0-4);
//   8, 4, 1 bits: indexes into the bitmap's colour table, the most significant bits first.
// A bitmap either owns its pixels or wraps a cairo image surface without copying it.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "RCairoSurfacePtr.h"

class RBitmap {
public:
    // An empty bitmap (no pixels).
    RBitmap() = default;

    // An owned bitmap of width x height pixels at bitsPerPixel (1, 4, 8, 16, 24 or 32),
    // all bytes zero, rows padded to an even number of bytes; bitmaps of 8 bits or fewer get a
    // colour table of 2^bitsPerPixel black entries. Any other size or bit count, or too little
    // memory, gives an empty bitmap.
    RBitmap(int width, int height, int bitsPerPixel);

    // Wraps an image surface of format CAIRO_FORMAT_RGB24 or CAIRO_FORMAT_ARGB32 as a 32-bit
    // bitmap without copying its pixels; the bitmap keeps a reference to the surface for its
    // lifetime and flushes it first. The alpha byte of ARGB32 is ignored. Any other surface,
    // or one in an error state, gives an empty bitmap.
    static RBitmap FromSurface(cairo_surface_t* surface);

    // Wraps the rectangle (x, y, width, height) of such a surface in the same way, without a
    // copy: a crop of a larger picture, its rows as far apart as the surface's. A rectangle
    // that is empty or not wholly inside the surface gives an empty bitmap.
    static RBitmap FromSurfaceArea(cairo_surface_t* surface, int x, int y, int width, int height);

    // Moving leaves the source empty.
    RBitmap(RBitmap&& other) noexcept;
    RBitmap& operator=(RBitmap&& other) noexcept;
    RBitmap(const RBitmap&) = delete;
    RBitmap& operator=(const RBitmap&) = delete;

    bool IsEmpty() const { return pixels == nullptr; }
    int Width() const { return width; }
    int Height() const { return height; }
    int BitsPerPixel() const { return bitsPerPixel; }
    std::size_t Stride() const { return stride; }

    // Row y (0 = top), or nullptr when y is outside the bitmap.
    const std::uint8_t* Row(int y) const;
    std::uint8_t* Row(int y);

    // The colour table: 4 bytes an entry (blue, green, red, reserved); empty above 8 bits.
    const std::vector<std::uint8_t>& ColourTable() const { return colourTable; }

    // Sets entry index of the colour table; ignored when there is no such entry.
    void SetColour(unsigned index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

private:
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::size_t stride = 0;
    std::uint8_t* pixels = nullptr;
    std::unique_ptr<std::uint8_t[]> owned;
    RCairoSurfacePtr surface;
    std::vector<std::uint8_t> colourTable;
};
