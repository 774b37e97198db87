#include "RTrayIcon.h"

#include <algorithm>

RTrayIcon::RTrayIcon(const std::string& tip, GdkPixbuf* icon, ITrayShell& shell)
    : m_shell(shell), m_hIconBase(icon) {
    m_nid.hIcon = icon;
    m_nid.szTip = CutTip(tip);
    Refresh();
}

RTrayIcon::~RTrayIcon() {
    m_shell.NotifyIcon(ITrayShell::NIM_DELETE, m_nid);
    m_shell.KillTimer(TIMER_BLINK);
    m_shell.KillTimer(TIMER_CLICK);
}

std::string RTrayIcon::CutTip(const std::string& tip) {
    constexpr size_t kMaxBytes = 62;
    if (tip.size() <= kMaxBytes) return tip;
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
    if (m_bShown) {
        m_shell.NotifyIcon(ITrayShell::NIM_MODIFY, m_nid);
    } else {
        m_bShown = true;
        m_shell.NotifyIcon(ITrayShell::NIM_ADD, m_nid);
    }
    IconChanged.Fire();
}

void RTrayIcon::Show(bool show) {
    if (show == m_bShown) return;
    if (show) {
        m_bShown = true;
        m_nid.hIcon = m_hIconBase;
        m_shell.NotifyIcon(ITrayShell::NIM_ADD, m_nid);
        return;
    }
    if (m_bBlinking) StopBlink();
    m_bShown = false;
    m_shell.NotifyIcon(ITrayShell::NIM_DELETE, m_nid);
}

void RTrayIcon::StartBlink() {
    if (m_bBlinking || m_nIconCount == 0) return;
    m_nBlinkIndex = 0;
    m_bBlinking = true;
    m_shell.SetTimer(TIMER_BLINK, kBlinkPeriodMs);
    BlinkStep();
}

void RTrayIcon::BlinkStep() {
    if (m_nIconCount <= 0) return;
    if (++m_nBlinkIndex >= static_cast<uint32_t>(m_nIconCount)) m_nBlinkIndex = 0;
    m_nid.hIcon = m_hIcons[m_nBlinkIndex];
    Refresh();
}

void RTrayIcon::StopBlink() {
    m_bBlinking = false;
    m_shell.KillTimer(TIMER_BLINK);
    m_nid.hIcon = m_hIconBase;
    Refresh();
}

int RTrayIcon::OnTrayNotify(uintptr_t, uintptr_t lParam) {
    switch (lParam & 0xFFFF) {
        case WM_LBUTTONDOWN:
            m_bDblClick = false;
            m_shell.SetTimer(TIMER_CLICK, m_shell.GetDoubleClickTime() / 2);
            LButtonDown.Fire();
            break;
        case WM_LBUTTONUP:
            LButtonUp.Fire();
            break;
        case WM_LBUTTONDBLCLK:
            m_bDblClick = true;
            LButtonDblClk.Fire();
            break;
        case WM_RBUTTONDOWN:
            RButtonDown.Fire();
            break;
        case WM_RBUTTONUP:
            RButtonUp.Fire();
            break;
        case WM_RBUTTONDBLCLK:
            RButtonDblClk.Fire();
            break;
        default:
            break;
    }
    return 0;
}

void RTrayIcon::OnTimer(int id) {
    if (id == TIMER_BLINK) {
        BlinkStep();
    } else if (id == TIMER_CLICK) {
        m_shell.KillTimer(TIMER_CLICK);
        if (!m_bDblClick) Click.Fire();
    }
}
