/*
 * Checks as tables the decisions about a tray icon: which kind to use for the hosts that exist,
 * what closing the window then does, and how a window already in the tray reacts when the hosts
 * change. The kind that Choose returns is passed straight to OnClose, so each row of the first
 * table covers both steps.
 */
#include <gtest/gtest.h>

#include "CTrayRules.h"

namespace {

using CTrayRules::Kind;

TEST(CTrayRules, WhichTrayAndWhatClosingDoes) {
    const struct {
        bool statusNotifier, xembed;
        Kind kind;
        CTrayRules::CloseAction close;
    } cases[] = {
        {true, true, Kind::StatusNotifier, CTrayRules::CloseAction::HideToTray},
        {true, false, Kind::StatusNotifier, CTrayRules::CloseAction::HideToTray},
        {false, true, Kind::XEmbed, CTrayRules::CloseAction::HideToTray},
        {false, false, Kind::None, CTrayRules::CloseAction::Minimise},
    };
    // StatusNotifier wins when both hosts exist. XEmbed needs the flags false, true; with false,
    // false the kind is None and closing minimises instead of hiding.
    for (const auto& c : cases) {
        const Kind kind = CTrayRules::Choose(c.statusNotifier, c.xembed);
        EXPECT_EQ(c.kind, kind) << c.statusNotifier << c.xembed;
        EXPECT_EQ(c.close, CTrayRules::OnClose(kind)) << c.statusNotifier << c.xembed;
    }
}

TEST(CTrayRules, AWindowInTheTrayFollowsTheHostsAndComesBackWhenNoneIsLeft) {
    const struct {
        Kind current, available;
        CTrayRules::HostChange change;
    } cases[] = {
        {Kind::XEmbed, Kind::XEmbed, CTrayRules::HostChange::Keep},
        {Kind::StatusNotifier, Kind::StatusNotifier, CTrayRules::HostChange::Keep},
        {Kind::XEmbed, Kind::StatusNotifier, CTrayRules::HostChange::Move},
        {Kind::StatusNotifier, Kind::XEmbed, CTrayRules::HostChange::Move},
        {Kind::XEmbed, Kind::None, CTrayRules::HostChange::Restore},
        {Kind::StatusNotifier, Kind::None, CTrayRules::HostChange::Restore},
    };
    // Equal kinds give Keep, two different hosts give Move, and None as the available kind gives
    // Restore whichever host was in use.
    for (const auto& c : cases)
        EXPECT_EQ(c.change, CTrayRules::OnHostsChanged(c.current, c.available))
            << static_cast<int>(c.current) << "->" << static_cast<int>(c.available);
}

}  // namespace
