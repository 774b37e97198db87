// The desktop side of a tray icon: an XEmbed notification-area icon (GtkStatusIcon) and main-loop
// timers. Raw button presses and releases on the icon become the icon-service callback's mouse
// messages for the attached RTrayIcon; GTK's own activate and popup-menu handling stays out.
#pragma once

#include <glibmm/main.h>

#include <map>

#include "ITrayShell.h"

typedef struct _GtkStatusIcon GtkStatusIcon;
class RTrayIcon;

class RStatusIconShell : public ITrayShell {
public:
    RStatusIconShell();
    ~RStatusIconShell() override;
    RStatusIconShell(const RStatusIconShell&) = delete;
    RStatusIconShell& operator=(const RStatusIconShell&) = delete;

    // The icon that receives the callbacks and timers; null detaches.
    void Attach(RTrayIcon* icon) { m_pIcon = icon; }

    void NotifyIcon(Command command, const RNotifyIconData& data) override;
    void SetTimer(int id, unsigned periodMs) override;
    void KillTimer(int id) override;
    unsigned GetDoubleClickTime() override;

    // Where the icon sits on the screen, when the tray has embedded it.
    bool GetGeometry(int* x, int* y, int* width, int* height) const;

private:
    static int OnButton(GtkStatusIcon*, void* event, void* self);

    GtkStatusIcon* m_pStatusIcon = nullptr;
    RTrayIcon* m_pIcon = nullptr;
    std::map<int, sigc::connection> m_timers;
};
