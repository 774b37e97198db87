// An owning pointer for a cairo surface: one reference of ours, released by
// cairo_surface_destroy.
#pragma once

#include <cairo.h>

#include <memory>

struct RCairoSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using RCairoSurfacePtr = std::unique_ptr<cairo_surface_t, RCairoSurfaceDestroy>;
