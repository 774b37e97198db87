// Watches which tray hosts the desktop offers: a StatusNotifierWatcher on the session bus
// (org.kde.StatusNotifierWatcher) and an XEmbed system tray manager (the owner of the X screen's
// _NET_SYSTEM_TRAY_S<n> selection). A watcher counts only while it says a host is registered
// with it (IsStatusNotifierHostRegistered, followed through its host signals): a watcher left
// behind by a panel that is gone shows no icon. signal_changed() fires from the main loop
// whenever either kind comes or goes. Without a session bus, or on a display that is not X11, that
// kind counts as absent.
#pragma once

#include <gtk/gtk.h>
#include <sigc++/signal.h>

#include <string>

#include "CTrayRules.h"

class RTrayHostWatch {
public:
    RTrayHostWatch();
    ~RTrayHostWatch();
    RTrayHostWatch(const RTrayHostWatch&) = delete;
    RTrayHostWatch& operator=(const RTrayHostWatch&) = delete;

    bool HasStatusNotifierHost() const { return m_bStatusNotifier; }
    bool HasXEmbedHost() const { return m_bXEmbed; }
    // The kind of tray icon to use now.
    CTrayRules::Kind Available() const { return CTrayRules::Choose(m_bStatusNotifier, m_bXEmbed); }
    sigc::signal<void>& signal_changed() { return m_changed; }

private:
    static void OnNameAppeared(GDBusConnection*, const char*, const char*, void* self);
    static void OnNameVanished(GDBusConnection*, const char*, void* self);
    static void OnOwnerChange(GtkClipboard*, GdkEvent*, void* self);
    static void OnHostSignal(GDBusConnection*, const char*, const char*, const char*, const char*,
                             GVariant*, void* self);
    static void OnHostProperty(GObject* source, GAsyncResult* result, void* self);
    // Asks the watcher owned by owner whether a host is registered; the answer updates the state.
    void QueryStatusNotifierHost();
    void StopWatcherQueries();
    bool QueryXEmbed() const;
    void Update(bool statusNotifier, bool xembed);

    guint m_watchId = 0;
    GDBusConnection* m_pBus = nullptr;  // held while the watcher is on the bus
    std::string m_watcherOwner;
    guint m_hostSignalId = 0;
    GCancellable* m_pQuery = nullptr;  // the pending property read, cancelled when it is moot
    GtkClipboard* m_pTraySelection = nullptr;  // owned by GTK
    bool m_bStatusNotifier = false;
    bool m_bXEmbed = false;
    sigc::signal<void> m_changed;
};
