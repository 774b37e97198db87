/*
 * Turns the shell's signals into event firings and keeps the tray picture in step with m_hIcon. A
 * Blink tick goes through OnTimer to BlinkStep, which picks the next list entry and redraws
 * through Refresh. For clicks, m_bDblClick carries the verdict from OnButton to OnTimer. SetIcons
 * has to come before StartBlink, which ignores an empty list.
 */
#include "RTrayIcon.h"

#include <sigc++/adaptors/track_obj.h>

#include <algorithm>

RTrayIcon::RTrayIcon(const std::string& tip, GdkPixbuf* icon, ITrayShell& shell)
    : m_shell(shell), m_hIconBase(icon), m_hIcon(icon), m_tip(CutTip(tip)) {
    shell.signal_button().connect(sigc::mem_fun(*this, &RTrayIcon::OnButton));
    shell.signal_timer().connect(sigc::mem_fun(*this, &RTrayIcon::OnTimer));
    // track_obj ties the lambda to this trackable object, so the connection ends with the icon
    // instead of leaving a dangling this in the shell.
    shell.signal_activate().connect(sigc::track_obj([this] { Activate.Fire(); }, *this));
    shell.signal_context_menu().connect(sigc::track_obj([this] { ContextMenu.Fire(); }, *this));
    Refresh();
}

RTrayIcon::~RTrayIcon() {
    m_shell.HideIcon();
    m_shell.KillTimer(ITrayShell::Timer::Blink);
    m_shell.KillTimer(ITrayShell::Timer::Click);
}

std::string RTrayIcon::CutTip(const std::string& tip) {
    constexpr size_t kMaxBytes = 62;
    if (tip.size() <= kMaxBytes) return tip;
    // tip[end] is the first byte dropped. With a three-byte character at bytes 61 to 63, end steps
    // from 62 to 61 and 61 bytes are kept.
    size_t end = kMaxBytes;
    // Step back over continuation bytes so that no character is cut in half.
    while (end > 0 && (static_cast<unsigned char>(tip[end]) & 0xC0) == 0x80) --end;
    return tip.substr(0, end);
}

void RTrayIcon::SetIcons(GdkPixbuf* const* icons, int count) {
    count = std::max(0, std::min(count, static_cast<int>(kMaxIcons)));
    std::copy(icons, icons + count, m_hIcons);
    m_nIconCount = count;
}

void RTrayIcon::Refresh() {
    m_bShown = true;
    m_shell.ShowIcon(m_hIcon, m_tip);
    IconChanged.Fire();
}

void RTrayIcon::Show(bool show) {
    if (show == m_bShown) return;
    if (show) {
        m_bShown = true;
        m_hIcon = m_hIconBase;
        m_shell.ShowIcon(m_hIcon, m_tip);
        return;
    }
    // This has to precede the hide, because StopBlink ends in Refresh, which puts the icon back
    // and sets m_bShown.
    if (m_bBlinking) StopBlink();
    m_bShown = false;
    m_shell.HideIcon();
}

void RTrayIcon::StartBlink() {
    if (m_bBlinking || m_nIconCount == 0) return;
    m_nBlinkIndex = 0;
    m_bBlinking = true;
    m_shell.SetTimer(ITrayShell::Timer::Blink, kBlinkPeriodMs);
    BlinkStep();
}

void RTrayIcon::BlinkStep() {
    if (m_nIconCount <= 0) return;
    // The index moves before it is used, so three icons run 1, 2, 0.
    if (++m_nBlinkIndex >= static_cast<uint32_t>(m_nIconCount)) m_nBlinkIndex = 0;
    m_hIcon = m_hIcons[m_nBlinkIndex];
    Refresh();
}

void RTrayIcon::StopBlink() {
    m_bBlinking = false;
    m_shell.KillTimer(ITrayShell::Timer::Blink);
    m_hIcon = m_hIconBase;
    Refresh();
}

void RTrayIcon::OnButton(GdkEventType type, unsigned button) {
    const bool left = button == GDK_BUTTON_PRIMARY, right = button == GDK_BUTTON_SECONDARY;
    if (!left && !right) return;  // the middle button and others fire nothing
    switch (type) {
        case GDK_BUTTON_PRESS:
            if (right) {
                RButtonDown.Fire();
                break;
            }
            m_bDblClick = false;
            // GTK sends a plain press before GDK_2BUTTON_PRESS, so the second press clears the
            // flag and restarts this timer, then the double click sets the flag. A double-click
            // time of 400 ms gives a 200 ms wait.
            m_shell.SetTimer(ITrayShell::Timer::Click, m_shell.GetDoubleClickTime() / 2);
            LButtonDown.Fire();
            break;
        case GDK_2BUTTON_PRESS:
            if (right) {
                RButtonDblClk.Fire();
                break;
            }
            m_bDblClick = true;
            LButtonDblClk.Fire();
            break;
        case GDK_BUTTON_RELEASE:
            (left ? LButtonUp : RButtonUp).Fire();
            break;
        default:
            break;
    }
}

void RTrayIcon::OnTimer(ITrayShell::Timer timer) {
    if (timer == ITrayShell::Timer::Blink) {
        BlinkStep();
    } else {
        m_shell.KillTimer(ITrayShell::Timer::Click);
        if (!m_bDblClick) Click.Fire();
    }
}
