/*
 * Covers the desktop with a picture of itself and lets the user mark an area on it inside a modal
 * loop. The picture is taken while the object is constructed, before its windows are shown, so
 * they are not in it. DoModal sets the windows up, runs the loop and takes them down; in between,
 * events are converted and passed to the controller, whose answers come back as calls to draw,
 * place the box, arm timers or end the dialog. The snapshot, tracker and pointer positions are in
 * device pixels while GTK windows use units of scale pixels, so each crossing between the two
 * multiplies or divides by scale.
 */
#include "CCaptureDlg.h"

#include <gdk/gdkx.h>
#include <gdkmm/pixbuf.h>

#include <algorithm>
#include <cmath>

#include "RCairoTrackerPainter.h"
#include "RLayerSurface.h"
#include "RRegionTrackerPainter.h"
#include "RResources.h"
#include "RUiBuilder.h"

namespace {

// The GDK names of the system cursors the tracker asks for.
const char* CursorName(int id) {
    switch (id) {
        case IDC_SIZENWSE:
            return "nwse-resize";
        case IDC_SIZENESW:
            return "nesw-resize";
        case IDC_SIZEWE:
            return "ew-resize";
        case IDC_SIZENS:
            return "ns-resize";
        case IDC_SIZEALL:
            return "move";
        default:
            return nullptr;
    }
}

// Keypad keys are folded into their main counterparts. 0 stands for a key the overlay has no use
// for, and on_key_press_event drops it.
int VirtualKey(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
            return CCaptureController::VK_RETURN;
        case GDK_KEY_Escape:
            return CCaptureController::VK_ESCAPE;
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left:
            return CCaptureController::VK_LEFT;
        case GDK_KEY_Up:
        case GDK_KEY_KP_Up:
            return CCaptureController::VK_UP;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right:
            return CCaptureController::VK_RIGHT;
        case GDK_KEY_Down:
        case GDK_KEY_KP_Down:
            return CCaptureController::VK_DOWN;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete:
            return CCaptureController::VK_DELETE;
        default:
            return 0;
    }
}

// The panel's slide-in: from (10, -h) down to y = 10 in steps of 7 pixels.
constexpr int kPanelX = 10;
constexpr int kPanelStep = 7;
constexpr int kPanelTop = 10;

}  // namespace

// On Wayland a popup cannot cover the screen: there the overlay is a layer surface where the
// compositor offers the layer shell, and a full-screen toplevel otherwise.
CCaptureDlg::CCaptureDlg()
    : Gtk::Window(RLayerSurface::IsWayland() && !RLayerSurface::IsSupported() ? Gtk::WINDOW_TOPLEVEL
                                                                              : Gtk::WINDOW_POPUP),
      snapshot(0, 0, -1, -1) {
    // Done before the window is realized; the answer decides in OnInitDialog whether fullscreen()
    // is needed.
    layered = RLayerSurface::MakeOverlay(*this);
    set_title("CCaptureDlg");
    // GTK then paints no background of its own over the picture.
    set_app_paintable(true);
    set_decorated(false);
    set_resizable(false);
    add_events(Gdk::POINTER_MOTION_MASK | Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK |
               Gdk::KEY_PRESS_MASK | Gdk::STRUCTURE_MASK);
    positionBox.set_size_request(RUiBuilder::DialogUnits(positionBoxWidthDu),
                                 RUiBuilder::DialogUnits(positionBoxHeightDu));
    // The position box lives in a small window of its own above the overlay, so that moving it
    // never lays out or repaints the full-screen window: only the area it uncovers is exposed.
    positionWindow.set_title("IDC_POSITION");
    positionWindow.set_app_paintable(true);
    positionWindow.set_decorated(false);
    positionWindow.set_resizable(false);
    // Tied to the overlay so that the box is kept above it.
    positionWindow.set_transient_for(*this);
    positionWindow.set_default_size(RUiBuilder::DialogUnits(positionBoxWidthDu),
                                    RUiBuilder::DialogUnits(positionBoxHeightDu));
    positionWindow.move(RUiBuilder::DialogUnits(87), RUiBuilder::DialogUnits(14));
    positionWindow.add(positionBox);
    positionBox.show();
    positionWindow.signal_draw().connect(
        [this](const Cairo::RefPtr<Cairo::Context>& cr) {
            // No background of its own: the frozen picture under the box shows through.
            int x = 0, y = 0;
            positionWindow.get_position(x, y);
            cairo_save(cr->cobj());
            // Shifts the picture back by the window's own position: with the box at (300, 200),
            // the part of the screen at (300, 200) lands in its top left corner.
            cairo_translate(cr->cobj(), -x, -y);
            PaintSnapshot(cr->cobj());
            cairo_restore(cr->cobj());
            // This handler runs before the default one, and false lets that go on to draw the text
            // over the picture.
            return false;
        },
        false);
    // Keys pressed while the panel has the focus take the same way as the overlay's own.
    panel.SetKeyForward([this](int vk) { PreTranslateKey(vk); });
}

CCaptureDlg::~CCaptureDlg() {
    StopInput();
    if (loop) g_main_loop_unref(loop);
}

// The timer callbacks hold this object's address, so they must be gone before it is. Called both
// at the end of DoModal and from the destructor; a second call finds nothing left to stop.
void CCaptureDlg::StopInput() {
    panelTimer.disconnect();
    finishTimer.disconnect();
    grabRetry.disconnect();
    Ungrab();
}

bool CCaptureDlg::HasWindow() const { return get_realized() && running; }

void CCaptureDlg::OnInitDialog() {
    ArmTimer(panelTimer, CCaptureController::TIMER_SHOW_PANEL, 500);
    Display* display = RScreenSnapshot::DefaultDisplay();
    if (display) {
        RScreenSnapshot::ScreenSize(display, &screenWidth, &screenHeight);
    } else {
        // The screenshot service's picture covers the desktop in device pixels.
        screenWidth = snapshot.Width();
        screenHeight = snapshot.Height();
    }
    GdkWindow* root = gdk_get_default_root_window();
    // Never below 1, because it is used as a divisor.
    scale = root ? std::max(1, gdk_window_get_scale_factor(root)) : 1;
    if (!display) {
        GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
        scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
    }
    // GTK places windows in its own units: device pixels divided by the scale.
    set_default_size((screenWidth + scale - 1) / scale, (screenHeight + scale - 1) / scale);
    // A window that is not resizable takes its size from the request, so the default size alone
    // would not do. Rounded up to cover the last pixels: 1367 at scale 2 gives 684 units, where
    // 683 would leave one column bare.
    set_size_request((screenWidth + scale - 1) / scale, (screenHeight + scale - 1) / scale);
    move(0, 0);
    if (!display && !layered) fullscreen();
    // The window has to exist before the controller is attached to it.
    realize();
    // Set before the controller starts, since EndDialog and HasWindow treat the overlay as absent
    // without it.
    running = true;
    controller.Attach(this, this);
    show();
    present();
    controller.Start();
    positionWindow.hide();
    UpdateCursor();
}

int CCaptureDlg::DoModal() {
    // A nested call while the overlay is up is turned away as a cancel.
    if (running) return IDCANCEL;
    // Without a screen there is nothing to cover (and no way to leave a window of no size).
    if (!RScreenSnapshot::DefaultDisplay() && !snapshot.GetDC()) return IDCANCEL;
    // Reset on each run, so an earlier IDOK cannot be returned again.
    result = IDCANCEL;
    // Set before the window is shown, so that the first draw of this run finds it.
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
    // Sends the hiding out now, since the caller may not return to a main loop soon.
    gdk_display_flush(gdk_display_get_default());
    return result;
}

// Only asks the loop to stop; the windows are taken down in DoModal, so the handler that called
// this can finish with them still in place. resultRect changes on IDOK alone.
void CCaptureDlg::EndDialog(int r, const RRect& rect) {
    if (!running) return;
    result = r;
    if (r == IDOK) resultRect = rect;
    if (loop) g_main_loop_quit(loop);
}

void CCaptureDlg::OnCancel() { EndDialog(IDCANCEL, resultRect); }

bool CCaptureDlg::TryGrab() {
    if (grabbed) return true;
    // On Wayland no program grabs the seat: the overlay has the keyboard as the focused (or
    // exclusive layer) surface and the pointer while it is over it, and it covers the output.
    if (RLayerSurface::IsWayland()) return true;
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w) return false;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // With owner events off, pointer events over the panel or the position box are reported to the
    // overlay too.
    const GdkGrabStatus status = gdk_seat_grab(seat, w->gobj(), GDK_SEAT_CAPABILITY_ALL, FALSE,
                                               nullptr, nullptr, nullptr, nullptr);
    // Recorded only on success, so that Ungrab never releases a grab that was not obtained.
    grabbed = status == GDK_GRAB_SUCCESS;
    return grabbed;
}

void CCaptureDlg::Ungrab() {
    if (!grabbed) return;
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    grabbed = false;
}

bool CCaptureDlg::on_map_event(GdkEventAny* event) {
    const bool handled = Gtk::Window::on_map_event(event);
    // Right after mapping the server may still answer "not viewable"; retry for a while.
    if (!TryGrab()) {
        grabRetry.disconnect();
        // Repeats every 10 ms until the grab succeeds or the dialog ends.
        grabRetry = Glib::signal_timeout().connect([this] { return running && !TryGrab(); }, 10);
    }
    return handled;
}

// Rounds down instead of towards zero: at scale 2, 10.5 becomes 21 and -0.25 becomes -1, not 0.
RPoint CCaptureDlg::DevicePoint(double x, double y) const {
    return RPoint{static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale))};
}

// Rounds every rectangle outwards, so no device pixel of the region is left out. At scale 2, x 3
// with width 4 (pixels 3 to 6) becomes units 1 to 4, which cover pixels 2 to 7. The caller
// destroys the result.
cairo_region_t* CCaptureDlg::LogicalRegion(const cairo_region_t* device) const {
    cairo_region_t* out = cairo_region_create();
    const int n = cairo_region_num_rectangles(device);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(device, i, &r);
        // Integer division rounds towards zero, so a negative remainder needs one more step down:
        // -3 / 2 is -1, corrected to -2.
        const int x0 = r.x / scale - (r.x % scale < 0 ? 1 : 0);
        const int y0 = r.y / scale - (r.y % scale < 0 ? 1 : 0);
        const int x1 = (r.x + r.width + scale - 1) / scale;
        const int y1 = (r.y + r.height + scale - 1) / scale;
        const cairo_rectangle_int_t l{x0, y0, x1 - x0, y1 - y0};
        cairo_region_union_rectangle(out, &l);
    }
    return out;
}

void CCaptureDlg::PaintSnapshot(cairo_t* cr) {
    cairo_surface_t* s = snapshot.GetDC();
    if (!s) return;
    cairo_save(cr);
    // Undoes the scaling of GTK's context, so one snapshot pixel falls on one device pixel.
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool CCaptureDlg::on_draw(const Cairo::RefPtr<Cairo::Context>& context) {
    cairo_t* cr = context->cobj();
    // The order matters: the picture covers everything, the tracker goes on top of it, and the
    // base class then draws any children.
    PaintSnapshot(cr);
    if (controller.Tracker().IsShown()) {
        cairo_save(cr);
        cairo_scale(cr, 1.0 / scale, 1.0 / scale);
        RCairoTrackerPainter painter(cr);
        controller.Tracker().Draw(painter);
        cairo_restore(cr);
    }
    const bool handled = Gtk::Window::on_draw(context);
    if (framePending) {
        // Cleared at the first draw, so the callback is scheduled once per DoModal.
        framePending = false;
        if (firstFrame) {
            // Reported once the frame has been handed to the server.
            Glib::signal_idle().connect_once([this] {
                // Waits until the server has processed the frame. The callback is tested again
                // below because it may have been taken away before the idle call ran.
                gdk_display_sync(gdk_display_get_default());
                if (firstFrame) firstFrame();
            });
        }
    }
    return handled;
}

void CCaptureDlg::DrawTracker(RTracker& tracker) {
    // The tracker is drawn twice. The first pass only collects the area it would touch, and the
    // second paints for real in a frame opened on that area, so a drag step need not redraw the
    // whole screen. The tracker must not change between the two.
    RRegionTrackerPainter region;
    tracker.Draw(region);
    // Not on the screen yet: the tracker appears with the first full paint.
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w || !get_mapped() || cairo_region_is_empty(region.Region())) return;
    cairo_region_t* logical = LogicalRegion(region.Region());
    GdkDrawingContext* dc = gdk_window_begin_draw_frame(w->gobj(), logical);
    cairo_t* cr = gdk_drawing_context_get_cairo_context(dc);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    RCairoTrackerPainter painter(cr);
    tracker.Draw(painter);
    gdk_window_end_draw_frame(w->gobj(), dc);
    cairo_region_destroy(logical);
}

// Puts the frozen picture back over an area given in device pixels. False means there was no
// mapped window to paint on; an area wholly off the screen needs no work and still gives true.
bool CCaptureDlg::RestoreArea(const RRect& area) {
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w || !get_mapped()) return false;
    const cairo_rectangle_int_t screen{0, 0, screenWidth, screenHeight};
    const cairo_rectangle_int_t r{area.left, area.top, area.Width(), area.Height()};
    cairo_region_t* device = cairo_region_create_rectangle(&r);
    // Cuts off what lies outside the screen: x from -10 to 50 becomes 0 to 50.
    cairo_region_intersect_rectangle(device, &screen);
    if (!cairo_region_is_empty(device)) {
        cairo_region_t* region = LogicalRegion(device);
        GdkDrawingContext* dc = gdk_window_begin_draw_frame(w->gobj(), region);
        cairo_t* cr = gdk_drawing_context_get_cairo_context(dc);
        // PaintSnapshot paints the full picture, and this clip holds it to the area being
        // restored.
        gdk_cairo_region(cr, region);
        cairo_clip(cr);
        PaintSnapshot(cr);
        gdk_window_end_draw_frame(w->gobj(), dc);
        cairo_region_destroy(region);
    }
    cairo_region_destroy(device);
    return true;
}

void CCaptureDlg::OnTimer(int id) {
    if (id == CCaptureController::TIMER_SHOW_PANEL) {
        panelTimer.disconnect();
        ShowPanel();
    }
    controller.OnTimer(id);
}

void CCaptureDlg::ShowPanel() {
    if (panel.HasWindow() || !running) return;
    // The panel gets the screen width in GTK units, rounded up as for the overlay, and the scale.
    // If it cannot be made, the capture goes on without it.
    if (!panel.Create(*this, (screenWidth + scale - 1) / scale, scale)) return;
    panel.Dock(1);
    const int w = panel.PictureWidth();
    const int h = panel.PictureHeight();
    panel.move(kPanelX, -h);
    panel.resize(w, h);
    panel.show();
    GdkDisplay* display = gdk_display_get_default();
    // Blocks the main loop while it slides. With h = 60 it makes 11 moves and ends exactly at 10;
    // with h = 100 the last position is 5, as the next would be 12.
    for (int y = -h; y <= kPanelTop; y += kPanelStep) {
        panel.move(kPanelX, y);
        // No main loop runs between the moves, so each must be sent by hand or they would pile up
        // unseen.
        gdk_display_flush(display);
        g_usleep(1000);
    }
}

void CCaptureDlg::SetHintMode(int mode) { panel.SetHintMode(mode); }

void CCaptureDlg::PanelUpdateAt(const RPoint& p) { panel.UpdateAt(p); }

void CCaptureDlg::SetPositionText(const std::string& text) { positionBox.SetWindowText(text); }

void CCaptureDlg::PlacePositionBox(int x, int y) {
    // Brought to device pixels, to be compared with the pointer and the screen size.
    const int w = RUiBuilder::DialogUnits(positionBoxWidthDu) * scale;
    const int h = RUiBuilder::DialogUnits(positionBoxHeightDu) * scale;
    int bx = x + 3;
    // The box sits 3 pixels right of the pointer and above it, and changes sides where it would
    // not fit. With a width of 200 on a 1920 screen, x = 1800 would reach 2003, so it goes to
    // 1597. With a height of 40, y = 30 would give -13, so it goes below, to 33.
    if (x + 3 + w >= screenWidth) bx = x - w - 3;
    int by = y - h - 3;
    if (by <= 0) by = y + 3;
    positionWindow.move(bx / scale, by / scale);
    // The box shows the piece of the picture beneath it, which is a different piece after each
    // move.
    positionWindow.queue_draw();
}

void CCaptureDlg::ShowPositionBox(bool show) {
    if (show) {
        positionWindow.show();
    } else {
        positionWindow.hide();
    }
}

// The overlay holds the whole seat for its lifetime, so every pointer event already comes here.
void CCaptureDlg::CapturePointer() {}
void CCaptureDlg::ReleasePointer() {}

void CCaptureDlg::ArmTimer(sigc::connection& timer, int id, int ms) {
    // Arming again restarts the wait instead of adding a second timer, and returning false below
    // makes it fire once.
    timer.disconnect();
    timer = Glib::signal_timeout().connect(
        [this, id] {
            OnTimer(id);
            return false;
        },
        ms);
}

void CCaptureDlg::ArmFinishTimer() { ArmTimer(finishTimer, CCaptureController::TIMER_FINISH, 150); }

void CCaptureDlg::KillFinishTimer() { finishTimer.disconnect(); }

// Asks the device for its position on the screen, the same coordinates as x_root in the events, so
// the two can be compared. Without a pointer device the answer is (0, 0).
RPoint CCaptureDlg::GetCursorPos() const {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    double x = 0, y = 0;
    if (pointer) gdk_device_get_position_double(pointer, nullptr, &x, &y);
    return DevicePoint(x, y);
}

void CCaptureDlg::UpdateCursor() {
    Glib::RefPtr<Gdk::Window> w = get_window();
    if (!w) return;
    int id = controller.OnSetCursor();
    if (id == 0) id = IDC_CAPTURE_CURSOR;
    // Called after every pointer event, so an unchanged cursor is not set again.
    if (id == currentCursor) return;
    auto it = cursors.find(id);
    if (it == cursors.end()) {
        Glib::RefPtr<Gdk::Cursor> cursor;
        Glib::RefPtr<Gdk::Display> display = Gdk::Display::get_default();
        if (id == IDC_CAPTURE_CURSOR) {
            GError* error = nullptr;
            GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(
                RResources::Path("cursors/capture.png").c_str(), &error);
            if (pixbuf) {
                cursor = Glib::wrap(gdk_cursor_new_from_pixbuf(display->gobj(), pixbuf, 0, 0));
                g_object_unref(pixbuf);
            }
            if (error) g_error_free(error);
        } else if (const char* name = CursorName(id)) {
            cursor = Glib::wrap(gdk_cursor_new_from_name(display->gobj(), name));
        }
        // Stored even when loading failed, so an empty entry keeps the load from being tried on
        // each move.
        it = cursors.emplace(id, cursor).first;
    }
    w->set_cursor(it->second);
    currentCursor = id;
}

bool CCaptureDlg::on_button_press_event(GdkEventButton* event) {
    const RPoint p = DevicePoint(event->x_root, event->y_root);
    if (event->button == 1) {
        if (event->type == GDK_BUTTON_PRESS) {
            controller.OnLButtonDown(p);
        } else if (event->type == GDK_2BUTTON_PRESS) {
            controller.OnLButtonDblClk(p);
        }
    }
    // The press may have started a drag or changed the selection, and with it the cursor that
    // fits.
    UpdateCursor();
    return true;
}

bool CCaptureDlg::on_button_release_event(GdkEventButton* event) {
    const RPoint p = DevicePoint(event->x_root, event->y_root);
    if (event->button == 1) {
        controller.OnLButtonUp(p);
    } else if (event->button == 3) {
        controller.OnRButtonUp(p);
    }
    UpdateCursor();
    return true;
}

bool CCaptureDlg::on_motion_notify_event(GdkEventMotion* event) {
    const RPoint p = DevicePoint(event->x_root, event->y_root);
    panel.UpdateAt(p);
    controller.OnMouseMove(p);
    UpdateCursor();
    return true;
}

void CCaptureDlg::PreTranslateKey(int vk) {
    // The panel forwards keys here too, and they may come when the dialog is already over.
    if (!running) return;
    // The controller has the first say; Escape or Enter closes the overlay only when it declines
    // the key.
    if (controller.OnKeyDown(vk)) {
        UpdateCursor();
        return;
    }
    // The dialog's own keys: Escape cancels and Enter confirms, and both end with IDCANCEL here.
    if (vk == CCaptureController::VK_ESCAPE || vk == CCaptureController::VK_RETURN) OnCancel();
}

bool CCaptureDlg::on_key_press_event(GdkEventKey* event) {
    const int vk = VirtualKey(event->keyval);
    if (vk) PreTranslateKey(vk);
    // Every key counts as handled and the base class is not called, so GTK's own key handling
    // stays out of it.
    return true;
}
