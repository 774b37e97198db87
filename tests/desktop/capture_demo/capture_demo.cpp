// Opens the capture overlay on the current screen and prints its result, for the desktop tests
// and for trying the overlay by hand until the capture command arrives.
//
//   capture_demo [--pattern] [--save crop.png] [--repeat]
//
// --pattern first covers the screen with a known picture (pixel (x, y) has red x % 256, green
//           y % 256, blue 16 * (x / 256) + (y / 256)), so that the frozen picture is known.
// --save    writes the confirmed area of the frozen picture as a PNG file.
// Prints "READY" once the overlay's first frame is on the screen, then "IDOK l t r b" or
// "IDCANCEL" when it ends.
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "CCaptureOverlay.h"

namespace {

class PatternWindow : public Gtk::Window {
public:
    PatternWindow() : Gtk::Window(Gtk::WINDOW_POPUP) {
        set_app_paintable(true);
        int w = 0, h = 0;
        RScreenSnapshot::ScreenSize(RScreenSnapshot::DefaultDisplay(), &w, &h);
        move(0, 0);
        set_default_size(w, h);
        set_size_request(w, h);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                const uint32_t r = x % 256, g = y % 256, b = (16 * (x / 256) + (y / 256)) & 0xFF;
                row[x] = (r << 16) | (g << 8) | b;
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    ~PatternWindow() override { cairo_surface_destroy(surface); }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        cairo_set_source_surface(cr->cobj(), surface, 0, 0);
        cairo_paint(cr->cobj());
        drawn = true;
        return true;
    }

public:
    bool drawn = false;

private:
    cairo_surface_t* surface;
};

bool SaveCrop(cairo_surface_t* snapshot, const RRect& r, const char* path) {
    cairo_surface_t* crop = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width(), r.Height());
    cairo_t* cr = cairo_create(crop);
    cairo_set_source_surface(cr, snapshot, -r.left, -r.top);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(crop, path) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(crop);
    return ok;
}

void Pump(int ms) {
    const gint64 end = g_get_monotonic_time() + ms * 1000;
    while (g_get_monotonic_time() < end) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(2000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool pattern = false;
    const char* save = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--pattern"))
            pattern = true;
        else if (!std::strcmp(argv[i], "--save") && i + 1 < argc)
            save = argv[++i];
    }
    Gtk::Main kit(argc, argv);

    PatternWindow* background = nullptr;
    if (pattern) {
        background = new PatternWindow;
        background->show();
        while (!background->drawn) gtk_main_iteration();
        gdk_display_sync(gdk_display_get_default());
        Pump(200);
    }

    int code = 0;
    cairo_surface_t* frozen = nullptr;
    RRect r;
    int result = CCaptureOverlay::IDCANCEL;
    {
        CCaptureOverlay dlg;
        dlg.SetFirstFrameCallback([] {
            std::printf("READY\n");
            std::fflush(stdout);
        });
        result = dlg.DoModal();
        dlg.GetResultRect(&r);
        // Kept past the overlay's end: the frozen picture lives as long as a reference to it.
        if (dlg.GetSnapshotDC()) frozen = cairo_surface_reference(dlg.GetSnapshotDC());
    }
    if (result == CCaptureOverlay::IDOK) {
        std::printf("IDOK %d %d %d %d\n", r.left, r.top, r.right, r.bottom);
        if (save && frozen && !SaveCrop(frozen, r, save)) code = 1;
    } else {
        std::printf("IDCANCEL\n");
    }
    std::fflush(stdout);
    if (frozen) cairo_surface_destroy(frozen);
    delete background;
    return code;
}
