// The floating panel of the capture overlay: hint lines for the current step, the colour of the
// pixel under the pointer, and two places in the top corners between which it jumps to keep out
// of the pointer's way.
//
// The object lives with the overlay; its window exists from Create until the overlay closes.
// The rules live in CCaptureInfoRules; this class is the window around them.
#pragma once

#include <cairo.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>

#include <functional>

#include "CCaptureInfoRules.h"
#include "RStatic.h"

class CCaptureInfoPanel : public Gtk::Window, public RStatic::IParent {
public:
    CCaptureInfoPanel();
    ~CCaptureInfoPanel() override;

    // Creates the panel's window above parent (not shown yet): labels, texts, and the two places
    // on the monitor under the pointer. frozen is the frozen desktop (device pixels; may be
    // null) from which the colour readout is read, starting with the pixel under the pointer;
    // it must outlive the panel's window. deviceScale is the device pixels per GTK unit.
    // Returns false when the background picture is missing.
    bool Create(Gtk::Window& parent, cairo_surface_t* frozen, int deviceScale = 1);
    // True between Create and Destroy.
    bool HasWindow() const { return created; }
    // Hides the window for good; the object keeps its state.
    void Destroy();

    // Sets the hint lines for mode (1, 2, 3; anything else blanks them).
    void SetHintMode(int mode);
    int HintMode() const { return rules.mode; }
    // 1: to the top-left place; 2: to the top-right place; -1: away from the pointer; else nothing.
    void Dock(int where);
    // Follows the screen point (device pixels): moves to the point's monitor when it changes,
    // keeps out of its way, and shows the colour the frozen desktop has there.
    void UpdateAt(const RPoint& point);
    // Shows rgb (0xRRGGBB) in the readout when it differs from the last colour shown.
    void SetColor(uint32_t rgb);

    // Escape and Enter pressed on the panel are posted to this function (a GDK key value),
    // later, from the main loop.
    void SetKeyForward(std::function<void(unsigned keyval)> forward) {
        keyForward = std::move(forward);
    }

    const CCaptureInfoRules& Rules() const { return rules; }
    // The picture's size.
    int PictureWidth() const;
    int PictureHeight() const;

    // RStatic::IParent: repaints the background picture in rect.
    void RestoreArea(cairo_t* cr, const cairo_rectangle_int_t& rect) override;

protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    bool on_configure_event(GdkEventConfigure* event) override;
    bool on_motion_notify_event(GdkEventMotion* event) override;
    bool on_key_press_event(GdkEventKey* event) override;

private:
    void LoadBackground();
    RPoint PointerPosition() const;
    // Computes the places on the monitor at (or nearest to) the point in GTK's units.
    void PlaceOnMonitorAt(const RPoint& logical);
    // The frozen desktop's pixel at the device point, as 0xRRGGBB; false outside it.
    bool FrozenPixel(const RPoint& device, uint32_t* rgb) const;

    RStatic hint3, hint2, hint1;
    RStatic rgbValue;
    RStatic rgbLabel;
    CCaptureInfoRules rules;
    bool backgroundPending = true;
    cairo_surface_t* background = nullptr;
    Gtk::Fixed fixed;
    bool created = false;
    int scale = 1;
    cairo_surface_t* frozen = nullptr;
    std::function<void(unsigned)> keyForward;
};
