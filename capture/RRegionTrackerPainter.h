// Collects the pixels a tracker would draw into a cairo region, so that a window can open a
// drawing frame on exactly those pixels.
#pragma once

#include <cairo.h>

#include "ITrackerPainter.h"

class RRegionTrackerPainter : public ITrackerPainter {
public:
    RRegionTrackerPainter();
    ~RRegionTrackerPainter() override;
    RRegionTrackerPainter(const RRegionTrackerPainter&) = delete;
    RRegionTrackerPainter& operator=(const RRegionTrackerPainter&) = delete;

    void FillRect(int x, int y, int w, int h, uint32_t rgb) override;
    // The union of every rectangle filled so far; owned by the painter.
    cairo_region_t* Region() const { return region; }

private:
    cairo_region_t* region;
};
