// What the tray icon needs of the desktop: the notification-area icon service, timers on the
// icon's own behalf, and the double-click time. RStatusIconShell is the real one; tests use their
// own.
#pragma once

#include <string>

typedef struct _GdkPixbuf GdkPixbuf;

// The one record passed to every icon-service call.
struct RNotifyIconData {
    unsigned uID = 1999;
    unsigned uFlags = 7;                 // message | icon | tip
    unsigned uCallbackMessage = 0x040A;  // WM_TRAY_NOTIFY
    GdkPixbuf* hIcon = nullptr;          // borrowed
    std::string szTip;                   // at most 62 bytes
};

class ITrayShell {
public:
    enum Command { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };

    virtual ~ITrayShell() = default;
    // Adds, changes or removes the icon described by data; the result is not examined.
    virtual void NotifyIcon(Command command, const RNotifyIconData& data) = 0;
    // Starts (or restarts) timer id with the period in milliseconds; OnTimer(id) follows.
    virtual void SetTimer(int id, unsigned periodMs) = 0;
    virtual void KillTimer(int id) = 0;
    // The desktop's double-click time in milliseconds.
    virtual unsigned GetDoubleClickTime() = 0;
};
