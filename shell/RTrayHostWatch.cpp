#include "RTrayHostWatch.h"

#include <gdk/gdkx.h>

#include <string>

namespace {

const char kWatcherName[] = "org.kde.StatusNotifierWatcher";

std::string TraySelectionName(GdkDisplay* display) {
    return "_NET_SYSTEM_TRAY_S" + std::to_string(XDefaultScreen(GDK_DISPLAY_XDISPLAY(display)));
}

}  // namespace

RTrayHostWatch::RTrayHostWatch() {
    m_watchId = g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                 &RTrayHostWatch::OnNameAppeared, &RTrayHostWatch::OnNameVanished,
                                 this, nullptr);
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
        // The tray manager's selection, watched through X's selection owner notifications.
        m_pTraySelection = gtk_clipboard_get_for_display(
            display, gdk_atom_intern(TraySelectionName(display).c_str(), FALSE));
        g_signal_connect(m_pTraySelection, "owner-change",
                         G_CALLBACK(&RTrayHostWatch::OnOwnerChange), this);
        m_bXEmbed = QueryXEmbed();
    }
}

RTrayHostWatch::~RTrayHostWatch() {
    if (m_pTraySelection) g_signal_handlers_disconnect_by_data(m_pTraySelection, this);
    if (m_watchId) g_bus_unwatch_name(m_watchId);
}

bool RTrayHostWatch::QueryXEmbed() const {
    GdkDisplay* display = gdk_display_get_default();
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom selection =
        gdk_x11_get_xatom_by_name_for_display(display, TraySelectionName(display).c_str());
    return XGetSelectionOwner(x, selection) != None;
}

void RTrayHostWatch::Update(bool statusNotifier, bool xembed) {
    if (statusNotifier == m_bStatusNotifier && xembed == m_bXEmbed) return;
    m_bStatusNotifier = statusNotifier;
    m_bXEmbed = xembed;
    m_changed.emit();
}

void RTrayHostWatch::OnNameAppeared(GDBusConnection*, const char*, const char*, void* self) {
    auto* watch = static_cast<RTrayHostWatch*>(self);
    watch->Update(true, watch->m_bXEmbed);
}

void RTrayHostWatch::OnNameVanished(GDBusConnection*, const char*, void* self) {
    auto* watch = static_cast<RTrayHostWatch*>(self);
    watch->Update(false, watch->m_bXEmbed);
}

void RTrayHostWatch::OnOwnerChange(GtkClipboard*, GdkEvent*, void* self) {
    auto* watch = static_cast<RTrayHostWatch*>(self);
    watch->Update(watch->m_bStatusNotifier, watch->QueryXEmbed());
}
