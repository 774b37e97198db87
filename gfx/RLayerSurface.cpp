/*
 * Turns GTK windows into layer-shell surfaces: one kind fills its output and takes the keyboard,
 * the other sits in the bottom-right corner without it. Both entry points first check for a
 * Wayland session whose compositor offers the protocol, then share one helper for layer, zone,
 * keyboard mode and anchors. They have to run before the window is realized, when gtk-layer-shell
 * gives the surface its role.
 */
#include "RLayerSurface.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtkmm/window.h>

namespace {

// Makes w a surface of the overlay layer, above every panel and not pushed aside by any, with
// the given edges anchored and the given keyboard mode.
void MakeOverlayLayer(GtkWindow* w, const char* nameSpace, bool left, bool top, bool right,
                      bool bottom, GtkLayerShellKeyboardMode keyboard) {
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, nameSpace);
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    // -1 makes the compositor ignore the space that panels reserve, so anchors and margins count
    // from the output's real edges; 0 would move the surface clear of the panels.
    gtk_layer_set_exclusive_zone(w, -1);
    gtk_layer_set_keyboard_mode(w, keyboard);
    gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_LEFT, left);
    gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_TOP, top);
    gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_RIGHT, right);
    gtk_layer_set_anchor(w, GTK_LAYER_SHELL_EDGE_BOTTOM, bottom);
}

}  // namespace

bool RLayerSurface::IsWayland() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_WAYLAND_DISPLAY(display);
}

bool RLayerSurface::IsSupported() { return IsWayland() && gtk_layer_is_supported(); }

bool RLayerSurface::MakeOverlay(Gtk::Window& window) {
    if (!IsSupported()) return false;
    MakeOverlayLayer(window.gobj(), "ksclient-capture", true, true, true, true,
                     GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    return true;
}

bool RLayerSurface::MakeCorner(Gtk::Window& window, int right, int bottom) {
    if (!IsSupported()) return false;
    GtkWindow* w = window.gobj();
    MakeOverlayLayer(w, "ksclient-tip", false, false, true, true,
                     GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    // A margin has effect on an anchored edge, so these two go with the right and bottom anchors
    // set above.
    gtk_layer_set_margin(w, GTK_LAYER_SHELL_EDGE_RIGHT, right);
    gtk_layer_set_margin(w, GTK_LAYER_SHELL_EDGE_BOTTOM, bottom);
    return true;
}
