/*
 * Copies a screen area into a cairo surface. The constructor tries a parked shared-memory image of
 * the same size, then a new MIT-SHM segment, then XGetImage, and each step runs only while no
 * image has been obtained; without an X11 display it turns to the screenshot service. The X image
 * is then attached to the surface as user data, so dropping the last surface reference calls
 * Recycle, which parks the image for TakeSpare or frees it. The parked image and its timer are
 * shared by all snapshots and guarded by g_spareLock.
 */
#include "RScreenSnapshot.h"

#include "RPortalScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Some servers refuse MIT-SHM for remote or sandboxed clients; a failed attach must not end the
// program, so X errors are caught around it.
bool g_shmFailed = false;
// X errors arrive asynchronously, so the flag can be trusted only after an XSync that follows the
// request. The handler is process-wide, which is why callers put the previous one back.
int CatchShmError(Display*, XErrorEvent*) {
    g_shmFailed = true;
    return 0;
}

// The pixel layout cairo's RGB24 wants: 32 bits per pixel, B,G,R,X in memory.
bool IsCairoLayout(const XImage* im) {
    // The row length must match as well, because the surface is laid directly over the X image's
    // memory.
    return im->bits_per_pixel == 32 && im->byte_order == LSBFirst && im->red_mask == 0xFF0000 &&
           im->green_mask == 0x00FF00 && im->blue_mask == 0x0000FF &&
           im->bytes_per_line == cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, im->width);
}

// One channel of pixel p under mask, scaled to 0..255.
uint32_t Channel(unsigned long p, unsigned long mask) {
    // A zero mask has no set bit, so the shift loop below would never end.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    // Example: mask 0xF800 gives shift 11 and a maximum of 31, so a channel value of 16 becomes 16
    // * 255 / 31 = 131.
    return static_cast<uint32_t>(((p & mask) >> shift) * 255 / (mask >> shift));
}

// 0xRRGGBB of pixel p of im.
uint32_t PixelToRgb(const XImage* im, unsigned long p) {
    return (Channel(p, im->red_mask) << 16) | (Channel(p, im->green_mask) << 8) |
           Channel(p, im->blue_mask);
}

}  // namespace

// How long the shared memory of the last picture is kept for the next snapshot.
constexpr unsigned kSpareSeconds = 20;

// Guards g_spare and g_spareTimer, since the last surface reference may be dropped on any thread.
std::mutex g_spareLock;
void* g_spare = nullptr;  // an RScreenSnapshot::Image
guint g_spareTimer = 0;

struct RScreenSnapshot::Image {
    Display* display = nullptr;
    GThread* maker = g_thread_self();
    XImage* ximage = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    std::vector<unsigned char> converted;  // used when the X image is not in cairo's layout

    // The server detaches first, and XSync makes sure it has done so before the mapping goes. For
    // a shared image XDestroyImage frees only the structure, so shmdt must unmap the pixels; for
    // an XGetImage picture it frees the pixels too.
    ~Image() {
        if (shared) {
            XShmDetach(display, &shm);
            XSync(display, False);
        }
        if (ximage) XDestroyImage(ximage);
        if (shared) {
            shmdt(shm.shmaddr);
        }
    }
};

Display* RScreenSnapshot::DefaultDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return gdk_x11_display_get_xdisplay(display);
}

void RScreenSnapshot::ScreenSize(Display* display, int* width, int* height) {
    const int screen = DefaultScreen(display);
    *width = DisplayWidth(display, screen);
    *height = DisplayHeight(display, screen);
}

RScreenSnapshot::RScreenSnapshot(int x, int y, int cx, int cy, Display* display)
    : image(new Image) {
    if (!display) display = DefaultDisplay();
    if (!display) {
        TakeFromPortal(x, y, cx, cy);
        return;
    }
    int w = 0, h = 0;
    ScreenSize(display, &w, &h);
    if (cx == -1) cx = w;
    if (cy == -1) cy = h;
    // Leaves surface null, which is how callers see a failed copy.
    if (cx <= 0 || cy <= 0) return;
    image->display = display;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);

    // TakeSpare hands over ownership, so the spare either replaces the empty image or is deleted
    // here. After a failure image->ximage is still null and the steps below start afresh.
    if (Image* spare = TakeSpare(display, cx, cy)) {
        g_shmFailed = false;
        XErrorHandler previous = XSetErrorHandler(CatchShmError);
        const bool got = XShmGetImage(display, root, spare->ximage, x, y, AllPlanes);
        XSync(display, False);
        XSetErrorHandler(previous);
        if (got && !g_shmFailed) {
            image.reset(spare);
        } else {
            delete spare;
        }
    }
    if (!image->ximage && XShmQueryExtension(display)) {
        XImage* im = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &image->shm, cx, cy);
        if (im) {
            image->shm.shmid =
                shmget(IPC_PRIVATE, static_cast<size_t>(im->bytes_per_line) * im->height,
                       IPC_CREAT | 0600);
            if (image->shm.shmid >= 0) {
                image->shm.shmaddr = im->data =
                    static_cast<char*>(shmat(image->shm.shmid, nullptr, 0));
                image->shm.readOnly = False;
                if (im->data != reinterpret_cast<char*>(-1)) {
                    // Flushes errors of earlier requests to the handler that was in force, so that
                    // they are not taken for a failed attach.
                    XSync(display, False);
                    g_shmFailed = false;
                    XErrorHandler previous = XSetErrorHandler(CatchShmError);
                    const bool attached = XShmAttach(display, &image->shm);
                    XSync(display, False);
                    if (attached && !g_shmFailed) {
                        // Set before the picture is fetched, so that the failure branch below
                        // knows the server must detach again.
                        image->shared = true;
                        image->ximage = im;
                        if (!XShmGetImage(display, root, im, x, y, AllPlanes))
                            image->ximage = nullptr;
                        XSync(display, False);
                        // XShmGetImage may report success locally while an X error is recorded, so
                        // both results count.
                        if (g_shmFailed) image->ximage = nullptr;
                    }
                    XSetErrorHandler(previous);
                    if (!image->ximage) {
                        if (image->shared) {
                            XShmDetach(display, &image->shm);
                            XSync(display, False);
                            image->shared = false;
                        }
                        shmdt(image->shm.shmaddr);
                        // The data pointed into the segment just unmapped; XDestroyImage must not
                        // see it.
                        im->data = nullptr;
                        XDestroyImage(im);
                    }
                } else {
                    // Here data holds shmat's failure value of -1, not memory that could be freed.
                    im->data = nullptr;
                    XDestroyImage(im);
                }
                // Marked for removal now: the segment goes once both sides have detached.
                shmctl(image->shm.shmid, IPC_RMID, nullptr);
            } else {
                XDestroyImage(im);
            }
        }
    }
    // Reached when shared memory is missing or failed. The handler stays in place around XGetImage
    // because an area reaching outside the root window raises an X error, which by default ends
    // the program; here it yields null.
    if (!image->ximage) {
        XErrorHandler previous = XSetErrorHandler(CatchShmError);
        image->ximage = XGetImage(display, root, x, y, cx, cy, AllPlanes, ZPixmap);
        XSync(display, False);
        XSetErrorHandler(previous);
        if (!image->ximage) return;
    }

    XImage* im = image->ximage;
    if (IsCairoLayout(im)) {
        surface =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(im->data),
                                                CAIRO_FORMAT_RGB24, cx, cy, im->bytes_per_line);
    } else {
        // Slow path for other pixel layouts: each pixel is read through XGetPixel and rewritten as
        // a native 32-bit 0xRRGGBB value, the form cairo's RGB24 uses. The surface points into
        // converted, so that vector must not be resized afterwards.
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, cx);
        image->converted.assign(static_cast<size_t>(stride) * cy, 0);
        for (int row = 0; row < cy; ++row) {
            uint32_t* out = reinterpret_cast<uint32_t*>(image->converted.data() + row * stride);
            for (int col = 0; col < cx; ++col) {
                out[col] = PixelToRgb(im, XGetPixel(im, col, row));
            }
        }
        surface = cairo_image_surface_create_for_data(image->converted.data(), CAIRO_FORMAT_RGB24,
                                                      cx, cy, stride);
    }
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        return;
    }
    // The pixels belong to the surface from here on: they stay valid for as long as anyone holds
    // a reference to it, also after this object is gone.
    shared = image->shared;
    // Cairo identifies user data by the key's address, so the key must be static.
    static const cairo_user_data_key_t kImageKey{};
    if (cairo_surface_set_user_data(surface, &kImageKey, image.get(), &RScreenSnapshot::Recycle) ==
        CAIRO_STATUS_SUCCESS) {
        // From here Recycle owns the image; keeping it in the unique_ptr too would free it twice.
        image.release();
    }
}

// Cairo calls this when the surface is destroyed. Only one image is parked at a time: if two
// shared pictures end in a row, the first becomes the spare and the second is freed.
void RScreenSnapshot::Recycle(void* p) {
    auto* image = static_cast<Image*>(p);
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        if (image->shared && image->ximage && !g_spare) {
            g_spare = image;
            // The timer id is stored under the lock, so ReleaseSpare cannot clear it before it has
            // been written.
            g_spareTimer =
                g_timeout_add_seconds(kSpareSeconds, &RScreenSnapshot::ReleaseSpare, nullptr);
            return;
        }
    }
    // Xlib is used on the thread that made the picture only.
    if (image->maker == g_thread_self()) {
        delete image;
    } else {
        g_idle_add(
            [](gpointer q) -> gboolean {
                delete static_cast<Image*>(q);
                return G_SOURCE_REMOVE;
            },
            image);
    }
}

RScreenSnapshot::Image* RScreenSnapshot::TakeSpare(Display* display, int cx, int cy) {
    std::lock_guard<std::mutex> lock(g_spareLock);
    auto* spare = static_cast<Image*>(g_spare);
    // The size must match exactly, because XShmGetImage fills the image's own width and height. A
    // spare that does not fit stays parked with its timer running.
    if (!spare || spare->display != display || spare->ximage->width != cx ||
        spare->ximage->height != cy)
        return nullptr;
    g_spare = nullptr;
    // Otherwise the old timer could release a later spare too early.
    if (g_spareTimer) g_source_remove(g_spareTimer);
    g_spareTimer = 0;
    return spare;
}

// Timer callback. It forgets the id because returning G_SOURCE_REMOVE ends the source, and it
// deletes outside the lock because the destructor waits for the X server.
int RScreenSnapshot::ReleaseSpare(void*) {
    Image* spare = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_spareLock);
        spare = static_cast<Image*>(g_spare);
        g_spare = nullptr;
        g_spareTimer = 0;
    }
    delete spare;
    return G_SOURCE_REMOVE;
}

// Drops only this object's reference; other holders keep the pixels alive.
RScreenSnapshot::~RScreenSnapshot() {
    if (surface) cairo_surface_destroy(surface);
}

int RScreenSnapshot::Width() const { return surface ? cairo_image_surface_get_width(surface) : 0; }

int RScreenSnapshot::Height() const {
    return surface ? cairo_image_surface_get_height(surface) : 0;
}

bool RScreenSnapshot::UsedSharedMemory() const { return shared; }

void RScreenSnapshot::TakeFromPortal(int x, int y, int cx, int cy) {
    GdkDisplay* display = gdk_display_get_default();
    // Returns before portalAsked is set, so NoScreenshotService stays false when the service was
    // not asked.
    if (!display || GDK_IS_X11_DISPLAY(display)) return;
    cairo_surface_t* whole = nullptr;
    portalAsked = true;
    RPortalScreenshot::Take(&whole);
    if (!whole) return;
    const int w = cairo_image_surface_get_width(whole);
    const int h = cairo_image_surface_get_height(whole);
    if (cx == -1) cx = w;
    if (cy == -1) cy = h;
    // The full desktop needs no copy: the reference to whole passes to surface.
    if (x == 0 && y == 0 && cx == w && cy == h) {
        surface = whole;
        return;
    }
    if (cx > 0 && cy > 0) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
        cairo_t* cr = cairo_create(surface);
        // The negative offset moves the wanted corner to the origin: with x = 100 and y = 50,
        // pixel (100, 50) of whole lands at (0, 0). Parts beyond the picture stay black.
        cairo_set_source_surface(cr, whole, -x, -y);
        cairo_paint(cr);
        cairo_destroy(cr);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
    }
    // The cropped copy has its own pixels, so the full picture can go.
    cairo_surface_destroy(whole);
}

bool RScreenSnapshot::NoScreenshotService() const { return !surface && portalAsked; }
