// Covers the screen with one colour after another and takes a snapshot of each, so that the
// snapshots' reused shared memory can be checked: every snapshot shows the screen of its own
// moment, and a picture still held is never written over by a later one.
//
//   snapshot_probe     prints "OK" and exits 0, or prints what went wrong and exits 1
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>

#include "RScreenSnapshot.h"

namespace {

class ColourWindow : public Gtk::Window {
public:
    ColourWindow() : Gtk::Window(Gtk::WINDOW_POPUP) {
        set_app_paintable(true);
        int w = 0, h = 0;
        RScreenSnapshot::ScreenSize(RScreenSnapshot::DefaultDisplay(), &w, &h);
        move(0, 0);
        set_size_request(w, h);
    }
    // Paints rgb (0xRRGGBB) and waits until the server shows it.
    void Show(uint32_t colour) {
        rgb = colour;
        drawn = false;
        show();
        queue_draw();
        while (!drawn) gtk_main_iteration();
        gdk_display_sync(gdk_display_get_default());
    }

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        cairo_set_source_rgb(cr->cobj(), (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                             (rgb & 0xFF) / 255.0);
        cairo_paint(cr->cobj());
        drawn = true;
        return true;
    }

private:
    uint32_t rgb = 0;
    bool drawn = false;
};

uint32_t PixelOf(cairo_surface_t* s) {
    cairo_surface_flush(s);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                        20 * cairo_image_surface_get_stride(s));
    return row[30] & 0xFFFFFF;
}

bool Expect(const char* what, uint32_t got, uint32_t want) {
    if (got == want) return true;
    std::printf("%s: %06X, not %06X\n", what, static_cast<unsigned>(got),
                static_cast<unsigned>(want));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    ColourWindow window;
    bool ok = true;
    window.Show(0x123456);
    {
        RScreenSnapshot first(0, 0, -1, -1);
        if (!first.GetDC() || !first.UsedSharedMemory()) {
            std::printf("no shared-memory snapshot\n");
            return 1;
        }
        ok &= Expect("first", PixelOf(first.GetDC()), 0x123456);
    }
    window.Show(0xABCDEF);
    cairo_surface_t* held = nullptr;
    {
        RScreenSnapshot second(0, 0, -1, -1);  // in the first one's memory
        ok &= Expect("second", PixelOf(second.GetDC()), 0xABCDEF);
        held = cairo_surface_reference(second.GetDC());
    }
    window.Show(0x00FF00);
    {
        RScreenSnapshot third(0, 0, -1, -1);
        ok &= Expect("third", PixelOf(third.GetDC()), 0x00FF00);
        ok &= Expect("second, still held", PixelOf(held), 0xABCDEF);
    }
    cairo_surface_destroy(held);
    std::printf(ok ? "OK\n" : "FAILED\n");
    return ok ? 0 : 1;
}
