// One desktop notification of this program (org.freedesktop.Notifications on the session bus),
// shown, replaced and withdrawn by its owner; a click on it (its default action) is reported.
// Used for the tip where the compositor cannot place a window of ours in the screen's corner.
#pragma once

#include <gio/gio.h>
#include <sigc++/signal.h>

#include <string>

class RDesktopNotification {
public:
    RDesktopNotification();
    ~RDesktopNotification();
    RDesktopNotification(const RDesktopNotification&) = delete;
    RDesktopNotification& operator=(const RDesktopNotification&) = delete;

    // Shows summary with body (notification markup: <b>, <i>, <u>, escaped text) in place of
    // the one shown before, for about timeoutMs. Without a notification service nothing shows.
    void Show(const std::string& summary, const std::string& body, int timeoutMs);
    // Withdraws the notification shown, if any.
    void Close();
    // Emitted, from the main loop, when the user activates the notification shown.
    sigc::signal<void()>& signal_activated() { return m_activated; }

private:
    static void OnNotified(GObject* source, GAsyncResult* result, gpointer self);
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* signal, GVariant* parameters, gpointer self);

    GDBusConnection* m_pBus = nullptr;
    GCancellable* m_pCancel = nullptr;
    guint m_subscription = 0;
    guint32 m_id = 0;  // the server's id of the notification shown, 0 when none
    sigc::signal<void()> m_activated;
};
