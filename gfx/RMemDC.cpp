/*
 * Buffers one paint: the constructor copies the target's clipped area into an image surface and
 * sets up a context with the target's coordinates, and the destructor writes the result back. Two
 * coordinate systems are kept apart: area is in the target's user units, whereas deviceX, deviceY
 * and the logical sizes are in its device units. With a vector target the constructor stops after
 * computing the area, and context and surface stay null.
 */
#include "RMemDC.h"

#include <cmath>

namespace {

bool IsVectorSurface(cairo_surface_t* s) {
    switch (cairo_surface_get_type(s)) {
        case CAIRO_SURFACE_TYPE_PDF:
        case CAIRO_SURFACE_TYPE_PS:
        case CAIRO_SURFACE_TYPE_SVG:
        case CAIRO_SURFACE_TYPE_SCRIPT:
            return true;
        default:
            return false;
    }
}

}  // namespace

RMemDC::RMemDC(cairo_t* t) : target(t) {
    cairo_surface_t* targetSurface = cairo_get_group_target(target);
    offscreen = !IsVectorSurface(targetSurface);

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(target, &x1, &y1, &x2, &y2);
    // Rounding outwards keeps partly covered edge units: a clip from 2.3 to 10.2 gives left 2 and
    // width 11 - 2 = 9.
    const int left = static_cast<int>(std::floor(x1));
    const int top = static_cast<int>(std::floor(y1));
    area = cairo_rectangle_int_t{left, top, static_cast<int>(std::ceil(x2)) - left,
                                 static_cast<int>(std::ceil(y2)) - top};
    if (!offscreen) return;

    // The area in device units on the target.
    double dx1 = area.x, dy1 = area.y, dx2 = area.x + area.width, dy2 = area.y + area.height;
    cairo_user_to_device(target, &dx1, &dy1);
    cairo_user_to_device(target, &dx2, &dy2);
    // A matrix that mirrors an axis swaps the two corners, so the smaller coordinate is the
    // origin.
    deviceX = std::floor(std::fmin(dx1, dx2));
    deviceY = std::floor(std::fmin(dy1, dy2));
    const int width = static_cast<int>(std::ceil(std::fmax(dx1, dx2)) - deviceX);
    const int height = static_cast<int>(std::ceil(std::fmax(dy1, dy2)) - deviceY);

    // At the target's own pixel density (GDK_SCALE), so that nothing is resampled on the way
    // in or out.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(targetSurface, &sx, &sy);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                         width > 0 ? static_cast<int>(std::ceil(width * sx)) : 0,
                                         height > 0 ? static_cast<int>(std::ceil(height * sy)) : 0);
    cairo_surface_set_device_scale(surface, sx, sy);
    logicalWidth = width > 0 ? width : 0;
    logicalHeight = height > 0 ? height : 0;
    context = cairo_create(surface);

    // Start from what the target shows in the area.
    cairo_surface_flush(targetSurface);
    // SOURCE copies alpha as it is instead of blending; OVER is set again afterwards so that the
    // caller's drawing blends with this picture.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context, targetSurface, -deviceX, -deviceY);
    cairo_paint(context);
    cairo_set_source_rgb(context, 0, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);

    // The target's coordinate system, moved so that the area's corner falls on pixel (0, 0).
    cairo_matrix_t m;
    cairo_get_matrix(target, &m);
    m.x0 -= deviceX;
    m.y0 -= deviceY;
    cairo_set_matrix(context, &m);
}

RMemDC::~RMemDC() {
    if (offscreen && surface) {
        cairo_surface_flush(surface);
        cairo_save(target);
        // deviceX and deviceY are device units already, so the target's matrix must not apply to
        // them. SOURCE replaces the pixels: the old picture is part of the surface, and blending
        // would count translucent parts twice.
        cairo_identity_matrix(target);
        cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(target, surface, deviceX, deviceY);
        cairo_rectangle(target, deviceX, deviceY, logicalWidth, logicalHeight);
        cairo_fill(target);
        cairo_restore(target);
    }
    if (context) cairo_destroy(context);
    if (surface) cairo_surface_destroy(surface);
}
