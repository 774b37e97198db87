#include "RLayerSurface.h"

#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtkmm/window.h>

namespace {

void Anchor(GtkWindow* w, bool left, bool top, bool right, bool bottom) {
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
    GtkWindow* w = window.gobj();
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, "ksclient-capture");
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    Anchor(w, true, true, true, true);
    gtk_layer_set_exclusive_zone(w, -1);
    gtk_layer_set_keyboard_mode(w, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    return true;
}

bool RLayerSurface::MakeCorner(Gtk::Window& window, int right, int bottom) {
    if (!IsSupported()) return false;
    GtkWindow* w = window.gobj();
    gtk_layer_init_for_window(w);
    gtk_layer_set_namespace(w, "ksclient-tip");
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    Anchor(w, false, false, true, true);
    gtk_layer_set_margin(w, GTK_LAYER_SHELL_EDGE_RIGHT, right);
    gtk_layer_set_margin(w, GTK_LAYER_SHELL_EDGE_BOTTOM, bottom);
    gtk_layer_set_exclusive_zone(w, -1);
    gtk_layer_set_keyboard_mode(w, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    return true;
}
