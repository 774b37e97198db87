/*
 * Plain mappings without state; where no tray exists, the answer is the one that leaves the window
 * its task-bar entry.
 */
#include "CTrayRules.h"

namespace CTrayRules {

Kind Choose(bool statusNotifierHost, bool xembedHost) {
    if (statusNotifierHost) return Kind::StatusNotifier;
    return xembedHost ? Kind::XEmbed : Kind::None;
}

CloseAction OnClose(Kind available) {
    return available == Kind::None ? CloseAction::Minimise : CloseAction::HideToTray;
}

HostChange OnHostsChanged(Kind current, Kind available) {
    // Tested before the comparison, so None gives Restore even when current is None as well.
    if (available == Kind::None) return HostChange::Restore;
    return available == current ? HostChange::Keep : HostChange::Move;
}

}  // namespace CTrayRules
