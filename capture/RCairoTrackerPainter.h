// Draws a tracker with cairo, in the context's user coordinates.
#pragma once

#include <cairo.h>

#include "ITrackerPainter.h"

class RCairoTrackerPainter : public ITrackerPainter {
public:
    // cr must outlive the painter.
    explicit RCairoTrackerPainter(cairo_t* cr) : cr(cr) {}
    void FillRect(int x, int y, int w, int h, uint32_t rgb) override;

private:
    cairo_t* cr;
};
