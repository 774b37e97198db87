// One icon in a tray host: shows, hides and blinks it, and reports what the user does to it as
// events. On an embedded (XEmbed) icon the raw button presses and releases become the eight
// mouse events; a single left click is told from a double click by a one-shot timer of half the
// double-click time: Click fires when that timer expires without a double click since the last
// press. A StatusNotifier host reports its primary activation (Activate) and, from some hosts, a
// request to show the menu (ContextMenu).
//
// The owner must not destroy the object from inside one of its events' firings.
#pragma once

#include <sigc++/trackable.h>

#include <cstdint>
#include <string>

#include "ITrayShell.h"
#include "REvent.h"

class RTrayIcon : public sigc::trackable {
public:
    enum { kBlinkPeriodMs = 300, kMaxIcons = 128 };

    // Shows the icon at once (firing IconChanged before anyone can have subscribed) and listens
    // to shell's reports.
    RTrayIcon(const std::string& tip, GdkPixbuf* icon, ITrayShell& shell);
    // Removes the icon whatever the state, then the events go (without calling anyone).
    ~RTrayIcon();
    RTrayIcon(const RTrayIcon&) = delete;
    RTrayIcon& operator=(const RTrayIcon&) = delete;

    // The tip as the tray gets it: at most its first 62 bytes, cut back to a whole UTF-8
    // character.
    static std::string CutTip(const std::string& tip);

    // Copies count borrowed icons (at most 128) as the animation list.
    void SetIcons(GdkPixbuf* const* icons, int count);
    void Show(bool show);
    // Walks the animation list, one icon every 300 ms, starting with entry 1 (entry 0 when the
    // list has one icon); does nothing while it runs or when the list is empty.
    void StartBlink();
    // Stops the animation and shows the base icon (adding it when it is hidden).
    void StopBlink();

    bool IsShown() const { return m_bShown; }
    bool IsBlinking() const { return m_bBlinking; }
    GdkPixbuf* CurrentIcon() const { return m_hIcon; }
    const std::string& Tip() const { return m_tip; }

    REvent Click;
    REvent LButtonDown;
    REvent LButtonUp;
    REvent LButtonDblClk;
    REvent RButtonDblClk;
    REvent RButtonDown;
    REvent RButtonUp;
    REvent Activate;
    REvent ContextMenu;
    REvent IconChanged;

private:
    void Refresh();
    void BlinkStep();
    void OnButton(GdkEventType type, unsigned button);
    void OnTimer(ITrayShell::Timer timer);

    ITrayShell& m_shell;
    bool m_bBlinking = false;
    uint32_t m_nBlinkIndex = 0;
    GdkPixbuf* m_hIcons[kMaxIcons] = {};
    int m_nIconCount = 0;
    GdkPixbuf* m_hIconBase;
    GdkPixbuf* m_hIcon;
    std::string m_tip;
    bool m_bShown = false;
    bool m_bDblClick = false;
};
