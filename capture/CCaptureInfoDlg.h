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

class CCaptureInfoDlg : public Gtk::Window, public RStatic::IParent {
public:
    CCaptureInfoDlg();
    ~CCaptureInfoDlg() override;

    // Creates the panel's window above parent (not shown yet): labels, texts, the two places.
    // screenWidth is the screen's width in GTK's units, deviceScale the device pixels per unit.
    // Returns false when the background picture is missing.
    bool Create(Gtk::Window& parent, int screenWidth, int deviceScale = 1);
    // True between Create and Destroy.
    bool HasWindow() const { return created; }
    // Hides the window for good; the object keeps its state.
    void Destroy();

    // Sets the hint lines for mode (1, 2, 3; anything else blanks them).
    void SetHintMode(int mode);
    int HintMode() const { return rules.mode; }
    // 1: to the top-left place; 2: to the top-right place; -1: away from the pointer; else nothing.
    void Dock(int where);
    // Follows the screen point (device pixels): keeps out of its way and shows the colour the
    // screen has there.
    void UpdateAt(const RPoint& point);
    // Shows color in the readout when it differs from the last colour shown.
    void SetColor(RColorRef color);

    // Escape and Enter pressed on the panel are posted to this function (a virtual key code),
    // later, from the main loop.
    void SetKeyForward(std::function<void(int vk)> forward) { keyForward = std::move(forward); }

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

    RStatic hint3, hint2, hint1;
    RStatic rgbValue;
    RStatic rgbLabel;
    CCaptureInfoRules rules;
    bool backgroundPending = true;
    cairo_surface_t* background = nullptr;
    Gtk::Fixed fixed;
    bool created = false;
    int scale = 1;
    std::function<void(int)> keyForward;
};
