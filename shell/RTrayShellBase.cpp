/*
 * Runs timers as repeating glibmm timeouts, with at most one live connection per Timer value in
 * m_timers.
 */
#include "RTrayShellBase.h"

#include <gtk/gtk.h>

RTrayShellBase::~RTrayShellBase() {
    for (auto& timer : m_timers) timer.second.disconnect();
}

void RTrayShellBase::SetTimer(Timer timer, unsigned periodMs) {
    // Overwriting a stored connection does not disconnect it, so without this the old timeout
    // would keep firing beside the new one.
    KillTimer(timer);
    m_timers[timer] = Glib::signal_timeout().connect(
        [this, timer] {
            signal_timer().emit(timer);
            return true;  // the icon kills one-shot timers itself
        },
        periodMs);
}

void RTrayShellBase::KillTimer(Timer timer) {
    auto it = m_timers.find(timer);
    if (it == m_timers.end()) return;
    it->second.disconnect();
    m_timers.erase(it);
}

unsigned RTrayShellBase::GetDoubleClickTime() {
    gint ms = 400;
    g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
    return ms > 0 ? static_cast<unsigned>(ms) : 400u;
}
