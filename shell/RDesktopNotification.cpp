/*
 * Talks to the notification service without waiting for its answers; only the bus lookup in the
 * constructor blocks. Show sends its request and returns, and OnNotified later stores the id from
 * the reply. That id lets a later Show replace the notification, Close withdraw it and OnSignal
 * recognise its events. Both callbacks hold a bare pointer to the object, so the destructor has to
 * cut them off.
 */
#include "RDesktopNotification.h"

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

}  // namespace

RDesktopNotification::RDesktopNotification()
    : m_pBus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)), m_pCancel(g_cancellable_new()) {
    if (!m_pBus) return;
    m_subscription = g_dbus_connection_signal_subscribe(
        m_pBus, kName, kName, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &RDesktopNotification::OnSignal, this, nullptr);
}

RDesktopNotification::~RDesktopNotification() {
    Close();
    // A Notify call still under way then finishes with an error, so OnNotified returns before it
    // uses the pointer to this object.
    g_cancellable_cancel(m_pCancel);
    g_object_unref(m_pCancel);
    if (m_pBus) {
        g_dbus_connection_signal_unsubscribe(m_pBus, m_subscription);
        g_object_unref(m_pBus);
    }
}

void RDesktopNotification::Show(const std::string& summary, const std::string& body,
                                int timeoutMs) {
    if (!m_pBus) return;
    const gchar* actions[] = {"default", "", nullptr};
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                          g_variant_new_string("org.ksclient.KSClient"));
    // An m_id of 0 asks for a new notification, another value for the replacement of that one. The
    // -1 is the default time limit of the D-Bus call and has nothing to do with timeoutMs.
    g_dbus_connection_call(m_pBus, kName, kPath, kName, "Notify",
                           g_variant_new("(susss^as@a{sv}i)", summary.c_str(), m_id,
                                         "org.ksclient.KSClient", summary.c_str(), body.c_str(),
                                         actions, g_variant_builder_end(&hints), timeoutMs),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, m_pCancel,
                           &RDesktopNotification::OnNotified, this);
}

void RDesktopNotification::Close() {
    if (!m_pBus || !m_id) return;
    // Sent without m_pCancel, so the cancel that follows in the destructor does not stop the
    // withdrawal.
    g_dbus_connection_call(m_pBus, kName, kPath, kName, "CloseNotification",
                           g_variant_new("(u)", m_id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                           nullptr, nullptr);
    m_id = 0;
}

void RDesktopNotification::OnNotified(GObject* source, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
        // Cancelled: the object is gone. Any other error: no service, nothing shown.
        g_error_free(error);
        return;
    }
    g_variant_get(reply, "(u)", &static_cast<RDesktopNotification*>(self)->m_id);
    g_variant_unref(reply);
}

void RDesktopNotification::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                    const gchar* signal, GVariant* parameters, gpointer self) {
    auto* n = static_cast<RDesktopNotification*>(self);
    guint32 id = 0;
    if (g_strcmp0(signal, "ActionInvoked") == 0 &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        // The service's signals can also concern other programs' notifications, so the id has to
        // match.
        if (id && id == n->m_id && g_strcmp0(action, "default") == 0) n->m_activated.emit();
    } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        g_variant_get(parameters, "(uu)", &id, nullptr);
        // With the id forgotten, the next Show opens a new notification.
        if (id && id == n->m_id) n->m_id = 0;
    }
}
