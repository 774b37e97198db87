// Watches which tray hosts the desktop offers: a StatusNotifierWatcher on the session bus
// (org.kde.StatusNotifierWatcher) and an XEmbed system tray manager (the owner of the X screen's
// _NET_SYSTEM_TRAY_S<n> selection). signal_changed() fires from the main loop whenever either
// comes or goes. Without a session bus, or on a display that is not X11, that kind counts as
// absent.
#pragma once

#include <gtk/gtk.h>
#include <sigc++/signal.h>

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
    bool QueryXEmbed() const;
    void Update(bool statusNotifier, bool xembed);

    guint m_watchId = 0;
    GtkClipboard* m_pTraySelection = nullptr;  // owned by GTK
    bool m_bStatusNotifier = false;
    bool m_bXEmbed = false;
    sigc::signal<void> m_changed;
};
