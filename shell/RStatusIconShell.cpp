#include "RStatusIconShell.h"

#include <gtk/gtk.h>

#include "RTrayIcon.h"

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
    for (auto& timer : m_timers) timer.second.disconnect();
    g_signal_handlers_disconnect_by_data(m_pStatusIcon, this);
    gtk_status_icon_set_visible(m_pStatusIcon, FALSE);
    g_object_unref(m_pStatusIcon);
}

void RStatusIconShell::NotifyIcon(Command command, const RNotifyIconData& data) {
    if (command == NIM_DELETE) {
        gtk_status_icon_set_visible(m_pStatusIcon, FALSE);
        return;
    }
    if (data.hIcon) gtk_status_icon_set_from_pixbuf(m_pStatusIcon, data.hIcon);
    gtk_status_icon_set_tooltip_text(m_pStatusIcon, data.szTip.c_str());
    if (command == NIM_ADD) gtk_status_icon_set_visible(m_pStatusIcon, TRUE);
}

void RStatusIconShell::SetTimer(int id, unsigned periodMs) {
    KillTimer(id);
    m_timers[id] = Glib::signal_timeout().connect(
        [this, id] {
            if (m_pIcon) m_pIcon->OnTimer(id);
            return true;  // the icon kills one-shot timers itself
        },
        periodMs);
}

void RStatusIconShell::KillTimer(int id) {
    auto it = m_timers.find(id);
    if (it == m_timers.end()) return;
    it->second.disconnect();
    m_timers.erase(it);
}

unsigned RStatusIconShell::GetDoubleClickTime() {
    gint ms = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
    return ms > 0 ? static_cast<unsigned>(ms) : 400u;
}

bool RStatusIconShell::GetGeometry(int* x, int* y, int* width, int* height) const {
    GdkRectangle area;
    if (!gtk_status_icon_is_embedded(m_pStatusIcon) ||
        !gtk_status_icon_get_geometry(m_pStatusIcon, nullptr, &area, nullptr)) {
        return false;
    }
    *x = area.x;
    *y = area.y;
    *width = area.width;
    *height = area.height;
    return true;
}

int RStatusIconShell::OnButton(GtkStatusIcon*, void* raw, void* data) {
    auto* self = static_cast<RStatusIconShell*>(data);
    auto* event = static_cast<GdkEventButton*>(raw);
    if (!self->m_pIcon) return TRUE;
    const bool left = event->button == 1, right = event->button == 3;
    unsigned message = 0;
    switch (event->type) {
        case GDK_BUTTON_PRESS:
            message = left ? RTrayIcon::WM_LBUTTONDOWN : right ? RTrayIcon::WM_RBUTTONDOWN : 0;
            break;
        case GDK_2BUTTON_PRESS:
            message = left ? RTrayIcon::WM_LBUTTONDBLCLK : right ? RTrayIcon::WM_RBUTTONDBLCLK : 0;
            break;
        case GDK_BUTTON_RELEASE:
            message = left ? RTrayIcon::WM_LBUTTONUP : right ? RTrayIcon::WM_RBUTTONUP : 0;
            break;
        default:
            break;
    }
    if (message) self->m_pIcon->OnTrayNotify(1999, message);
    return TRUE;
}

G_GNUC_END_IGNORE_DEPRECATIONS
