#include "CAboutDlg.h"

#include <gtkmm/button.h>
#include <gtkmm/image.h>

#include <string>

#include "RResources.h"
#include "RUiDialog.h"

namespace {

// Shows the 32-pixel application icon in image from the picture drawn for the screen's scale
// (64 pixels at twice the size), so that it stays sharp on a doubled screen.
void UseSharpIcon(Gtk::Image& image) {
    const int scale = image.get_scale_factor();
    if (scale != 2) return;
    GError* error = nullptr;
    const Glib::RefPtr<Gdk::Pixbuf> pixbuf = Glib::wrap(
        gdk_pixbuf_new_from_resource(RResources::Path("icons/main-64.png").c_str(), &error));
    if (error) g_error_free(error);
    if (!pixbuf) return;
    const Cairo::RefPtr<Cairo::Surface> surface(new Cairo::Surface(
        gdk_cairo_surface_create_from_pixbuf(pixbuf->gobj(), scale, nullptr), true));
    gtk_image_set_from_surface(image.gobj(), surface->cobj());
}

}  // namespace

CAboutDlg::CAboutDlg(Gtk::Window* parent) : m_pParent(parent) {}

int CAboutDlg::DoModal() {
    RUiDialog dialog("CAboutDlg.ui");
    auto* ok = dialog.Control<Gtk::Button>("IDOK");
    auto* icon = dialog.Control<Gtk::Image>("icon");
    if (!dialog.Complete()) return Gtk::RESPONSE_CANCEL;
    ok->signal_clicked().connect([&dialog] { dialog->response(Gtk::RESPONSE_OK); });
    UseSharpIcon(*icon);
    return dialog.RunModal(m_pParent, *ok);
}
