// What a tracker needs to draw itself: solid rectangles in one colour.
#pragma once

#include <cstdint>

class ITrackerPainter {
public:
    virtual ~ITrackerPainter() = default;
    // Fills the pixels x .. x + w - 1 by y .. y + h - 1 with the colour rgb (0xRRGGBB), opaque,
    // replacing what was there (no blending, no XOR).
    virtual void FillRect(int x, int y, int w, int h, uint32_t rgb) = 0;
};
