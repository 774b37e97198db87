/*
 * Shows hint lines and the colour under the pointer in a small popup panel, reading the colour
 * from a frozen picture of the desktop and not from the live screen. Create must succeed first:
 * until then Dock and UpdateAt do nothing. UpdateAt then follows the pointer, moving the panel
 * between the places that CCaptureInfoRules works out for the current monitor. Window positions
 * are in GTK's logical units, while the frozen picture is addressed in device pixels, so scale
 * converts between them.
 */
#include "CCaptureInfoPanel.h"

#include <gdk/gdk.h>
#include <glibmm/main.h>

#include <algorithm>

#include "RMemDC.h"
#include "RStrings.h"
#include "RUiBuilder.h"

namespace {

// The labels' places in the panel, in dialog units: x, y, width, height.
struct LabelPlace {
    int x, y, w, h;
};
// Label and value share one line: the label ends at 6 + 58 = 64, where the value begins.
constexpr LabelPlace kRgbLabel{6, 19, 58, 8};
constexpr LabelPlace kRgbValue{64, 19, 64, 8};
constexpr LabelPlace kHint1{8, 33, 164, 8};
constexpr LabelPlace kHint2{7, 46, 165, 8};
constexpr LabelPlace kHint3{7, 59, 165, 8};

// The panel's fill under its picture: RGB(242, 242, 242).
constexpr double kFill = 242 / 255.0;

}  // namespace

CCaptureInfoPanel::CCaptureInfoPanel() : Gtk::Window(Gtk::WINDOW_POPUP) {
    set_title("CCaptureInfoPanel");
    // Keeps GTK from painting the theme's background, since on_draw fills the whole panel.
    set_app_paintable(true);
    set_resizable(false);
    set_decorated(false);
    add_events(Gdk::POINTER_MOTION_MASK | Gdk::KEY_PRESS_MASK);
}

CCaptureInfoPanel::~CCaptureInfoPanel() {
    // Only the background is owned here. The frozen surface belongs to the caller and must stay
    // alive while the panel reads pixels from it.
    if (background) cairo_surface_destroy(background);
}

void CCaptureInfoPanel::LoadBackground() {
    if (!backgroundPending) return;
    // Cleared before the attempt, so a picture that fails to load is not tried again at each draw.
    backgroundPending = false;
    background = RStatic::LoadPicture("bitmaps/panel_background.png");
}

int CCaptureInfoPanel::PictureWidth() const {
    return background ? cairo_image_surface_get_width(background) : 0;
}

int CCaptureInfoPanel::PictureHeight() const {
    return background ? cairo_image_surface_get_height(background) : 0;
}

bool CCaptureInfoPanel::Create(Gtk::Window& parent, cairo_surface_t* frozenDesktop,
                               int deviceScale) {
    if (created) return true;
    // UpdateAt divides by scale, so zero or a negative value becomes 1.
    scale = deviceScale > 0 ? deviceScale : 1;
    frozen = frozenDesktop;
    LoadBackground();
    if (!background) return false;
    set_transient_for(parent);
    set_attached_to(parent);
    const int w = PictureWidth();
    const int h = PictureHeight();
    set_default_size(w, h);
    set_size_request(w, h);

    struct Binding {
        RStatic* label;
        LabelPlace place;
    } bindings[] = {{&rgbLabel, kRgbLabel},
                    {&rgbValue, kRgbValue},
                    {&hint1, kHint1},
                    {&hint2, kHint2},
                    {&hint3, kHint3}};
    // A label is at least one line of its font high, so that no comma's or bracket's tail is
    // cut off below the template's height.
    int lineWidth = 0, lineHeight = 0;
    RStatic::MeasureLines("(,)", &lineWidth, &lineHeight);
    for (const Binding& b : bindings) {
        b.label->SetParentBackground(this);
        b.label->set_size_request(RUiBuilder::DialogUnits(b.place.w),
                                  std::max(RUiBuilder::DialogUnits(b.place.h), lineHeight));
        fixed.put(*b.label, RUiBuilder::DialogUnits(b.place.x), RUiBuilder::DialogUnits(b.place.y));
    }
    add(fixed);
    fixed.show_all();

    SetHintMode(rules.mode);
    rgbLabel.SetText(RStrings::Get(IDS_RGB_LABEL));
    // The readout starts with the pixel under the pointer.
    const RPoint pointer = PointerPosition();
    uint32_t rgb = 0;
    // The pointer is in logical units and the picture in device pixels: at scale 2, (100, 50)
    // reads pixel (200, 100). If there is no such pixel, rgb stays 0 and the readout starts as
    // black.
    FrozenPixel(RPoint{pointer.x * scale, pointer.y * scale}, &rgb);
    // Set directly and not through SetColor, which would leave the label empty if this colour
    // equalled the one the rules already hold.
    rgbValue.SetText(CCaptureInfoRules::FormatColor(rgb));
    rules.SetColor(rgb);
    PlaceOnMonitorAt(pointer);
    realize();
    created = true;
    return true;
}

void CCaptureInfoPanel::PlaceOnMonitorAt(const RPoint& logical) {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor =
        display ? gdk_display_get_monitor_at_point(display, logical.x, logical.y) : nullptr;
    GdkRectangle g{0, 0, 0, 0};
    if (monitor) gdk_monitor_get_geometry(monitor, &g);
    // Needs the picture's size, so the background must be loaded by now. Width becomes a right
    // edge: a monitor at x = 1920 that is 1280 wide spans 1920 to 3200.
    rules.SetPlaces(PictureWidth(), PictureHeight(),
                    RRect{g.x, g.y, g.x + g.width, g.y + g.height});
}

// Takes p in device pixels. On false, *rgb is left untouched, so callers set it beforehand or
// ignore it.
bool CCaptureInfoPanel::FrozenPixel(const RPoint& p, uint32_t* rgb) const {
    if (!frozen || cairo_surface_get_type(frozen) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const int w = cairo_image_surface_get_width(frozen);
    const int h = cairo_image_surface_get_height(frozen);
    const unsigned char* data = cairo_image_surface_get_data(frozen);
    if (!data || p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return false;
    // The stride counts bytes and may include padding, so the row is found before the cast to
    // 32-bit pixels. The surface must have 32 bits per pixel; the mask drops the top byte, so
    // 0xFF336699 gives 0x336699.
    const auto* row = reinterpret_cast<const uint32_t*>(
        data + static_cast<size_t>(p.y) * cairo_image_surface_get_stride(frozen));
    *rgb = row[p.x] & 0xFFFFFF;
    return true;
}

void CCaptureInfoPanel::Destroy() {
    if (!created) return;
    hide();
    created = false;
}

void CCaptureInfoPanel::SetHintMode(int mode) {
    // Stored even before Create, which applies the stored mode once the labels are in place.
    rules.mode = mode;
    const auto texts = CCaptureInfoRules::HintTexts(mode);
    hint1.SetText(texts[0]);
    hint2.SetText(texts[1]);
    hint3.SetText(texts[2]);
}

RPoint CCaptureInfoPanel::PointerPosition() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return RPoint{x, y};
}

void CCaptureInfoPanel::Dock(int where) {
    if (!created) return;
    // The pointer is looked up just for -1, the one request that depends on it.
    const RPoint pointer = where == -1 ? PointerPosition() : RPoint{};
    const CCaptureInfoRules::Place place = rules.DockTarget(where, pointer);
    if (place == CCaptureInfoRules::PLACE_NONE) return;
    const RRect& r = rules.PlaceRect(place);
    move(r.left, r.top);
    resize(r.Width(), r.Height());
    queue_draw();
}

void CCaptureInfoPanel::UpdateAt(const RPoint& point) {
    if (!created) return;
    const RPoint logical{point.x / scale, point.y / scale};
    if (!rules.Monitor().PtIn(logical.x, logical.y)) {
        // Another monitor: the panel goes to its place there.
        const RRect before = rules.Monitor();
        PlaceOnMonitorAt(logical);
        // A point outside the monitors can resolve to the one the panel is already on. Comparing
        // the rectangles keeps the panel from jumping then.
        if (rules.Monitor() != before) Dock(1);
    }
    int x = 0, y = 0;
    get_position(x, y);
    const RRect window{x, y, x + PictureWidth(), y + PictureHeight()};
    if (window.PtIn(logical.x, logical.y)) Dock(-1);
    if (!rgbValue.get_realized()) return;
    uint32_t rgb = 0;
    // Uses the unscaled point, as the picture is in device pixels. Outside the picture the last
    // colour stays.
    if (FrozenPixel(point, &rgb)) SetColor(rgb);
}

void CCaptureInfoPanel::SetColor(uint32_t rgb) {
    if (rules.SetColor(rgb)) rgbValue.SetText(CCaptureInfoRules::FormatColor(rgb));
}

void CCaptureInfoPanel::RestoreArea(cairo_t* cr, const cairo_rectangle_int_t& rect) {
    if (!background) return;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, background, 0, 0);
    // SOURCE replaces what is there, transparency included, so that old label text does not show
    // through. The clip limits this to rect, and the picture keeps its origin at the panel's
    // corner.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

bool CCaptureInfoPanel::on_draw(const Cairo::RefPtr<Cairo::Context>& context) {
    {
        // The inner block ends the life of mem before the base class draws the labels on the same
        // context.
        RMemDC mem(context->cobj());
        cairo_t* cr = mem.get();
        cairo_set_source_rgb(cr, kFill, kFill, kFill);
        cairo_rectangle(cr, 0, 0, get_allocated_width(), get_allocated_height());
        cairo_fill(cr);
        LoadBackground();
        if (background) {
            cairo_set_source_surface(cr, background, 0, 0);
            cairo_paint(cr);
        }
    }
    // The labels paint themselves over the picture.
    return Gtk::Window::on_draw(context);
}

bool CCaptureInfoPanel::on_configure_event(GdkEventConfigure* event) {
    const bool result = Gtk::Window::on_configure_event(event);
    LoadBackground();
    const int w = PictureWidth();
    const int h = PictureHeight();
    // Without a picture both sizes are 0 and nothing is forced. A matching size asks for no
    // resize, which ends the exchange of configure events.
    if (w > 0 && h > 0 && (event->width != w || event->height != h)) {
        // Any other size is undone.
        resize(w, h);
        if (get_window()) get_window()->resize(w, h);
    }
    return result;
}

bool CCaptureInfoPanel::on_motion_notify_event(GdkEventMotion* event) {
    // Motion reported here means that the pointer is over the panel, so it moves away at once.
    Dock(-1);
    return Gtk::Window::on_motion_notify_event(event);
}

bool CCaptureInfoPanel::on_key_press_event(GdkEventKey* event) {
    const unsigned keyval = event->keyval;
    if (keyval != GDK_KEY_Escape && keyval != GDK_KEY_Return && keyval != GDK_KEY_KP_Enter)
        return Gtk::Window::on_key_press_event(event);
    if (keyForward) {
        auto forward = keyForward;
        // The function runs from the main loop after this handler has returned. It is captured as
        // a copy, so the call does not depend on the panel still existing.
        Glib::signal_idle().connect_once([forward, keyval] { forward(keyval); });
    }
    // These keys count as handled even when no forward function is set.
    return true;
}
