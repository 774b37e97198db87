// The capture as the command runs it, on the current desktop (X11 or Wayland): the overlay made
// (which freezes the screen: on Wayland through the screenshot service) and run until its first
// frame is on the screen. Run by run_wayland_bench.py.
//
// Prints "first_ms", the first capture of the process (on Wayland it may start the service), and
// "median_ms", the median of the next ten, in milliseconds.
#include <gdk/gdk.h>
#include <gtkmm/main.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "CCaptureDlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double CaptureToFirstFrame() {
    const Clock::time_point start = Clock::now();
    double ms = -1;
    CCaptureDlg dlg;
    if (!dlg.GetSnapshotDC()) return -1;
    dlg.SetFirstFrameCallback([&] {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        dlg.EndDialog(CCaptureDlg::IDCANCEL, RRect{});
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
    std::sort(runs.begin(), runs.end());
    std::printf("first_ms %.1f\nmedian_ms %.1f\n", first, (runs[4] + runs[5]) / 2);
    return 0;
}
