/*
 * Covers the desktop with a frozen picture of it and runs a nested main loop while the user
 * selects a rectangle. GTK events are turned into device pixels and handed to the controller,
 * which answers through the view and tracker-window methods here: moving the position box, drawing
 * the tracker, ending the loop. The member dimmed records which selection the picture on the
 * screen leaves bright; partial repaints are computed from it, so it has to be updated before
 * PaintScene runs. DoModal owns the sequence of setup, loop and teardown, and EndDialog only asks
 * the loop to stop.
 */
#include "CCaptureOverlay.h"

#include <gdk/gdkx.h>
#include <gdkmm/pixbuf.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>

#include "RCairoTrackerPainter.h"
#include "RLayerSurface.h"
#include "RRegionTrackerPainter.h"
#include "RResources.h"
#include "RUiBuilder.h"

namespace {

// The panel's slide-in: from above its place down to it in steps of 7 pixels.
constexpr int kPanelStep = 7;

// The name under which the overlay's own cursor is kept.
const char kOwnCursor[] = "capture";

// The caller owns the returned region and has to destroy it.
cairo_region_t* RectRegion(const RRect& r) {
    const cairo_rectangle_int_t c{r.left, r.top, r.Width(), r.Height()};
    return cairo_region_create_rectangle(&c);
}

}  // namespace

// On Wayland a popup cannot cover the screen: there the overlay is a layer surface where the
// compositor offers the layer shell, and a full-screen toplevel otherwise.
CCaptureOverlay::CCaptureOverlay()
    : Gtk::Window(RLayerSurface::IsWayland() && !RLayerSurface::IsSupported() ? Gtk::WINDOW_TOPLEVEL
                                                                              : Gtk::WINDOW_POPUP),
      snapshot(0, 0, -1, -1) {
    // The answer is kept because OnInitDialog asks for full screen only when there is neither an X
    // display nor a layer surface.
    layered = RLayerSurface::MakeOverlay(*this);
    set_title("CCaptureOverlay");
    set_app_paintable(true);
    set_decorated(false);
    set_resizable(false);
    add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
               Gdk::KEY_PRESS_MASK | Gdk::STRUCTURE_MASK);
    // The position box lives in a small window of its own above the overlay, so that moving it
    // never lays out or repaints the full-screen window: only the area it uncovers is exposed.
    positionWindow.set_title("IDC_POSITION");
    positionWindow.set_app_paintable(true);
    positionWindow.set_decorated(false);
    positionWindow.set_resizable(false);
    positionWindow.set_transient_for(*this);
    positionWindow.add(positionBox);
    positionBox.show();
    positionWindow.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            // No background of its own: the frozen picture under the box shows through.
            int x = 0, y = 0;
            positionWindow.get_position(x, y);
            cairo_save(cr->cobj());
            // Shifts the desktop's origin so that the part under the box lands in this window:
            // with the window at (300, 200), desktop point (300, 200) is drawn at (0, 0). The
            // handler runs before GTK's own and returns false, so the box is then drawn on top.
            cairo_translate(cr->cobj(), -x, -y);
            PaintScene(cr->cobj());
            cairo_restore(cr->cobj());
            return false;
        },
        false);
    panel.SetKeyForward([this](unsigned keyval) { OnKey(keyval); });
    windowGroup->add_window(*this);
    windowGroup->add_window(positionWindow);
    windowGroup->add_window(panel);
}

CCaptureOverlay::~CCaptureOverlay() {
    StopInput();
    if (loop) g_main_loop_unref(loop);
}

// The timer callbacks hold this object's pointer, so they have to be disconnected before it goes.
// Disconnecting an empty or finished connection does nothing, and Ungrab tests its own flag, so
// the order and number of calls do not matter.
void CCaptureOverlay::StopInput() {
    panelTimer.disconnect();
    finishTimer.disconnect();
    grabRetry.disconnect();
    Ungrab();
}

void CCaptureOverlay::OnInitDialog() {
    panelTimer.disconnect();
    // Returning false makes this a one-shot timer: the panel comes half a second after the
    // overlay.
    panelTimer = Glib::signal_timeout().connect(
        [this] {
            ShowPanel();
            return false;
        },
        500);
    Display* display = RScreenSnapshot::DefaultDisplay();
    if (display) {
        RScreenSnapshot::ScreenSize(display, &screenWidth, &screenHeight);
    } else {
        // The screenshot service's picture covers the desktop in device pixels.
        screenWidth = snapshot.Width();
        screenHeight = snapshot.Height();
    }
    GdkWindow* root = gdk_get_default_root_window();
    // The scale has to be known before the sizes below are computed. The root window's factor
    // serves on X; without an X display the first monitor's factor replaces it.
    scale = root ? std::max(1, gdk_window_get_scale_factor(root)) : 1;
    if (!display) {
        GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
        scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    }
    // The box fits the widest position text this desktop can give.
    const int n = std::max(screenWidth, screenHeight);
    int fitW = 0, fitH = 0;
    REdit::FitSize(CCaptureController::FormatPosition(RRect{n, n, 2 * n, 2 * n}, RPoint{n, n}),
                   &fitW, &fitH);
    const int boxW = std::max(RUiBuilder::DialogUnits(positionBoxWidthDu), fitW);
    const int boxH = std::max(RUiBuilder::DialogUnits(positionBoxHeightDu), fitH);
    positionBox.set_size_request(boxW, boxH);
    positionWindow.set_default_size(boxW, boxH);
    // Kept in device pixels because ShowPositionBox compares them with the monitor's edges, while
    // GTK gets the unscaled sizes above.
    boxWidth = boxW * scale;
    boxHeight = boxH * scale;
    // GTK places windows in its own units: device pixels divided by the scale.
    set_default_size((screenWidth + scale - 1) / scale, (screenHeight + scale - 1) / scale);
    // Rounding up keeps the last column and row covered: 1921 device pixels at scale 2 need 961
    // units, as 960 would leave one pixel bare.
    set_size_request((screenWidth + scale - 1) / scale, (screenHeight + scale - 1) / scale);
    move(0, 0);
    if (!display && !layered) fullscreen();
    realize();
    // Set before the controller starts, since EndDialog, OnKey and ShowPanel do nothing while it
    // is false.
    running = true;
    controller.Attach(this, this);
    show();
    present();
    controller.Start();
    positionWindow.hide();
    UpdateCursor();
}

// GDK takes and returns its own units, so the point is divided by the scale and the result
// multiplied back. At scale 2, point (2000, 100) is looked up as (1000, 50), and a monitor at x
// 960 with width 960 comes back as 1920 to 3840. Without a monitor the whole desktop is returned.
RRect CCaptureOverlay::MonitorAt(const RPoint& p) const {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor =
        display ? gdk_display_get_monitor_at_point(display, p.x / scale, p.y / scale) : nullptr;
    if (!monitor) return RRect{0, 0, screenWidth, screenHeight};
    GdkRectangle g;
    gdk_monitor_get_geometry(monitor, &g);
    return RRect{g.x * scale, g.y * scale, (g.x + g.width) * scale, (g.y + g.height) * scale};
}

int CCaptureOverlay::DoModal() {
    if (running) return IDCANCEL;
    // Without a screen there is nothing to cover (and no way to leave a window of no size).
    if (!RScreenSnapshot::DefaultDisplay() && !snapshot.GetDC()) return IDCANCEL;
    // Cancel is the starting result, so only an EndDialog call with another value changes what the
    // caller gets.
    result = IDCANCEL;
    // Set before the window is shown, so that the first on_draw of this run reports the first
    // frame.
    framePending = true;
    OnInitDialog();
    if (!loop) loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    // The overlay's windows go; the object keeps the snapshot and the result.
    StopInput();
    running = false;
    panel.Destroy();
    positionWindow.hide();
    hide();
    // Sends the hide requests to the display server now, as the caller may not return to a main
    // loop soon.
    gdk_display_flush(gdk_display_get_default());
    return result;
}

// Only stores the outcome and stops the loop; the windows are taken down in DoModal after the loop
// returns, so the handler that led here can still finish. A cancelled run leaves the rectangle of
// an earlier confirmed one untouched.
void CCaptureOverlay::EndDialog(int r, const RRect& rect) {
    if (!running) return;
    result = r;
    if (r == IDOK) resultRect = rect;
    if (loop) g_main_loop_quit(loop);
}

bool CCaptureOverlay::TryGrab() {
    if (grabbed) return true;
    // On Wayland no program grabs the seat: the overlay has the keyboard as the focused (or
    // exclusive layer) surface and the pointer while it is over it, and it covers the output.
    if (RLayerSurface::IsWayland()) return true;
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w) return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // FALSE for owner events reports pointer input relative to the overlay even while the pointer
    // is over the position box or the panel.
    const GdkGrabStatus status = gdk_seat_grab(seat, w->gobj(), GDK_SEAT_CAPABILITY_ALL, FALSE,
                                               nullptr, nullptr, nullptr, nullptr);
    grabbed = status == GDK_GRAB_SUCCESS;
    return grabbed;
}

void CCaptureOverlay::Ungrab() {
    if (!grabbed) return;
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    grabbed = false;
}

bool CCaptureOverlay::on_map_event(GdkEventAny* event) {
    const bool handled = Gtk::Window::on_map_event(event);
    // Right after mapping the server may still answer "not viewable"; retry for a while.
    if (!TryGrab()) {
        grabRetry.disconnect();
        // The timeout repeats every 10 ms while the function returns true, so it ends by itself
        // once the grab succeeds or the overlay stops running.
        grabRetry = Glib::signal_timeout().connect([this] { return running && !TryGrab(); }, 10);
    }
    return handled;
}

RPoint CCaptureOverlay::DevicePoint(double x, double y) const {
    return RPoint{static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale))};
}

cairo_region_t* CCaptureOverlay::LogicalRegion(const cairo_region_t* device) const {
    cairo_region_t* out = cairo_region_create();
    const int n = cairo_region_num_rectangles(device);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(device, i, &r);
        // Integer division cuts towards zero, so a negative start with a remainder needs one less:
        // -3 at scale 2 gives -2, not -1. For a span from 3 to 7 the result is 1 to 4 units, which
        // covers pixels 2 to 8.
        const int x0 = r.x / scale - (r.x % scale < 0 ? 1 : 0);
        const int y0 = r.y / scale - (r.y % scale < 0 ? 1 : 0);
        const int x1 = (r.x + r.width + scale - 1) / scale;
        const int y1 = (r.y + r.height + scale - 1) / scale;
        const cairo_rectangle_int_t l{x0, y0, x1 - x0, y1 - y0};
        cairo_region_union_rectangle(out, &l);
    }
    return out;
}

void CCaptureOverlay::PaintScene(cairo_t* cr) {
    cairo_surface_t* s = snapshot.GetDC();
    if (!s) return;
    cairo_save(cr);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    // Replaces what is there instead of blending, so repainting an area never adds a second layer
    // of dimming.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    if (!dimmed.IsNull()) {
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // With the even-odd rule a point inside both rectangles counts twice and stays unfilled,
        // which cuts the selection out of the dimming.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, 0, 0, screenWidth, screenHeight);
        cairo_rectangle(cr, dimmed.left, dimmed.top, dimmed.Width(), dimmed.Height());
        // Black at alpha 0.4 leaves 60 percent of each channel, so a white 255 becomes 153.
        cairo_set_source_rgba(cr, 0, 0, 0, dimAlpha);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

bool CCaptureOverlay::on_draw(const Cairo::RefPtr<Cairo::Context>& context) {
    cairo_t* cr = context->cobj();
    RRectTracker& tracker = controller.Tracker();
    // Taken from the tracker before painting, so that a full redraw and the partial repaints that
    // follow start from the same selection.
    dimmed = tracker.IsShown() ? tracker.GetRect() : RRect{};
    PaintScene(cr);
    if (tracker.IsShown()) {
        cairo_save(cr);
        cairo_scale(cr, 1.0 / scale, 1.0 / scale);
        RCairoTrackerPainter painter(cr);
        tracker.Draw(painter);
        cairo_restore(cr);
    }
    const bool handled = Gtk::Window::on_draw(context);
    if (framePending) {
        framePending = false;
        if (firstFrame) {
            // Reported once the frame has been handed to the server; dropped with the overlay
            // when it is gone by then.
            Glib::signal_idle().connect_once(sigc::track_obj(
                [this] {
                    // Waits until the display server has processed the requests sent so far, so
                    // the callback is not called too early.
                    gdk_display_sync(gdk_display_get_default());
                    if (firstFrame) firstFrame();
                },
                *this));
        }
    }
    return handled;
}

// Draws at once in a frame of its own instead of queuing a redraw. Both regions are in device
// pixels until LogicalRegion converts them for GDK, and every region created here is destroyed
// here; the caller keeps its own.
void CCaptureOverlay::RepaintDevice(const cairo_region_t* scene, RTracker* tracker) {
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w || !get_mapped()) return;
    const cairo_rectangle_int_t screen{0, 0, screenWidth, screenHeight};
    cairo_region_t* device = scene ? cairo_region_copy(scene) : cairo_region_create();
    cairo_region_intersect_rectangle(device, &screen);
    cairo_region_t* frame = cairo_region_copy(device);
    // The tracker is drawn twice: first into a region, to learn which area the frame must include,
    // then for real.
    RRegionTrackerPainter outline;
    if (tracker) {
        tracker->Draw(outline);
        cairo_region_union(frame, outline.Region());
    }
    if (!cairo_region_is_empty(frame)) {
        cairo_region_t* logical = LogicalRegion(frame);
        GdkDrawingContext* dc = gdk_window_begin_draw_frame(w->gobj(), logical);
        cairo_t* cr = gdk_drawing_context_get_cairo_context(dc);
        if (!cairo_region_is_empty(device)) {
            // The scene is painted only in the area asked for; the part added for the outline
            // receives the tracker's drawing alone.
            cairo_save(cr);
            cairo_region_t* clip = LogicalRegion(device);
            gdk_cairo_region(cr, clip);
            cairo_clip(cr);
            PaintScene(cr);
            cairo_region_destroy(clip);
            cairo_restore(cr);
        }
        if (tracker) {
            cairo_scale(cr, 1.0 / scale, 1.0 / scale);
            RCairoTrackerPainter painter(cr);
            tracker->Draw(painter);
        }
        gdk_window_end_draw_frame(w->gobj(), dc);
        cairo_region_destroy(logical);
    }
    cairo_region_destroy(frame);
    cairo_region_destroy(device);
}

void CCaptureOverlay::DrawTracker(RTracker& tracker) {
    // The dimming follows the selection: what changed sides between the old and the new
    // rectangle is repainted with the outline, nothing else.
    const auto* rectTracker = dynamic_cast<const RRectTracker*>(&tracker);
    // A tracker of another kind has no selection to follow, so the dimming is treated as unchanged
    // and only its outline is drawn.
    const RRect r = rectTracker ? rectTracker->GetRect() : dimmed;
    cairo_region_t* changed = nullptr;
    if (r != dimmed && get_mapped()) {
        changed = RectRegion(r);
        if (dimmed.IsNull()) {
            // Nothing was dimmed before, so everything outside the new selection has to turn dark
            // while its inside stays as it is.
            cairo_region_t* all = RectRegion(RRect{0, 0, screenWidth, screenHeight});
            cairo_region_subtract(all, changed);
            cairo_region_destroy(changed);
            changed = all;
        } else {
            cairo_region_t* old = RectRegion(dimmed);
            // Union minus intersection leaves the pixels that are in just one rectangle. If x 100
            // to 300 becomes 150 to 350 at the same height, only the strips 100 to 150 and 300 to
            // 350 are repainted.
            cairo_region_t* both = cairo_region_copy(old);
            cairo_region_intersect(both, changed);
            cairo_region_union(changed, old);
            cairo_region_subtract(changed, both);
            cairo_region_destroy(both);
            cairo_region_destroy(old);
        }
        // Has to come before RepaintDevice, because PaintScene dims around this rectangle.
        dimmed = r;
    }
    RepaintDevice(changed, &tracker);
    if (changed) cairo_region_destroy(changed);
}

// Repaints the area without the tracker, which wipes any outline there. False tells the caller
// that nothing was painted because the window is not on the screen.
bool CCaptureOverlay::RestoreArea(const RRect& area) {
    if (!get_window() || !get_mapped()) return false;
    cairo_region_t* device = RectRegion(area);
    RepaintDevice(device, nullptr);
    cairo_region_destroy(device);
    return true;
}

// Runs after the controller has handled an event, since that may have hidden the tracker. The
// dimming is cleared first and the whole screen repainted, because everything outside the old
// selection was dark.
void CCaptureOverlay::AfterInput() {
    UpdateCursor();
    if (running && !dimmed.IsNull() && !controller.Tracker().IsShown()) {
        // The selection is gone, and with it the dimming.
        dimmed = RRect{};
        cairo_region_t* all = RectRegion(RRect{0, 0, screenWidth, screenHeight});
        RepaintDevice(all, nullptr);
        cairo_region_destroy(all);
    }
}

void CCaptureOverlay::ShowPanel() {
    panelTimer.disconnect();
    if (panel.HasWindow() || !running) return;
    // The panel reads colours from the snapshot's surface without a copy being made here. DoModal
    // destroys the panel's window while the snapshot is still alive.
    if (!panel.Create(*this, snapshot.GetDC(), scale)) return;
    panel.Dock(1);
    const RRect place = panel.Rules().TopLeftPlace();
    const int w = panel.PictureWidth();
    const int h = panel.PictureHeight();
    const int top = panel.Rules().Monitor().top;
    panel.move(place.left, top - h);
    panel.resize(w, h);
    panel.show();
    GdkDisplay* display = gdk_display_get_default();
    // The slide runs inside this call without returning to the main loop, so each move is flushed
    // by hand and input waits until the loop ends.
    for (int y = top - h; y <= place.top; y += kPanelStep) {
        panel.move(place.left, y);
        gdk_display_flush(display);
        g_usleep(1000);
    }
}

void CCaptureOverlay::SetHintMode(int mode) { panel.SetHintMode(mode); }

void CCaptureOverlay::ShowPositionBox(const std::string& text, const RPoint& p) {
    positionBox.SetWindowText(text);
    // Beside the pointer, on the pointer's monitor.
    const RRect m = MonitorAt(p);
    int bx = p.x + 3;
    // Flips to the pointer's left when the box would reach the monitor's right edge: with a box
    // 120 wide, a right edge of 1920 and the pointer at 1800, 1923 is too far and the box goes to
    // 1677. The vertical test below likewise moves it under the pointer near the top edge.
    if (p.x + 3 + boxWidth >= m.right) bx = p.x - boxWidth - 3;
    int by = p.y - boxHeight - 3;
    if (by <= m.top) by = p.y + 3;
    positionWindow.move(bx / scale, by / scale);
    // The box's background is the scene at its position, so it has to be drawn again after each
    // move.
    positionWindow.queue_draw();
    positionWindow.show();
}

void CCaptureOverlay::HidePositionBox() { positionWindow.hide(); }

void CCaptureOverlay::ArmFinishTimer() {
    // A new call replaces a pending timer, so Finish runs once, 150 ms after the latest call.
    finishTimer.disconnect();
    finishTimer = Glib::signal_timeout().connect(
        [this] {
            controller.Finish();
            return false;
        },
        150);
}

RPoint CCaptureOverlay::GetCursorPos() const {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    double x = 0, y = 0;
    if (pointer) gdk_device_get_position_double(pointer, nullptr, &x, &y);
    return DevicePoint(x, y);
}

void CCaptureOverlay::UpdateCursor() {
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w) return;
    const char* chosen = controller.OnSetCursor();
    const std::string name = chosen ? chosen : kOwnCursor;
    // Called after each input, so an unchanged cursor is left alone without a request to the
    // display.
    if (name == currentCursor) return;
    auto it = cursors.find(name);
    if (it == cursors.end()) {
        Glib::RefPtr<Gdk::Cursor> cursor;
        Glib::RefPtr<Gdk::Display> display = Gdk::Display::get_default();
        if (!chosen) {
            GError* error = nullptr;
            GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(
                RResources::Path("cursors/capture.png").c_str(), &error);
            if (pixbuf) {
                cursor = Glib::wrap(gdk_cursor_new_from_pixbuf(display->gobj(), pixbuf, 0, 0));
                g_object_unref(pixbuf);
            }
            if (error) g_error_free(error);
        } else {
            cursor = Glib::wrap(gdk_cursor_new_from_name(display->gobj(), chosen));
        }
        // Stored even when loading failed, as an empty reference, so the same name is not loaded
        // again on later input.
        it = cursors.emplace(name, cursor).first;
    }
    w->set_cursor(it->second);
    currentCursor = name;
}

bool CCaptureOverlay::on_button_press_event(GdkEventButton* event) {
    const RPoint p = DevicePoint(event->x_root, event->y_root);
    if (event->button == 1) {
        // GDK reports a double click as two ordinary presses followed by the double-press event,
        // so the controller sees OnLButtonDown twice before OnLButtonDblClk.
        if (event->type == GDK_BUTTON_PRESS) {
            controller.OnLButtonDown(p);
        } else if (event->type == GDK_2BUTTON_PRESS) {
            controller.OnLButtonDblClk(p);
        }
    }
    AfterInput();
    return true;
}

bool CCaptureOverlay::on_button_release_event(GdkEventButton* event) {
    const RPoint p = DevicePoint(event->x_root, event->y_root);
    if (event->button == 1) {
        controller.OnLButtonUp(p);
    } else if (event->button == 3) {
        controller.OnRButtonUp(p);
    }
    AfterInput();
    return true;
}

bool CCaptureOverlay::on_motion_notify_event(GdkEventMotion* event) {
    const RPoint p = DevicePoint(event->x_root, event->y_root);
    panel.UpdateAt(p);
    controller.OnMouseMove(p);
    AfterInput();
    return true;
}

void CCaptureOverlay::OnKey(unsigned keyval) {
    // The panel posts its keys for later, so one may arrive after the overlay has ended.
    if (!running) return;
    // The controller is asked first; Escape or Enter cancels only when it has no use for the key.
    if (controller.OnKeyDown(keyval)) {
        AfterInput();
        return;
    }
    // The overlay's own keys: Escape and Enter both leave it with IDCANCEL.
    if (keyval == GDK_KEY_Escape || keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter)
        EndDialog(IDCANCEL, RRect{});
}

bool CCaptureOverlay::on_key_press_event(GdkEventKey* event) {
    OnKey(event->keyval);
    // Every key counts as handled, so GTK's own key handling for the window does not run.
    return true;
}
