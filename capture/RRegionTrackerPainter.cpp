/*
 * Gathers filled rectangles into one cairo region and ignores their colour; overlapping fills
 * count once.
 */
#include "RRegionTrackerPainter.h"

RRegionTrackerPainter::RRegionTrackerPainter() : region(cairo_region_create()) {}

RRegionTrackerPainter::~RRegionTrackerPainter() { cairo_region_destroy(region); }

void RRegionTrackerPainter::FillRect(int x, int y, int w, int h, uint32_t) {
    // Empty sizes add no pixels.
    if (w <= 0 || h <= 0) return;
    const cairo_rectangle_int_t r{x, y, w, h};
    cairo_region_union_rectangle(region, &r);
}
