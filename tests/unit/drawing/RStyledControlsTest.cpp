#include <gtest/gtest.h>

#include <algorithm>

#include "ImageFixture.h"
#include "REdit.h"
#include "RStatic.h"

namespace {

constexpr uint32_t kGrey = 0x404040;
// Two colours of the bullet picture: its centre and its rim.
constexpr uint32_t kBulletCentre = 0xFFEC96;
constexpr uint32_t kBulletRim = 0xFAAA28;

TEST(RStatic, BulletRule) {
    struct Case {
        const char* text;
        bool bullet;
        const char* drawn;
    } cases[] = {
        {"·", false, "·"},     {"·按 ESC 键重新选择", true, "  按 ESC 键重新选择"},
        {"·a", true, "  a"},   {"按 ESC 键重新选择", false, "按 ESC 键重新选择"},
        {" ·a", false, " ·a"}, {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string drawn;
        EXPECT_EQ(RStatic::SplitBullet(c.text, &drawn), c.bullet) << c.text;
        EXPECT_EQ(drawn, c.drawn);
    }
}

int CountColour(ImageFixture& img, uint32_t rgb) {
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) n += img.At(x, y) == rgb;
    return n;
}

TEST(RStatic, BulletPictureAtThreeThreeWithMagentaLeftOut) {
    ImageFixture img(200, 14, kGrey);
    RStatic::Render(img.cr, "·按 ESC 键重新选择", 200, 14);
    EXPECT_EQ(img.At(3 + 2, 3 + 3), kBulletCentre);
    EXPECT_EQ(img.At(3 + 0, 3 + 3), kBulletRim);
    EXPECT_EQ(img.At(3, 3), kGrey);  // a magenta corner of the picture
    EXPECT_EQ(img.At(8, 9), kGrey);
    EXPECT_EQ(CountColour(img, 0xFF00FF), 0);
}

TEST(RStatic, NoBulletWithoutALeadingDotOrForTheDotAlone) {
    for (const char* text : {"·", "按 ESC 键重新选择"}) {
        ImageFixture img(200, 14, kGrey);
        RStatic::Render(img.cr, text, 200, 14);
        EXPECT_EQ(CountColour(img, kBulletRim), 0) << text;
        EXPECT_EQ(CountColour(img, kBulletCentre), 0) << text;
        EXPECT_GT(200 * 14 - CountColour(img, kGrey), 0) << "the text itself is drawn: " << text;
    }
}

TEST(RStatic, TextStaysInsideTheLabel) {
    ImageFixture img(60, 30, kGrey);
    cairo_translate(img.cr, 10, 5);
    RStatic::Render(img.cr, "按按按按按按按按按按\n第二行", 20, 12);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            if (x < 10 || x >= 30 || y < 5 || y >= 17) {
                ASSERT_EQ(img.At(x, y), kGrey) << x << "," << y;
            }
        }
}

TEST(REdit, FrameOnTheOuterPixelsAndPurpleText) {
    ImageFixture img(100, 40, kGrey);
    REdit::Render(img.cr, "(10,20)\r\n按", 100, 40);
    for (int x = 0; x < 100; ++x) {
        EXPECT_EQ(img.At(x, 0), 0u);
        EXPECT_EQ(img.At(x, 39), 0u);
    }
    for (int y = 0; y < 40; ++y) {
        EXPECT_EQ(img.At(0, y), 0u);
        EXPECT_EQ(img.At(99, y), 0u);
    }
    EXPECT_EQ(img.At(98, 38), kGrey);  // no background of its own
    int purple = 0;
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 99; ++x) {
            const uint32_t p = img.At(x, y);
            const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (p != kGrey && b > r && r > g) ++purple;
        }
    EXPECT_GT(purple, 10);
    // The second line starts one line height below the first.
    bool second = false;
    for (int y = REdit::textY + RStatic::lineHeight; y < 39 && !second; ++y)
        for (int x = 1; x < 20; ++x) second = second || img.At(x, y) != kGrey;
    EXPECT_TRUE(second);
}

}  // namespace

TEST(REdit, FittedBoxHoldsTheLargestPositionText) {
    // The numbers a 7680 x 4320 desktop gives, and the smallest ones.
    for (const char* text :
         {" 顶点位置\r\n(7679,4319)\r\n 矩形大小\r\n(7680,4320)\r\n 光标坐标\r\n(7679,4319)",
          " 顶点位置\r\n(0,0)\r\n 矩形大小\r\n(1,1)\r\n 光标坐标\r\n(0,0)"}) {
        int w = 0, h = 0;
        REdit::FitSize(text, &w, &h);
        // Drawn without any clip on a large white picture, every text pixel lies inside the
        // frame of a box of that size.
        ImageFixture img(w + 80, h + 80, 0xFFFFFF);
        RStatic::DrawLines(img.cr, text, REdit::textX, REdit::textY, 0x000000);
        int right = -1, bottom = -1;
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
                if (img.At(x, y) != 0xFFFFFF) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "the text is drawn";
        EXPECT_LT(right, w - 1) << text;
        EXPECT_LT(bottom, h - 1) << text;
    }
}

TEST(RStatic, LabelTextIsDrawnFromAScalableFaceAtBothScales) {
    // A bitmap strike draws each pixel fully on or off; a scalable face blends the edges of its
    // strokes. At 96 dpi and at twice that, the Chinese and Latin texts come out blended.
    for (double scale : {1.0, 2.0}) {
        for (const char* text : {"按下鼠标左键", "RGB (255,128,  7)"}) {
            ImageFixture img(static_cast<int>(160 * scale), static_cast<int>(20 * scale), 0);
            cairo_scale(img.cr, scale, scale);
            RStatic::DrawLines(img.cr, text, 2, 2, 0xFFFFFF);
            int on = 0, between = 0;
            for (int y = 0; y < img.Height(); ++y)
                for (int x = 0; x < img.Width(); ++x) {
                    const uint32_t g = img.At(x, y) & 0xFF;
                    on += g == 0xFF;
                    between += g > 0 && g < 0xFF;
                }
            EXPECT_GT(on + between, 20) << text << " at " << scale;
            EXPECT_GT(between, (on + between) / 4) << text << " at " << scale;
        }
    }
}
