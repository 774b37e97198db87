// Measurements of the capture overlay on the current X display; run by run_overlay_bench.py.
//
//   overlay_bench snapshot   full-screen RScreenSnapshot against XGetImage of the root window
//   overlay_bench step       one drag step (restore plus draw) of a 400 x 300 selection, with
//                            the area outside it dimmed
//   overlay_bench first      DoModal to the first frame on the screen
//
// Prints "name value" lines, values in milliseconds (medians).
#include <gdk/gdk.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CCaptureOverlay.h"
#include "RRectTracker.h"
#include "RScreenSnapshot.h"

// Xlib last: its macros clash with the C++ wrappers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Snapshot() {
    Display* display = RScreenSnapshot::DefaultDisplay();
    int w = 0, h = 0;
    RScreenSnapshot::ScreenSize(display, &w, &h);
    const Window root = DefaultRootWindow(display);
    std::vector<double> snap, plain;
    bool shm = false;
    for (int i = 0; i < 21; ++i) {
        // Alternate so that both see the same server state.
        auto t0 = Clock::now();
        {
            RScreenSnapshot s(0, 0, -1, -1, display);
            shm = s.UsedSharedMemory();
            if (!s.GetDC()) return 1;
        }
        auto t1 = Clock::now();
        XImage* im = XGetImage(display, root, 0, 0, w, h, AllPlanes, ZPixmap);
        if (!im) return 1;
        XDestroyImage(im);
        auto t2 = Clock::now();
        snap.push_back(Ms(t0, t1));
        plain.push_back(Ms(t1, t2));
    }
    std::printf("screen %dx%d\n", w, h);
    std::printf("snapshot_ms %.3f\n", Median(snap));
    std::printf("xgetimage_ms %.3f\n", Median(plain));
    std::printf("snapshot_shm %d\n", shm ? 1 : 0);
    std::printf("snapshot_first_ms %.3f\n", snap.front());
    std::printf("xgetimage_first_ms %.3f\n", plain.front());
    return 0;
}

int Step() {
    CCaptureOverlay dlg;
    double median = 0;
    dlg.SetFirstFrameCallback([&] {
        RRectTracker tracker;
        tracker.SetOwner(&dlg);
        tracker.notifyWnd = &dlg;
        GdkDisplay* display = gdk_display_get_default();
        tracker.BeginSize(200, 200);
        tracker.SizeTo(600, 500);
        gdk_display_sync(display);
        std::vector<double> steps;
        for (int i = 0; i < 300; ++i) {
            // The same 400 x 300 selection, its corner moving one pixel to and fro.
            const int x = (i % 2) ? 600 : 601;
            auto t0 = Clock::now();
            tracker.SizeTo(x, 500);
            gdk_display_sync(display);
            steps.push_back(Ms(t0, Clock::now()));
        }
        tracker.Reset();
        median = Median(steps);
        dlg.EndDialog(CCaptureOverlay::IDCANCEL, RRect{});
    });
    dlg.DoModal();
    int w = 0, h = 0;
    RScreenSnapshot::ScreenSize(RScreenSnapshot::DefaultDisplay(), &w, &h);
    std::printf("screen %dx%d\n", w, h);
    std::printf("step_ms %.4f\n", median);
    return median > 0 ? 0 : 1;
}

int First() {
    std::vector<double> runs;
    for (int i = 0; i < 7; ++i) {
        Clock::time_point start;
        double ms = 0;
        CCaptureOverlay dlg;
        dlg.SetFirstFrameCallback([&] {
            ms = Ms(start, Clock::now());
            dlg.EndDialog(CCaptureOverlay::IDCANCEL, RRect{});
        });
        start = Clock::now();
        dlg.DoModal();
        runs.push_back(ms);
        // Let the server settle between runs.
        gdk_display_sync(gdk_display_get_default());
    }
    std::printf("first_frame_ms %.2f\n", Median(runs));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    Gtk::Main kit(argc, argv);
    if (!std::strcmp(mode, "snapshot")) return Snapshot();
    if (!std::strcmp(mode, "step")) return Step();
    if (!std::strcmp(mode, "first")) return First();
    std::fprintf(stderr, "usage: overlay_bench snapshot|step|first\n");
    return 2;
}
