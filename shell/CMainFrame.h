// The application's main window: the frame around the main view, with the main menu and the
// status bar. Closing it does not end the program; only the quit handshake through the view does
// (the view sets the quit flag and posts the close request).
#pragma once

#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubar.h>
#include <gtkmm/statusbar.h>

#include <functional>
#include <memory>

#include "CTipDlg.h"
#include "CTipRules.h"
#include "CTrayRules.h"
#include "IKSExternalHost.h"
#include "IKSViewHost.h"
#include "RDelegateTarget.h"
#include "RDesktopNotification.h"
#include "RStringId.h"

class CKSDoc;
class CKSView;
class RProfileStore;
class RStatusIconShell;
class RStatusNotifierShell;
class RTrayHostWatch;
class RTrayIcon;
typedef struct _GdkPixbuf GdkPixbuf;

class CMainFrame : public Gtk::ApplicationWindow, public IKSViewHost, public IKSExternalHost {
public:
    CMainFrame(RProfileStore& profile, CKSDoc& doc);
    ~CMainFrame() override;

    // Window style: maximised, with caption, borders, system menu and the minimise and maximise
    // boxes (the counterpart of WS_OVERLAPPEDWINDOW | WS_MAXIMIZE).
    bool PreCreateWindow();
    // Builds the menu, the status bar with its four panes and the view; false when the frame
    // cannot be made.
    bool OnCreate();
    // The view's first update, once the frame exists.
    void InitialUpdateFrame();

    // Sets the caption to the application title, whatever the page's title.
    void OnUpdateFrameTitle();

    // Commands of the menus; commands the frame does not handle go to the view or to the
    // application's command handler.
    void OnCommand(int command);
    // Runs command later from the main loop, never inside the caller.
    void PostCommand(int command);
    // A screen capture asked for from outside the window (a later start of the program, the
    // desktop's shortcut), run later from the main loop. It comes from no menu of ours, so unless
    // one is open the screen is frozen at once, without waiting for a repaint.
    void PostCaptureRequest();

    // Starts with the window in the tray instead of showing it: the close-to-tray path, taken
    // before the window is first shown, so it appears minimised and off the task bar. While the
    // session bus has not yet named a tray host, it waits for that answer (briefly) unseen.
    void StartHidden();
    // Brings the window to the front and gives it the focus, out of the tray or from under other
    // windows; startupId, when not empty, is the start-up notification of the request.
    void BringToFront(const std::string& startupId);
    void SetAppCommandHandler(std::function<void(int)> handler) {
        m_appCommand = std::move(handler);
    }

    // Blinks the tray icon while the window is in the tray (flash true starts, false stops);
    // otherwise flash false marks the window as wanting attention and true clears that. On
    // Wayland, where windows have no urgency hint, flash false sends a window that is shown but
    // not active an activation request, which the compositor turns into attention and clears
    // itself once the window is focused; nothing of ours is left to clear.
    void FlashNotify(bool flash) override;
    // Shows text as HTML in the tip, nWidth x nHeight pixels, 20 and 50 pixels from the screen's
    // right and bottom edges, unless the main window is the active window; the frame's timer
    // hides it on its first tick more than five seconds later. A size larger than the work area
    // is cut to it (CTipRules::Place); a text over CKSExternal::kMaxTipText bytes shows nothing.
    void ShowTip(const std::string& text, long nWidth, long nHeight) override;
    bool IsMainWindowActive() override { return is_active(); }
    // The frame's 200 ms timer (CTipRules::kTimerId).
    void OnTimer(int id);
    CTipDlg& GetTipDlg() { return m_tipDlg; }

    // IKSViewHost
    void SetWindowText(const std::string& text) override;
    void SetQuitting(bool quitting) override;
    void PostClose() override;
    Gtk::Window* GetMainWindow() override { return this; }

    bool IsQuitting() const { return m_bQuitting; }
    const RDelegateTarget& DelegateTarget() const { return m_mark; }
    // The main view; null before OnCreate.
    CKSView* GetActiveView() { return m_pView.get(); }
    // The tray icon while the window is in the tray, else null.
    RTrayIcon* GetTray() { return m_pTray.get(); }

protected:
    bool on_delete_event(GdkEventAny* event) override;
    bool on_window_state_event(GdkEventWindowState* event) override;

private:
    void OnClose();
    void OnActivate(bool active);
    void OnDestroy();
    // Puts a new tray icon of kind (not None) into the tray and subscribes the frame to it.
    void HookTray(CTrayRules::Kind kind);
    void UnhookTray();
    // The desktop's tray hosts changed: a window in the tray follows them, and comes back when
    // no host is left.
    void OnTrayHostsChanged();
    template <class>
    friend struct CTrayBinding;
    void PostTrayOpen();
    void PostTrayMenu();
    void OnTrayOpen();
    // Wayland has no minimised windows that a program can rely on, and no task-bar hints: there
    // the window in the tray is unmapped (so no task bar lists it) while the application is held
    // alive, and mapped again on the way back.
    void UnmapToTray();
    void MapFromTray();
    void OnTrayMenu();
    void OnAppQuit();
    void OnServerSettings();
    // Starts a capture unless one runs: CaptureWhenClear waits until no menu of ours is on the
    // screen and this window has repainted, then runs CaptureScreen.
    void OnScreenCapture();
    void CaptureWhenClear();
    void CaptureScreen();
    void OnCaptureSettings();
    void ShowPrompt(RStringId prompt);
    void ShowIdle();
    void UpdateIndicators();

    RDelegateTarget m_mark;
    RProfileStore& m_profile;
    CKSDoc& m_doc;
    Gtk::Box m_layout{Gtk::ORIENTATION_VERTICAL};
    Gtk::MenuBar m_menuBar;
    Gtk::Box m_wndStatusBar{Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Statusbar m_messagePane;
    Gtk::Label m_capsPane, m_numPane, m_scrlPane;
    Gtk::Frame m_capsFrame, m_numFrame, m_scrlFrame;
    CTipDlg m_tipDlg;
    std::unique_ptr<RDesktopNotification> m_pTipNotification;  // the tip where no corner window
    std::unique_ptr<CKSView> m_pView;
    std::unique_ptr<RTrayHostWatch> m_pTrayHosts;
    // The two kinds of tray, each made on its first use and kept; the icon goes before them.
    std::unique_ptr<RStatusIconShell> m_pXEmbedShell;
    std::unique_ptr<RStatusNotifierShell> m_pNotifierShell;
    std::unique_ptr<RTrayIcon> m_pTray;
    CTrayRules::Kind m_trayKind = CTrayRules::Kind::None;
    std::unique_ptr<Gtk::Menu> m_pTrayMenu;
    Glib::RefPtr<Gdk::Pixbuf> m_hIconMain, m_hIconBlank;
    std::function<void(int)> m_appCommand;
    uint32_t m_tipShownAt = 0;
    RTickCount m_clock;
    sigc::connection m_timer;
    bool m_bQuitting = false;
    bool m_bIconic = false;
    bool m_bCapturing = false;
    // How long a hidden start waits for the session bus to name a tray host.
    static constexpr unsigned kHostAnswerMs = 500;
    sigc::connection m_startHidden;          // a hidden start waiting for the tray hosts
    bool m_bUnmapped = false;                // in the tray, unmapped (UnmapToTray)
    Glib::RefPtr<Gtk::Application> m_pHeld;  // the application, held while unmapped
    guint m_promptContext = 0;
};
