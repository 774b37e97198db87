// What the tray icon needs of the desktop: one icon in a tray host, timers on the icon's own
// behalf, the double-click time, and the host's reports of what the user did to the icon.
// RStatusIconShell (XEmbed) and RStatusNotifierShell (StatusNotifierItem) are the real ones;
// tests use their own.
#pragma once

#include <gdk/gdk.h>
#include <sigc++/signal.h>

#include <string>

class ITrayShell {
public:
    enum class Timer { Blink, Click };

    virtual ~ITrayShell() = default;

    // Puts icon (borrowed) with its tool tip into the tray, or changes the icon already shown.
    virtual void ShowIcon(GdkPixbuf* icon, const std::string& tip) = 0;
    // Takes the icon out of the tray; nothing happens when it is not there.
    virtual void HideIcon() = 0;
    // Starts (or restarts) timer with the period in milliseconds; signal_timer() follows every
    // period until KillTimer.
    virtual void SetTimer(Timer timer, unsigned periodMs) = 0;
    virtual void KillTimer(Timer timer) = 0;
    // The desktop's double-click time in milliseconds.
    virtual unsigned GetDoubleClickTime() = 0;

    // A raw press (GDK_BUTTON_PRESS, or GDK_2BUTTON_PRESS for the second press of a double
    // click) or release (GDK_BUTTON_RELEASE) of a mouse button on an embedded icon.
    sigc::signal<void, GdkEventType, unsigned>& signal_button() { return m_button; }
    // The host's primary activation of the item (a left click on a StatusNotifier host).
    sigc::signal<void>& signal_activate() { return m_activate; }
    // The host asks the item to show its menu itself.
    sigc::signal<void>& signal_context_menu() { return m_contextMenu; }
    sigc::signal<void, Timer>& signal_timer() { return m_timer; }

private:
    sigc::signal<void, GdkEventType, unsigned> m_button;
    sigc::signal<void> m_activate;
    sigc::signal<void> m_contextMenu;
    sigc::signal<void, Timer> m_timer;
};
