#include "RClipboard.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

namespace RClipboard {

bool SetImage(cairo_surface_t* picture) {
    if (!picture || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    if (width <= 0 || height <= 0) return false;
    // An RGB24 surface gives a pixbuf without alpha: the exact colours, nothing else.
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(picture, 0, 0, width, height);
    if (!pixbuf) return false;
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_image(clipboard, pixbuf);
    g_object_unref(pixbuf);
    // Every offered format may be stored by a clipboard manager.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    return true;
}

void StoreAtExit() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    gtk_clipboard_store(gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD));
}

}  // namespace RClipboard
