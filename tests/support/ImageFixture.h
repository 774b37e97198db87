// A small image surface to draw on in tests, with pixel access.
#pragma once

#include <cairo.h>

#include <cstdint>

struct ImageFixture {
    ImageFixture(int w, int h, uint32_t fill) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr = cairo_create(surface);
        // Cairo takes channels from 0 to 1, so each byte of fill is divided by 255: 0xFF becomes
        // 1.0.
        cairo_set_source_rgb(cr, ((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0,
                             (fill & 0xFF) / 255.0);
        cairo_paint(cr);
    }
    ~ImageFixture() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // The fixture owns both cairo objects, and a copy would release them a second time.
    ImageFixture(const ImageFixture&) = delete;
    ImageFixture& operator=(const ImageFixture&) = delete;

    // 0xRRGGBB of the pixel (x, y).
    uint32_t At(int x, int y) {
        // Finishes pending drawing so that the memory read below is current.
        cairo_surface_flush(surface);
        const unsigned char* d = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The stride counts bytes, so the row offset is added before the cast; the mask drops
        // RGB24's unused top byte.
        return reinterpret_cast<const uint32_t*>(d + y * stride)[x] & 0xFFFFFF;
    }
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }

    cairo_surface_t* surface;
    cairo_t* cr;
};
