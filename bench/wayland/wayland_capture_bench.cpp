// The capture as the command runs it, on the current desktop (X11 or Wayland): the overlay made
// (which freezes the screen: on Wayland through the screenshot service) and run until its first
// frame is on the screen. Run by run_wayland_bench.py.
//
// Prints "first_ms", the first capture of the process (on Wayland it may start the service),
// "median_ms", the median of the next ten, and on Wayland "portal_ms", the median of ten
// screenshot requests alone (the service's round trip and the picture read), in milliseconds.
#include <gdk/gdk.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CCaptureOverlay.h"
#include "RLayerSurface.h"
#include "RPortalScreenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double CaptureToFirstFrame() {
    const Clock::time_point start = Clock::now();
    double ms = -1;
    CCaptureOverlay dlg;
    if (!dlg.GetSnapshotDC()) return -1;
    dlg.SetFirstFrameCallback([&] {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        dlg.EndDialog(CCaptureOverlay::IDCANCEL, RRect{});
    });
    dlg.DoModal();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    const double first = CaptureToFirstFrame();
    std::vector<double> runs;
    for (int i = 0; i < 10 && first >= 0; ++i) {
        const double ms = CaptureToFirstFrame();
        if (ms < 0) return 1;
        runs.push_back(ms);
        gdk_display_sync(gdk_display_get_default());
    }
    if (runs.empty()) return 1;
    std::printf("first_ms %.1f\nmedian_ms %.1f\n", first, Median(runs));
    if (RLayerSurface::IsWayland()) {
        std::vector<double> portal;
        for (int i = 0; i < 10; ++i) {
            const Clock::time_point start = Clock::now();
            cairo_surface_t* picture = nullptr;
            if (RPortalScreenshot::Take(&picture) != RPortalScreenshot::Result::kOk) return 1;
            portal.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            cairo_surface_destroy(picture);
        }
        std::printf("portal_ms %.1f\n", Median(portal));
    }
    return 0;
}
