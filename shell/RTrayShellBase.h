// The part every real tray shell shares: timers on the main loop and GTK's double-click time.
#pragma once

#include <glibmm/main.h>

#include <map>

#include "ITrayShell.h"

class RTrayShellBase : public ITrayShell {
public:
    RTrayShellBase() = default;
    // Ends every timer.
    ~RTrayShellBase() override;
    RTrayShellBase(const RTrayShellBase&) = delete;
    RTrayShellBase& operator=(const RTrayShellBase&) = delete;

    void SetTimer(Timer timer, unsigned periodMs) override;
    void KillTimer(Timer timer) override;
    // GTK's gtk-double-click-time, 400 ms when it is not set.
    unsigned GetDoubleClickTime() override;

private:
    std::map<Timer, sigc::connection> m_timers;
};
