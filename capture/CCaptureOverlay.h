// The capture overlay: a borderless, topmost window over the whole screen that shows the screen
// as it was when the object was constructed, and lets the user select, adjust and confirm a
// rectangle of it.
//
//   CCaptureOverlay dlg;                 // freezes the screen now
//   if (dlg.DoModal() == CCaptureOverlay::IDOK) {  // a nested main loop until the user is done
//       RRect r; dlg.GetResultRect(&r);
//       cairo_surface_t* frozen = dlg.GetSnapshotDC();  // valid while dlg lives
//   }
//
// The input rules live in CCaptureController; this class is the window around them.
#pragma once

#include <gdkmm/cursor.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/window.h>
#include <gtkmm/windowgroup.h>

#include <map>
#include <string>

#include "CCaptureController.h"
#include "CCaptureInfoPanel.h"
#include "ICaptureView.h"
#include "ITrackerWindow.h"
#include "REdit.h"
#include "RScreenSnapshot.h"

class CCaptureOverlay : public Gtk::Window, public ICaptureView, public ITrackerWindow {
public:
    // The position box's smallest size in dialog units; it grows to fit the largest numbers
    // of the covered desktop.
    static constexpr int positionBoxWidthDu = 40;
    static constexpr int positionBoxHeightDu = 53;
    // How much of the frozen picture outside the selection shows through the dimming.
    static constexpr double dimAlpha = 0.4;

    // Takes the snapshot of the whole desktop (every monitor) at once. GTK must be initialised.
    CCaptureOverlay();
    ~CCaptureOverlay() override;

    // Shows the overlay and runs until the user confirms (IDOK) or leaves (IDCANCEL). Returns
    // IDCANCEL at once when GDK does not run on an X display.
    int DoModal();
    // The confirmed selection; meaningful after IDOK.
    void GetResultRect(RRect* out) const { *out = resultRect; }
    // The frozen screen (CAIRO_FORMAT_RGB24, desktop-sized, device pixels), valid until this
    // object is destroyed, or longer for a caller that takes its own reference to it; null when
    // the screen could not be read. It is never dimmed or drawn on.
    cairo_surface_t* GetSnapshotDC() const { return snapshot.GetDC(); }
    // True when no picture of the screen could be had because the desktop offers no screenshot
    // service (a Wayland session without one); DoModal then returns IDCANCEL at once.
    bool NoScreenshotService() const { return snapshot.NoScreenshotService(); }

    // Called once the overlay's first frame has reached the screen (for measurements).
    void SetFirstFrameCallback(std::function<void()> callback) { firstFrame = std::move(callback); }

    // ICaptureView.
    void SetHintMode(int mode) override;
    void ShowPositionBox(const std::string& text, const RPoint& p) override;
    void HidePositionBox() override;
    void ArmFinishTimer() override;
    RPoint GetCursorPos() const override;
    int ScreenWidth() const override { return screenWidth; }
    int ScreenHeight() const override { return screenHeight; }
    void EndDialog(int result, const RRect& rect) override;

    // ITrackerWindow.
    void DrawTracker(RTracker& tracker) override;
    bool RestoreArea(const RRect& area) override;

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_button_press_event(GdkEventButton* event) override;
    bool on_button_release_event(GdkEventButton* event) override;
    bool on_motion_notify_event(GdkEventMotion* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_map_event(GdkEventAny* event) override;

private:
    void OnInitDialog();
    void ShowPanel();
    // Handles a key as the overlay does (a GDK key value), also when the panel passes it on.
    void OnKey(unsigned keyval);
    // After each input: the cursor for the pointer, and the dimming gone with the selection.
    void AfterInput();
    void UpdateCursor();
    bool TryGrab();
    void Ungrab();
    // Ends the timers and the grabs; safe to call more than once.
    void StopInput();
    // Paints the scene without the tracker on cr (in GTK's units): the snapshot, one snapshot
    // pixel per device pixel, dimmed outside the selection while there is one.
    void PaintScene(cairo_t* cr);
    // Repaints the scene in a region of device pixels at once, then the tracker when given.
    void RepaintDevice(const cairo_region_t* device, RTracker* tracker);
    // A point in GTK's units as device pixels, and a region of device pixels in GTK's units
    // (rounded out; the caller owns it).
    RPoint DevicePoint(double x, double y) const;
    cairo_region_t* LogicalRegion(const cairo_region_t* device) const;
    // The area in device pixels of the monitor at (or nearest to) the device point p.
    RRect MonitorAt(const RPoint& p) const;

    RScreenSnapshot snapshot;
    CCaptureInfoPanel panel;
    int screenWidth = 0;  // device pixels
    int screenHeight = 0;
    CCaptureController controller;
    REdit positionBox;
    RRect resultRect;
    // The selection the dimming on the screen leaves out; null while nothing is dimmed.
    RRect dimmed;

    Gtk::Window positionWindow{Gtk::WINDOW_POPUP};
    // The overlay's windows, a group of their own: a modal dialog of ours that is open when
    // the capture starts (a key bound to "ksclient --capture") does not take their input.
    Glib::RefPtr<Gtk::WindowGroup> windowGroup = Gtk::WindowGroup::create();
    int boxWidth = 0;  // device pixels
    int boxHeight = 0;
    // Device pixels per GTK unit (GDK_SCALE). Selection, tracker and position box placement work
    // in device pixels, as the snapshot does; windows are placed in GTK's units.
    int scale = 1;
    GMainLoop* loop = nullptr;
    int result = IDCANCEL;
    bool running = false;
    bool grabbed = false;
    bool layered = false;  // a layer surface of the compositor (Wayland)
    bool framePending = false;
    sigc::connection panelTimer;
    sigc::connection finishTimer;
    sigc::connection grabRetry;
    std::function<void()> firstFrame;
    std::map<std::string, Glib::RefPtr<Gdk::Cursor>> cursors;
    std::string currentCursor;
};
