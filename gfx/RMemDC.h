// An off-screen stand-in for a cairo context during one paint.
//
// Construct it over the target context, draw on get(), and let it go out of scope: the drawing
// lands in an image surface of the target's clip extents, which starts as a copy of what the
// target shows there and is copied back onto the target in one block at destruction. Partly
// transparent drawing therefore lands on the existing picture. A vector target (PDF, PostScript,
// SVG: the counterpart of a printer context) gets no off-screen surface; get() is then the
// target itself and nothing is copied at the end.
#pragma once

#include <cairo.h>

class RMemDC {
public:
    // target must outlive this object.
    explicit RMemDC(cairo_t* target);
    ~RMemDC();
    RMemDC(const RMemDC&) = delete;
    RMemDC& operator=(const RMemDC&) = delete;

    // The context to draw on, in the target's user coordinates.
    cairo_t* get() const { return offscreen ? context : target; }
    operator cairo_t*() const { return get(); }

    // True when an off-screen surface was made.
    bool IsOffscreen() const { return offscreen; }
    // The off-screen surface, or nullptr for a vector target.
    cairo_surface_t* Surface() const { return surface; }
    // The area that is redrawn and copied back: the target's clip extents, rounded out to whole
    // units, in the target's user coordinates.
    const cairo_rectangle_int_t& Area() const { return area; }

private:
    cairo_t* target;
    cairo_t* context = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_rectangle_int_t area{0, 0, 0, 0};
    // The area's top-left corner in the target's device space (without the surface's own offset).
    double deviceX = 0;
    double deviceY = 0;
    // The surface's size in the target's device units (its pixels divided by its scale).
    int logicalWidth = 0;
    int logicalHeight = 0;
    bool offscreen = true;
};
