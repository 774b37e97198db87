// One icon in the notification area: shows, hides and blinks it, and reports mouse actions on
// it as eight events. A single left click is told from a double click by a one-shot timer of half
// the double-click time: Click fires when that timer expires without a double click since the
// last press.
//
// The owner must not destroy the object from inside one of its events' firings.
#pragma once

#include <cstdint>
#include <string>

#include "ITrayShell.h"
#include "REvent.h"

class RTrayIcon {
public:
    enum { TIMER_BLINK = 10, TIMER_CLICK = 2, kBlinkPeriodMs = 300, kMaxIcons = 128 };
    // The mouse messages of the icon-service callback (low word of its lParam).
    enum {
        WM_MOUSEMOVE = 0x0200,
        WM_LBUTTONDOWN = 0x0201,
        WM_LBUTTONUP = 0x0202,
        WM_LBUTTONDBLCLK = 0x0203,
        WM_RBUTTONDOWN = 0x0204,
        WM_RBUTTONUP = 0x0205,
        WM_RBUTTONDBLCLK = 0x0206,
    };

    // Shows the icon at once (firing IconChanged before anyone can have subscribed).
    RTrayIcon(const std::string& tip, GdkPixbuf* icon, ITrayShell& shell);
    // Removes the icon whatever the state, then the events go (without calling anyone).
    ~RTrayIcon();
    RTrayIcon(const RTrayIcon&) = delete;
    RTrayIcon& operator=(const RTrayIcon&) = delete;

    // The tip as the icon service gets it: at most its first 62 bytes, cut back to a whole
    // UTF-8 character.
    static std::string CutTip(const std::string& tip);

    // Copies count borrowed icons (at most 128) as the animation list.
    void SetIcons(GdkPixbuf* const* icons, int count);
    void Show(bool show);
    void StartBlink();
    void StopBlink();

    // The icon service's callback and the timers.
    int OnTrayNotify(uintptr_t wParam, uintptr_t lParam);
    void OnTimer(int id);

    bool IsShown() const { return m_bShown; }
    bool IsBlinking() const { return m_bBlinking; }
    GdkPixbuf* CurrentIcon() const { return m_nid.hIcon; }
    const RNotifyIconData& Data() const { return m_nid; }

    REvent Click;
    REvent LButtonDown;
    REvent LButtonUp;
    REvent LButtonDblClk;
    REvent RButtonDblClk;
    REvent RButtonDown;
    REvent RButtonUp;
    REvent IconChanged;

private:
    void Refresh();
    void BlinkStep();

    ITrayShell& m_shell;
    bool m_bBlinking = false;
    uint32_t m_nBlinkIndex = 0;
    GdkPixbuf* m_hIcons[kMaxIcons] = {};
    int m_nIconCount = 0;
    GdkPixbuf* m_hIconBase;
    bool m_bShown = false;
    RNotifyIconData m_nid;
    bool m_bDblClick = false;
};
