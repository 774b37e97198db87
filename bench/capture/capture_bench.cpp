// Measures the capture command on the real overlay, clipboard, JPEG writer and notice.
//
//   capture_bench ROUNDS FOLDER
//
// Covers the screen with a picture, then ROUNDS times: opens the overlay and prints "READY n"
// once it is on the screen; the driver (run_capture_bench.py) drags a selection and double-clicks
// in it; the command then delivers it to the clipboard and to FOLDER/capture.jpg and shows the
// notice, which is closed as soon as it is mapped. After each round SaveBitmap alone writes the
// same pixels to FOLDER/alone.jpg. Prints per round:
//   "ROUND n dblclick_to_notice_ms confirmed_to_notice_ms savebitmap_ms width height"
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CCaptureCommand.h"
#include "CCaptureEndDlg.h"
#include "CCaptureOutput.h"
#include "CCaptureOverlay.h"
#include "RBitmap.h"
#include "RJpegWriter.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"

namespace {

gint64 g_doubleClick = 0;

// Notes the time of the double click as GDK hands it over, then lets GTK handle the event.
void EventHook(GdkEvent* event, gpointer) {
    if (event->type == GDK_2BUTTON_PRESS) g_doubleClick = g_get_monotonic_time();
    gtk_main_do_event(event);
}

// A picture like a busy desktop: gradients with fine detail, so the JPEG has work to do.
class PictureWindow : public Gtk::Window {
public:
    PictureWindow() : Gtk::Window(Gtk::WINDOW_POPUP) {
        set_app_paintable(true);
        int w = 0, h = 0;
        RScreenSnapshot::ScreenSize(RScreenSnapshot::DefaultDisplay(), &w, &h);
        move(0, 0);
        set_size_request(w, h);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        unsigned seed = 12345;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                const uint32_t noise = (seed >> 16) & 15;
                const uint32_t r = (x * 255 / w + noise) & 255, g = (y * 255 / h) & 255,
                               b = (((x / 40 + y / 30) % 2) ? 200 : 40) + noise;
                row[x] = (r << 16) | (g << 8) | (b & 255);
            }
        }
        cairo_surface_mark_dirty(surface);
    }
    ~PictureWindow() override { cairo_surface_destroy(surface); }
    bool drawn = false;

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
        cairo_set_source_surface(cr->cobj(), surface, 0, 0);
        cairo_paint(cr->cobj());
        drawn = true;
        return true;
    }

private:
    cairo_surface_t* surface;
};

void Pump(int ms) {
    const gint64 end = g_get_monotonic_time() + ms * 1000;
    while (g_get_monotonic_time() < end) {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(2000);
    }
}

double Ms(gint64 from, gint64 to) { return static_cast<double>(to - from) / 1000.0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture_bench ROUNDS FOLDER\n");
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    const std::string folder = argv[2];
    Gtk::Main kit(argc, argv);
    gdk_event_handler_set(&EventHook, nullptr, nullptr);

    RProfileStore profile(folder + "/profile.ini");
    const std::string capturePath = folder + "/capture.jpg";
    profile.WriteProfileString(RProfileKeys::kSection, RProfileKeys::kCaptureFilePath, capturePath);

    PictureWindow picture;
    picture.show();
    while (!picture.drawn) gtk_main_iteration();
    gdk_display_sync(gdk_display_get_default());
    Pump(200);

    for (int round = 1; round <= rounds; ++round) {
        profile.WriteProfileInt(RProfileKeys::kSection, RProfileKeys::kCaptureEndNotify, 1);
        CCaptureOverlay dlg;
        dlg.SetFirstFrameCallback([round] {
            std::printf("READY %d\n", round);
            std::fflush(stdout);
        });
        g_doubleClick = 0;
        if (dlg.DoModal() != CCaptureOverlay::IDOK) {
            std::fprintf(stderr, "round %d: the overlay was cancelled\n", round);
            return 1;
        }
        const gint64 confirmed = g_get_monotonic_time();
        RRect rect;
        dlg.GetResultRect(&rect);

        gint64 mapped = 0;
        CCaptureOutput output(nullptr, profile);
        output.SetNoticeMappedCallback([&mapped](Gtk::Dialog& notice) {
            gdk_display_sync(gdk_display_get_default());
            mapped = g_get_monotonic_time();
            Glib::signal_idle().connect_once([&notice] { notice.response(CCaptureEndDlg::IDOK); });
        });
        CCaptureCommand command(profile, output);
        command.Deliver(dlg.GetSnapshotDC(), rect);
        if (!mapped || !g_doubleClick) {
            std::fprintf(stderr, "round %d: no notice or no double click seen\n", round);
            return 1;
        }

        // SaveBitmap alone on the same pixels.
        cairo_surface_t* crop = CCaptureCommand::Crop(dlg.GetSnapshotDC(), rect);
        const RBitmap bitmap = RBitmap::FromSurface(crop);
        RJpegWriter writer;
        const gint64 start = g_get_monotonic_time();
        writer.SaveBitmap(&bitmap, folder + "/alone.jpg");
        const gint64 end = g_get_monotonic_time();
        cairo_surface_destroy(crop);

        std::printf("ROUND %d %.2f %.2f %.2f %d %d\n", round, Ms(g_doubleClick, mapped),
                    Ms(confirmed, mapped), Ms(start, end), rect.Width(), rect.Height());
        std::fflush(stdout);
        Pump(100);
    }
    return 0;
}
