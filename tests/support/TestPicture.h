// Test pictures: CAIRO_FORMAT_RGB24 image surfaces with a known colour in every pixel.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace TestPicture {

// The colour 0xRRGGBB of pixel (x, y) of the block pattern: sharp 16-pixel blocks, so a
// shifted crop shows.
std::uint32_t Blocks(int x, int y);

// A new surface of width x height with the block pattern; the caller owns it.
cairo_surface_t* MakeBlocks(int width, int height);

// 0xRRGGBB of pixel (x, y) of an RGB24 or ARGB32 image surface.
std::uint32_t PixelOf(cairo_surface_t* surface, int x, int y);

}  // namespace TestPicture
