/*
 * Checks that drawing through RMemDC reaches the target unchanged in place, colour and scale. Each
 * test fills an image, opens an RMemDC in an inner block, draws through it, and reads the target's
 * pixels only after that block, because the copy back happens when the object goes out of scope.
 * The last test covers a target without pixels, where the drawing goes straight to the given
 * context.
 */
#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include "ImageFixture.h"
#include "RMemDC.h"
#include "RStatic.h"

namespace {

constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kRed = 0xFF0000;

TEST(RMemDC, PartialRepaintCopiesOnlyTheClipBox) {
    ImageFixture img(40, 30, kBlue);
    cairo_rectangle(img.cr, 10, 5, 20, 10);
    cairo_clip(img.cr);
    {
        RMemDC mem(img.cr);
        ASSERT_TRUE(mem.IsOffscreen());
        EXPECT_EQ(mem.Area().x, 10);
        EXPECT_EQ(mem.Area().y, 5);
        EXPECT_EQ(mem.Area().width, 20);
        EXPECT_EQ(mem.Area().height, 10);
        EXPECT_EQ(cairo_image_surface_get_width(mem.Surface()), 20);
        EXPECT_EQ(cairo_image_surface_get_height(mem.Surface()), 10);
        cairo_set_source_rgb(mem, 1, 0, 0);
        cairo_paint(mem);                 // the whole surface, not the whole window
        EXPECT_EQ(img.At(15, 8), kBlue);  // nothing reaches the target before the end
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // The clip is half open: x = 10 with width 20 covers columns 10 to 29, and y = 5 with
            // height 10 covers rows 5 to 14.
            const bool inside = x >= 10 && x < 30 && y >= 5 && y < 15;
            ASSERT_EQ(img.At(x, y), inside ? kRed : kBlue) << x << "," << y;
        }
}

TEST(RMemDC, StartsWithTheTargetsPictureInItsCoordinates) {
    ImageFixture img(40, 30, kBlue);
    cairo_set_source_rgb(img.cr, 0, 1, 0);
    cairo_rectangle(img.cr, 20, 12, 1, 1);
    cairo_fill(img.cr);
    cairo_translate(img.cr, 5, 5);  // a widget's origin inside its window
    cairo_rectangle(img.cr, 10, 5, 20, 10);
    cairo_clip(img.cr);
    {
        RMemDC mem(img.cr);
        // The green target pixel (20, 12) is user point (15, 7), the surface's (5, 2).
        cairo_surface_flush(mem.Surface());
        const unsigned char* d = cairo_image_surface_get_data(mem.Surface());
        const int stride = cairo_image_surface_get_stride(mem.Surface());
        // The surface starts at target pixel (15, 10), the translation of 5 plus the clip's corner
        // (10, 5), so (20, 12) is word 5 of row 2. The mask drops the top byte, which holds no
        // colour.
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(d + 2 * stride)[5] & 0xFFFFFF, 0x00FF00u);
        EXPECT_EQ(reinterpret_cast<const uint32_t*>(d)[0] & 0xFFFFFF, kBlue);
        cairo_set_source_rgb(mem, 1, 0, 0);
        cairo_rectangle(mem, 12, 7, 1, 1);
        cairo_fill(mem);
    }
    // User point (12, 7) plus the translation of 5 is target pixel (17, 12). The green pixel
    // beside it was not drawn on, so it must come back as it was.
    EXPECT_EQ(img.At(17, 12), kRed);
    EXPECT_EQ(img.At(20, 12), 0x00FF00u);
}

TEST(RMemDC, TransparentTextLandsOnThePreviousPicture) {
    ImageFixture img(120, 20, 0x008000);
    {
        RMemDC mem(img.cr);
        RStatic::Render(mem, "ABC 按键", 120, 20);
    }
    int changed = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = img.At(x, y);
            if (p != 0x008000) ++changed;
            // Every pixel lies between the green background and white: never black or cleared.
            ASSERT_GE((p >> 8) & 0xFF, 0x80u) << x << "," << y;
        }
    EXPECT_GT(changed, 20);
}

// Reports success for each chunk, so the PDF surface never sees a write error and the status check
// below reflects only the drawing.
cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

TEST(RMemDC, ScaledTargetKeepsEveryDevicePixel) {
    // A target of two device pixels a unit (GDK_SCALE=2) with a one-device-pixel stripe
    // pattern: passing through the off-screen surface resamples nothing.
    ImageFixture img(40, 20, kBlue);
    // The stripes are drawn before the device scale is set, while one unit is still one pixel:
    // even columns turn red, odd ones stay blue.
    for (int x = 0; x < 40; x += 2) {
        cairo_rectangle(img.cr, x, 0, 1, 20);
    }
    cairo_set_source_rgb(img.cr, 1, 0, 0);
    cairo_fill(img.cr);
    cairo_surface_flush(img.surface);
    cairo_surface_set_device_scale(img.surface, 2, 2);
    cairo_t* cr = cairo_create(img.surface);
    cairo_rectangle(cr, 3, 2, 12, 6);  // in units: device pixels 6..29 by 4..15
    cairo_clip(cr);
    {
        RMemDC mem(cr);
        // The surface is sized in device pixels: 12 x 6 units at scale 2 give 24 x 12. A surface
        // of 12 x 6 would merge each red and blue pair of columns.
        EXPECT_EQ(cairo_image_surface_get_width(mem.Surface()), 24);
        EXPECT_EQ(cairo_image_surface_get_height(mem.Surface()), 12);
        cairo_set_source_rgb(mem, 1, 1, 1);
        cairo_rectangle(mem, 4.5, 3, 0.5, 0.5);  // one device pixel: (9, 6)
        cairo_fill(mem);
    }
    cairo_destroy(cr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t expected = (x == 9 && y == 6) ? 0xFFFFFF : (x % 2 ? kBlue : kRed);
            ASSERT_EQ(img.At(x, y), expected) << x << "," << y;
        }
}

TEST(RMemDC, VectorTargetIsDrawnStraight) {
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(Discard, nullptr, 100, 100);
    cairo_t* cr = cairo_create(pdf);
    {
        RMemDC mem(cr);
        EXPECT_FALSE(mem.IsOffscreen());
        // With no off-screen surface, the wrapped context is the caller's own, which must still be
        // usable after the RMemDC has gone.
        EXPECT_EQ(mem.get(), cr);
        EXPECT_EQ(mem.Surface(), nullptr);
    }
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    cairo_destroy(cr);
    cairo_surface_destroy(pdf);
}

}  // namespace
