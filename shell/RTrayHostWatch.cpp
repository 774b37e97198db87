/*
 * Tracks two independent flags, one for each kind of tray host, and emits one signal when either
 * changes. The D-Bus side is asynchronous: the watcher's name appears, its host signals are
 * subscribed, and a property read decides the flag. The X11 side is read directly, once at
 * construction and again on each owner change. Apart from the initial X11 value, every change goes
 * through Update, and StopWatcherQueries drops whatever belongs to the previous watcher.
 */
#include "RTrayHostWatch.h"

#include <gdk/gdkx.h>

#include <string>

namespace {

const char kWatcherName[] = "org.kde.StatusNotifierWatcher";
const char kWatcherPath[] = "/StatusNotifierWatcher";

// Screen 0 gives _NET_SYSTEM_TRAY_S0. The display must be an X11 one.
std::string TraySelectionName(GdkDisplay* display) {
    return "_NET_SYSTEM_TRAY_S" + std::to_string(XDefaultScreen(GDK_DISPLAY_XDISPLAY(display)));
}

}  // namespace

RTrayHostWatch::RTrayHostWatch() {
    // The callbacks come later from the main loop, even if the watcher is already running, so the
    // StatusNotifier flag is still false when the constructor returns.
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
        // Set directly, without a signal, since nobody can be connected yet; "owner-change"
        // reports later changes only.
        m_bXEmbed = QueryXEmbed();
    }
}

RTrayHostWatch::~RTrayHostWatch() {
    if (m_pTraySelection) g_signal_handlers_disconnect_by_data(m_pTraySelection, this);
    if (m_watchId) g_bus_unwatch_name(m_watchId);
    StopWatcherQueries();
}

// Can be called in any state, because each part is checked and then reset. Cancelling does not
// suppress OnHostProperty: it still runs later, with a cancelled error.
void RTrayHostWatch::StopWatcherQueries() {
    if (m_pQuery) {
        g_cancellable_cancel(m_pQuery);
        g_object_unref(m_pQuery);
        m_pQuery = nullptr;
    }
    if (m_pBus) {
        if (m_hostSignalId) g_dbus_connection_signal_unsubscribe(m_pBus, m_hostSignalId);
        g_object_unref(m_pBus);
        m_pBus = nullptr;
    }
    m_hostSignalId = 0;
    m_watcherOwner.clear();
}

void RTrayHostWatch::QueryStatusNotifierHost() {
    if (!m_pBus) return;
    // A new read replaces the pending one, so an older answer cannot overwrite a newer one.
    if (m_pQuery) {
        g_cancellable_cancel(m_pQuery);
        g_object_unref(m_pQuery);
    }
    m_pQuery = g_cancellable_new();
    g_dbus_connection_call(m_pBus, m_watcherOwner.c_str(), kWatcherPath,
                           "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", kWatcherName, "IsStatusNotifierHostRegistered"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, m_pQuery,
                           &RTrayHostWatch::OnHostProperty, this);
}

void RTrayHostWatch::OnHostProperty(GObject* source, GAsyncResult* result, void* self) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // This test must precede every use of self, which a cancelled read may have outlived. It also
    // keeps the code below from releasing the m_pQuery of a newer read.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return;  // self may be gone; a newer query or the destructor took over
    }
    auto* watch = static_cast<RTrayHostWatch*>(self);
    g_clear_object(&watch->m_pQuery);
    bool registered = false;
    if (reply) {
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        // An answer of another type than boolean counts as no host.
        registered =
            g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        g_variant_unref(value);
        g_variant_unref(reply);
    } else {
        // A watcher that cannot say is taken at its word that it shows items.
        registered = true;
        g_error_free(error);
    }
    watch->Update(registered, watch->m_bXEmbed);
}

void RTrayHostWatch::OnHostSignal(GDBusConnection*, const char*, const char*, const char*,
                                  const char* signal, GVariant*, void* self) {
    // StatusNotifierHostRegistered and StatusNotifierHostUnregistered; item signals are not ours.
    if (g_str_has_prefix(signal, "StatusNotifierHost"))
        static_cast<RTrayHostWatch*>(self)->QueryStatusNotifierHost();
}

// Needs an X11 display. The constructor calls it under that check, and OnOwnerChange is connected
// only there.
bool RTrayHostWatch::QueryXEmbed() const {
    GdkDisplay* display = gdk_display_get_default();
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Atom selection =
        gdk_x11_get_xatom_by_name_for_display(display, TraySelectionName(display).c_str());
    return XGetSelectionOwner(x, selection) != None;
}

// Both flags are stored before the signal goes out, so a handler that calls Available sees the new
// pair. Repeated answers with the same values emit nothing.
void RTrayHostWatch::Update(bool statusNotifier, bool xembed) {
    if (statusNotifier == m_bStatusNotifier && xembed == m_bXEmbed) return;
    m_bStatusNotifier = statusNotifier;
    m_bXEmbed = xembed;
    m_changed.emit();
}

void RTrayHostWatch::OnNameAppeared(GDBusConnection* bus, const char*, const char* owner,
                                    void* self) {
    auto* watch = static_cast<RTrayHostWatch*>(self);
    watch->StopWatcherQueries();
    watch->m_pBus = G_DBUS_CONNECTION(g_object_ref(bus));
    watch->m_watcherOwner = owner;
    // Both host signals lead to a fresh read of the property, whose answer decides.
    watch->m_hostSignalId = g_dbus_connection_signal_subscribe(
        bus, owner, kWatcherName, nullptr, kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &RTrayHostWatch::OnHostSignal, watch, nullptr);
    // Asked after subscribing: a host that registers between the two steps causes another read
    // instead of being missed.
    watch->QueryStatusNotifierHost();
}

// Clearing the queries first keeps a late answer from the departed watcher from turning the flag
// on again. The XEmbed flag is passed through unchanged.
void RTrayHostWatch::OnNameVanished(GDBusConnection*, const char*, void* self) {
    auto* watch = static_cast<RTrayHostWatch*>(self);
    watch->StopWatcherQueries();
    watch->Update(false, watch->m_bXEmbed);
}

void RTrayHostWatch::OnOwnerChange(GtkClipboard*, GdkEvent*, void* self) {
    auto* watch = static_cast<RTrayHostWatch*>(self);
    watch->Update(watch->m_bStatusNotifier, watch->QueryXEmbed());
}
