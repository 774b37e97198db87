// A frozen copy of an area of the X screen, held in memory as a cairo image surface.
//
// The copy is taken at construction from the root window, through MIT-SHM when the server offers
// it (the shared image is wrapped without a further copy) and by a plain XGetImage otherwise.
// Where GDK does not run on X11 (a Wayland session) no program may read the screen: the copy then
// comes from the desktop's screenshot service (RPortalScreenshot).
// The shared memory of a picture that has gone is kept for a few seconds: the next snapshot of
// the same size is written straight into pages that the server has already mapped.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

// Xlib's display type, declared as Xlib does, so that this header does not pull in Xlib's macros.
typedef struct _XDisplay Display;

class RScreenSnapshot {
public:
    // Copies the area (x, y, cx, cy) of the root window of display (the default GDK display's
    // when null). cx = -1 means the screen width in pixels, cy = -1 the screen height. When the
    // copy fails, GetDC() is null.
    RScreenSnapshot(int x, int y, int cx, int cy, Display* display = nullptr);
    virtual ~RScreenSnapshot();
    RScreenSnapshot(const RScreenSnapshot&) = delete;
    RScreenSnapshot& operator=(const RScreenSnapshot&) = delete;

    // The frozen picture (CAIRO_FORMAT_RGB24, cx x cy); null when the copy failed. This object
    // holds one reference; the pixels live until the last reference to the surface is dropped,
    // so a holder of its own reference (cairo_surface_reference) may outlive this object.
    cairo_surface_t* GetDC() const { return surface; }
    int Width() const;
    int Height() const;
    // True when the copy came through MIT-SHM.
    bool UsedSharedMemory() const;
    // True when there is no picture because the desktop's screenshot service, asked outside X11,
    // is missing, did not answer or gave none.
    bool NoScreenshotService() const;

    // The X display of the default GDK display, or null when GDK does not run on X11.
    static Display* DefaultDisplay();
    // The screen size of display in pixels (device pixels, whatever GDK's scale).
    static void ScreenSize(Display* display, int* width, int* height);

private:
    struct Image;
    // The area (x, y, cx, cy) of the screenshot service's picture of the desktop.
    void TakeFromPortal(int x, int y, int cx, int cy);
    // The picture's end (any thread): its shared-memory image is kept as the spare for the next
    // snapshot of the same size, for a short while, or freed on the thread that made it.
    static void Recycle(void* image);
    // The spare image when it fits (display, size), else null; the caller owns it.
    static Image* TakeSpare(Display* display, int cx, int cy);
    static int ReleaseSpare(void*);

    std::unique_ptr<Image> image;  // until the surface takes it over
    cairo_surface_t* surface = nullptr;
    bool shared = false;
    bool portalAsked = false;
};
