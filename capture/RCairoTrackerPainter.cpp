/*
 * Splits a packed colour into cairo's 0 to 1 channels and fills the rectangle; a zero or negative
 * size draws nothing.
 */
#include "RCairoTrackerPainter.h"

void RCairoTrackerPainter::FillRect(int x, int y, int w, int h, uint32_t rgb) {
    if (w <= 0 || h <= 0) return;
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}
