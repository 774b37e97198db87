/*
 * Computes block colours by formula, so a test can work out the expected pixel at any position
 * without a reference picture.
 */
#include "TestPicture.h"

namespace TestPicture {

// At (16, 0) red is 230, green 40 and, as 16 / 32 is 0, blue 10, which gives 0xE6280A.
std::uint32_t Blocks(int x, int y) {
    const std::uint32_t r = (x / 16) % 2 ? 230 : 20, g = (y / 16) % 2 ? 200 : 40,
                        b = ((x + y) / 32) % 2 ? 250 : 10;
    return (r << 16) | (g << 8) | b;
}

cairo_surface_t* MakeBlocks(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) row[x] = Blocks(x, y);
    }
    // Cairo has to be told about pixels written directly into its memory.
    cairo_surface_mark_dirty(s);
    return s;
}

std::uint32_t PixelOf(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    // Drops the top byte, which is alpha in ARGB32 and unused in RGB24.
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

}  // namespace TestPicture
