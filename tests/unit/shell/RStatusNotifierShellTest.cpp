/*
 * Checks how a GdkPixbuf becomes the ARGB bytes of a tray pixmap, with images small enough to
 * follow by hand.
 */
#include <gtest/gtest.h>

#include "RStatusNotifierShell.h"

namespace {

TEST(RStatusNotifierShell, PixmapIsArgbInNetworkOrder) {
    GdkPixbuf* rgba = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 2, 2);
    guint8* p = gdk_pixbuf_get_pixels(rgba);
    const int stride = gdk_pixbuf_get_rowstride(rgba);
    const guint8 pixels[4][4] = {{10, 20, 30, 255}, {1, 2, 3, 0}, {4, 5, 6, 128}, {7, 8, 9, 64}};
    // Rows start one stride apart, which may be more than width times 4, so pixel 2 goes to p +
    // stride.
    for (int i = 0; i < 4; ++i)
        std::copy(pixels[i], pixels[i] + 4, p + (i / 2) * stride + (i % 2) * 4);
    const auto out = RStatusNotifierShell::ToPixmap(rgba);
    EXPECT_EQ(2, out.width);
    EXPECT_EQ(2, out.height);
    // Alpha moves from last to first in each pixel: 10, 20, 30, 255 becomes 255, 10, 20, 30.
    EXPECT_EQ((std::vector<uint8_t>{255, 10, 20, 30, 0, 1, 2, 3, 128, 4, 5, 6, 64, 7, 8, 9}),
              out.argb);
    g_object_unref(rgba);

    // Without alpha every pixel is opaque; no icon gives an empty pixmap.
    GdkPixbuf* rgb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1, 1);
    // The fill colour is read as RGBA, but this pixbuf has no alpha channel to keep the final 00.
    gdk_pixbuf_fill(rgb, 0x11223300);
    EXPECT_EQ((std::vector<uint8_t>{255, 0x11, 0x22, 0x33}),
              RStatusNotifierShell::ToPixmap(rgb).argb);
    g_object_unref(rgb);
    EXPECT_EQ(0, RStatusNotifierShell::ToPixmap(nullptr).width);
}

}  // namespace
