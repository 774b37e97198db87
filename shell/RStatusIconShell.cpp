#include "RStatusIconShell.h"

#include <gtk/gtk.h>

// GtkStatusIcon is GTK 3's XEmbed tray icon; it is deprecated in favour of services this program's
// desktops do not all have, so its calls are kept to this file.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

RStatusIconShell::RStatusIconShell() {
    m_pStatusIcon = gtk_status_icon_new();
    gtk_status_icon_set_visible(m_pStatusIcon, FALSE);
    gtk_status_icon_set_name(m_pStatusIcon, "ksclient");
    gtk_status_icon_set_title(m_pStatusIcon, "Kesa Messenger");
    g_signal_connect(m_pStatusIcon, "button-press-event", G_CALLBACK(&RStatusIconShell::OnButton),
                     this);
    g_signal_connect(m_pStatusIcon, "button-release-event", G_CALLBACK(&RStatusIconShell::OnButton),
                     this);
}

RStatusIconShell::~RStatusIconShell() {
    g_signal_handlers_disconnect_by_data(m_pStatusIcon, this);
    gtk_status_icon_set_visible(m_pStatusIcon, FALSE);
    g_object_unref(m_pStatusIcon);
}

void RStatusIconShell::ShowIcon(GdkPixbuf* icon, const std::string& tip) {
    if (icon) gtk_status_icon_set_from_pixbuf(m_pStatusIcon, icon);
    gtk_status_icon_set_tooltip_text(m_pStatusIcon, tip.c_str());
    gtk_status_icon_set_visible(m_pStatusIcon, TRUE);
}

void RStatusIconShell::HideIcon() { gtk_status_icon_set_visible(m_pStatusIcon, FALSE); }

int RStatusIconShell::OnButton(GtkStatusIcon*, GdkEventButton* event, void* self) {
    static_cast<RStatusIconShell*>(self)->signal_button().emit(event->type, event->button);
    return TRUE;
}

G_GNUC_END_IGNORE_DEPRECATIONS
