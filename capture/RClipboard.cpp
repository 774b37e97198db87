/*
 * Offers a picture to other programs through the CLIPBOARD selection. SetImage checks the surface,
 * copies its pixels into a heap Offer and registers that with GTK under two callbacks: GetOffer
 * answers a paste request, and ClearOffer frees the Offer once the selection is replaced or
 * cleared.
 */
#include "RClipboard.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <cstring>

namespace {

// The picture the program offers on the clipboard: its own copy of the pixels, turned into a
// pixbuf only when some program asks for it.
struct Offer {
    cairo_surface_t* surface = nullptr;
    // Null until the first paste request, then kept so that later requests reuse it.
    GdkPixbuf* pixbuf = nullptr;
};

void GetOffer(GtkClipboard*, GtkSelectionData* data, guint, gpointer user) {
    auto* offer = static_cast<Offer*>(user);
    if (!offer->pixbuf)
        offer->pixbuf = gdk_pixbuf_get_from_surface(offer->surface, 0, 0,
                                                    cairo_image_surface_get_width(offer->surface),
                                                    cairo_image_surface_get_height(offer->surface));
    // If the conversion failed, no data is set and the next request tries it again.
    if (offer->pixbuf) gtk_selection_data_set_pixbuf(data, offer->pixbuf);
}

// Releases everything an Offer holds; the pixbuf is still null when nobody has pasted.
void ClearOffer(GtkClipboard*, gpointer user) {
    auto* offer = static_cast<Offer*>(user);
    if (offer->pixbuf) g_object_unref(offer->pixbuf);
    cairo_surface_destroy(offer->surface);
    delete offer;
}

// A copy of picture's pixels as an RGB24 surface (alpha dropped), or null.
cairo_surface_t* CopyPixels(cairo_surface_t* picture) {
    // Both accepted formats use four bytes per pixel, which the row copy below relies on.
    const cairo_format_t format = cairo_image_surface_get_format(picture);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return nullptr;
    const int width = cairo_image_surface_get_width(picture);
    const int height = cairo_image_surface_get_height(picture);
    if (width <= 0 || height <= 0) return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(picture);
    const unsigned char* from = cairo_image_surface_get_data(picture);
    unsigned char* to = cairo_image_surface_get_data(copy);
    const int fromStride = cairo_image_surface_get_stride(picture);
    const int toStride = cairo_image_surface_get_stride(copy);
    // Rows are copied one at a time because the strides may differ; a width of 3 copies 12 bytes
    // per row. ARGB32 colours are premultiplied, so half-transparent white arrives as mid grey.
    for (int y = 0; y < height; ++y)
        std::memcpy(to + static_cast<size_t>(y) * toStride,
                    from + static_cast<size_t>(y) * fromStride, static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(copy);
    return copy;
}

}  // namespace

namespace RClipboard {

bool SetImage(cairo_surface_t* picture) {
    if (!picture || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return false;
    cairo_surface_t* copy = CopyPixels(picture);
    if (!copy) return false;
    auto* offer = new Offer;
    offer->surface = copy;

    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_image_targets(list, 0, TRUE);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
    const gboolean owned = gtk_clipboard_set_with_data(
        clipboard, targets, static_cast<guint>(count), &GetOffer, &ClearOffer, offer);
    gtk_target_table_free(targets, count);
    // GTK ignores both callbacks when the call fails, so the Offer is freed here; after success it
    // belongs to the clipboard and must not be freed by hand.
    if (!owned) {
        ClearOffer(clipboard, offer);
        return false;
    }
    // Every offered format may be stored by a clipboard manager when the program ends.
    gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    return true;
}

}  // namespace RClipboard
