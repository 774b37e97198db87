/*
 * Holds pixels either in a buffer of its own or inside a referenced cairo surface, with one pixel
 * pointer and stride serving both cases. Row therefore works the same for either kind, and a null
 * pixel pointer marks the empty bitmap that each failed construction yields. Writing through Row
 * on a wrapped bitmap changes the surface itself.
 */
#include "RBitmap.h"

#include "RDib.h"

#include <cstring>
#include <new>
#include <utility>

RBitmap::RBitmap(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel <= 0 || !RDib::IsSupportedBitCount(unsigned(bitsPerPixel))) return;
    if (width <= 0 || height <= 0) return;
    const std::uint64_t rowBits = std::uint64_t(width) * unsigned(bitsPerPixel);
    // Rounds up to whole 16-bit units: 3 pixels at 24 bits are 72 bits, giving (72 + 15) / 16 = 5
    // units, or 10 bytes. The 64-bit arithmetic cannot overflow for any int width and height.
    const std::uint64_t rowBytes = (rowBits + 15) / 16 * 2;
    const std::uint64_t total = rowBytes * std::uint64_t(height);
    // Keeps the size within what size_t and pointer offsets can express, also on 32-bit hosts.
    if (total > SIZE_MAX / 2) return;
    owned.reset(new (std::nothrow) std::uint8_t[std::size_t(total)]());
    if (!owned) return;
    // The fields are set only after the allocation succeeded, so a failure leaves the bitmap
    // empty.
    this->width = width;
    this->height = height;
    this->bitsPerPixel = bitsPerPixel;
    stride = std::size_t(rowBytes);
    pixels = owned.get();
    colourTable.assign(4 * std::size_t(RDib::ColourTableEntries(unsigned(bitsPerPixel))), 0);
}

// The default member values make this a valid empty bitmap before the assignment runs.
RBitmap::RBitmap(RBitmap&& other) noexcept { *this = std::move(other); }

RBitmap& RBitmap::operator=(RBitmap&& other) noexcept {
    if (this != &other) {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        bitsPerPixel = std::exchange(other.bitsPerPixel, 0);
        stride = std::exchange(other.stride, 0);
        // The pointer stays valid because the buffer or surface behind it changes owner without
        // moving in memory.
        pixels = std::exchange(other.pixels, nullptr);
        owned = std::move(other.owned);
        surface = std::move(other.surface);
        colourTable = std::move(other.colourTable);
        other.colourTable.clear();
    }
    return *this;
}

RBitmap RBitmap::FromSurface(cairo_surface_t* surface) {
    if (surface == nullptr || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return RBitmap();
    return FromSurfaceArea(surface, 0, 0, cairo_image_surface_get_width(surface),
                           cairo_image_surface_get_height(surface));
}

RBitmap RBitmap::FromSurfaceArea(cairo_surface_t* surface, int x, int y, int width, int height) {
    RBitmap bitmap;
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return bitmap;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return bitmap;
    const int surfaceWidth = cairo_image_surface_get_width(surface);
    const int surfaceHeight = cairo_image_surface_get_height(surface);
    // Subtracting avoids the overflow that x + width could cause, and x is known not to be
    // negative by then. On a surface 100 wide, x = 90 allows a width of 10 and refuses 11.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > surfaceWidth - x ||
        height > surfaceHeight - y)
        return bitmap;
    cairo_surface_flush(surface);
    std::uint8_t* data = cairo_image_surface_get_data(surface);
    if (data == nullptr) return bitmap;
    // Takes a reference of its own, so the caller may release theirs while the bitmap lives on.
    bitmap.surface.reset(cairo_surface_reference(surface));
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = 32;
    bitmap.stride = std::size_t(cairo_image_surface_get_stride(surface));
    // Points at the crop's top-left pixel, 4 bytes a pixel: with a stride of 400, x = 10 and y = 2
    // give offset 840. The stride remains the surface's, so Row steps over the pixels outside the
    // crop.
    bitmap.pixels = data + std::size_t(y) * bitmap.stride + std::size_t(x) * 4;
    return bitmap;
}

const std::uint8_t* RBitmap::Row(int y) const {
    if (pixels == nullptr || y < 0 || y >= height) return nullptr;
    return pixels + std::size_t(y) * stride;
}

std::uint8_t* RBitmap::Row(int y) {
    if (pixels == nullptr || y < 0 || y >= height) return nullptr;
    return pixels + std::size_t(y) * stride;
}

void RBitmap::SetColour(unsigned index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // The whole entry must fit: a 16-colour table has 64 bytes, so index 15 ends at 64 and passes,
    // while 16 ends at 68 and is ignored. Wrapped bitmaps have no table, so every index is ignored
    // there.
    if (std::size_t(index) * 4 + 4 > colourTable.size()) return;
    std::uint8_t* entry = &colourTable[std::size_t(index) * 4];
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}
