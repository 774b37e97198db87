// The rules of hiding to the tray that need no screen: which kind of tray icon the desktop takes,
// what closing the main window does, and what a change of the desktop's tray hosts does to a
// window that is in the tray.
#pragma once

namespace CTrayRules {

enum class Kind {
    None,            // no tray host at all
    XEmbed,          // a system tray manager on the X screen
    StatusNotifier,  // a StatusNotifierWatcher on the session bus
};

// A StatusNotifierItem whenever a watcher is on the bus, else the XEmbed icon when a system tray
// manager runs, else none.
Kind Choose(bool statusNotifierHost, bool xembedHost);

enum class CloseAction {
    HideToTray,  // minimised, off the task bar, an icon in the tray
    Minimise,    // minimised with its task-bar entry: there is no tray to come back from
};
CloseAction OnClose(Kind available);

enum class HostChange {
    Keep,     // the icon stays where it is
    Move,     // the icon moves to the kind of tray now available
    Restore,  // no tray is left: the window comes back with its task-bar entry
};
// What happens to a window in the tray with an icon of kind current when the hosts now offer
// available.
HostChange OnHostsChanged(Kind current, Kind available);

}  // namespace CTrayRules
