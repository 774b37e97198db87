#include "CMainFrame.h"

#include "CKSDoc.h"
#include "CKSExternal.h"
#include "CKSView.h"
#include "CServerDlg.h"
#include "CTrayBinding.h"
#include "RActivation.h"
#include "RCommandIds.h"
#include "RLayerSurface.h"
#include "RMenuResource.h"
#include "RMessageQueue.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RResources.h"
#include "RStatusIconShell.h"
#include "RStatusNotifierShell.h"
#include "RStrings.h"
#include "RTrayHostWatch.h"
#include "RTrayIcon.h"

namespace {
// The X server's current time for window, or 0 when it is not an X11 window. Defined at the end
// of this file, after Xlib's macros can no longer clash with the names above.
guint32 X11ServerTime(GdkWindow* window);

void SetupIndicator(Gtk::Frame& frame, Gtk::Label& pane, RStringId text) {
    // A sunken pane wide enough for its text, which shows only while the lock key is on.
    pane.set_width_chars(static_cast<int>(g_utf8_strlen(RStrings::Get(text).c_str(), -1)) * 2 + 1);
    pane.set_margin_start(4);
    pane.set_margin_end(4);
    frame.set_shadow_type(Gtk::SHADOW_IN);
    frame.add(pane);
    frame.set_margin_start(2);
}

Glib::RefPtr<Gdk::Pixbuf> LoadIcon(const std::string& name) {
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(RResources::Path(name).c_str(), &error);
    if (error) g_error_free(error);
    return pixbuf ? Glib::wrap(pixbuf) : Glib::RefPtr<Gdk::Pixbuf>();
}

std::vector<Glib::RefPtr<Gdk::Pixbuf>> MainIcons() {
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> icons;
    for (int size : {16, 24, 32, 48, 64, 128})
        if (auto icon = LoadIcon("icons/main-" + std::to_string(size) + ".png"))
            icons.push_back(icon);
    return icons;
}

}  // namespace

CMainFrame::CMainFrame(RProfileStore& profile, CKSDoc& doc) : m_profile(profile), m_doc(doc) {}

CMainFrame::~CMainFrame() {
    m_timer.disconnect();
    UnhookTray();
}

bool CMainFrame::PreCreateWindow() {
    set_default_size(1024, 720);
    set_decorated(true);
    set_resizable(true);
    maximize();
    return true;
}

bool CMainFrame::OnCreate() {
    set_icon_list(MainIcons());
    m_hIconMain = LoadIcon("icons/main-32.png");
    m_hIconBlank = LoadIcon("icons/blank.png");
    property_is_active().signal_changed().connect([this] { OnActivate(is_active()); });
    signal_hide().connect([this] {
        if (!m_bUnmapped) OnDestroy();
    });
    m_pTrayHosts = std::make_unique<RTrayHostWatch>();
    m_pTrayHosts->signal_changed().connect([this] { OnTrayHostsChanged(); });

    RMenuResource::Callbacks callbacks;
    callbacks.command = [this](int command) { OnCommand(command); };
    callbacks.select = [this](RStringId prompt) { ShowPrompt(prompt); };
    callbacks.deselect = [this] { ShowIdle(); };
    callbacks.accelGroup = Gtk::AccelGroup::create();
    add_accel_group(callbacks.accelGroup);
    RMenuResource::BuildMenuBar(RMenuResource::IDR_MAINFRAME, m_menuBar, callbacks);

    // Status bar: the message pane, then CAP, NUM and SCRL.
    m_promptContext = m_messagePane.get_context_id("prompt");
    m_messagePane.push(RStrings::Get(AFX_IDS_IDLEMESSAGE), 0);
    m_messagePane.set_margin_top(0);
    m_messagePane.set_margin_bottom(0);
    SetupIndicator(m_capsFrame, m_capsPane, IDS_INDICATOR_CAPS);
    SetupIndicator(m_numFrame, m_numPane, IDS_INDICATOR_NUM);
    SetupIndicator(m_scrlFrame, m_scrlPane, IDS_INDICATOR_SCRL);
    m_wndStatusBar.pack_start(m_messagePane, Gtk::PACK_EXPAND_WIDGET);
    m_wndStatusBar.pack_start(m_capsFrame, Gtk::PACK_SHRINK);
    m_wndStatusBar.pack_start(m_numFrame, Gtk::PACK_SHRINK);
    m_wndStatusBar.pack_start(m_scrlFrame, Gtk::PACK_SHRINK);
    m_wndStatusBar.set_border_width(2);
    m_wndStatusBar.set_name("AFX_IDW_STATUS_BAR");
    if (GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default())) {
        // Connected to the window's object, so the connection goes with the window.
        g_signal_connect_object(
            keymap, "state-changed", G_CALLBACK(+[](GdkKeymap*, gpointer window) {
                if (auto* frame = dynamic_cast<CMainFrame*>(Glib::wrap(GTK_WINDOW(window))))
                    frame->UpdateIndicators();
            }),
            gobj(), GConnectFlags(0));
    }
    UpdateIndicators();

    auto external = [this]() -> std::unique_ptr<CKSExternal> {
        return std::make_unique<CKSExternal>(*this, m_profile);
    };
    m_pView = std::make_unique<CKSView>(*this, m_profile, m_doc);
    m_pView->SetExternalFactory(external);
    if (!m_pView->Create()) return false;
    m_pView->EnableBridge();

    // The tip and the timer: their results are not examined.
    m_tipDlg.Create(external, m_pView.get());
    m_timer = Glib::signal_timeout().connect(
        [this] {
            OnTimer(CTipRules::kTimerId);
            return true;
        },
        CTipRules::kTimerMs);

    m_layout.pack_start(m_menuBar, Gtk::PACK_SHRINK);
    m_layout.pack_start(m_pView->GetWidget(), Gtk::PACK_EXPAND_WIDGET);
    m_layout.pack_end(m_wndStatusBar, Gtk::PACK_SHRINK);
    add(m_layout);
    m_layout.show_all();
    OnUpdateFrameTitle();
    return true;
}

void CMainFrame::InitialUpdateFrame() {
    if (m_pView) m_pView->OnInitialUpdate();
}

void CMainFrame::OnUpdateFrameTitle() { set_title(RStrings::Get(AFX_IDS_APP_TITLE)); }

void CMainFrame::SetWindowText(const std::string& text) { set_title(text); }

void CMainFrame::SetQuitting(bool quitting) { m_bQuitting = quitting; }

void CMainFrame::PostClose() {
    RMessageQueue::Post(*this, [this] { OnClose(); });
}

bool CMainFrame::on_delete_event(GdkEventAny*) {
    OnClose();
    return true;  // the frame decides itself whether it really closes
}

void CMainFrame::OnClose() {
    if (m_bQuitting) {
        UnhookTray();
        hide();  // the application ends when its main window is gone
        if (m_bUnmapped) {
            m_bUnmapped = false;
            // The application ends now: without its window (a window that was never shown is
            // still listed) and no longer held.
            m_pHeld->remove_window(*this);
            m_pHeld->release();
            m_pHeld.reset();
        }
        return;
    }
    // An ordinary close hides the window to the tray: minimised, off the task bar, and a tray
    // icon in its place (a new one, still, if one was there). With no tray host to come back
    // from, the window is only minimised and keeps its task-bar entry.
    UnhookTray();
    const CTrayRules::Kind available = m_pTrayHosts->Available();
    if (CTrayRules::OnClose(available) == CTrayRules::CloseAction::HideToTray) {
        HookTray(available);
        if (RLayerSurface::IsWayland()) {
            UnmapToTray();
            return;
        }
        set_skip_taskbar_hint(true);
    }
    m_bIconic = true;  // as the window manager will report; the deactivation comes first
    iconify();
}

void CMainFrame::OnTrayHostsChanged() {
    if (m_startHidden.connected()) {
        StartHidden();
        return;
    }
    if (!m_pTray) return;
    const CTrayRules::Kind available = m_pTrayHosts->Available();
    switch (CTrayRules::OnHostsChanged(m_trayKind, available)) {
        case CTrayRules::HostChange::Keep:
            break;
        case CTrayRules::HostChange::Move: {
            const bool blinking = m_pTray->IsBlinking();
            UnhookTray();
            HookTray(available);
            if (blinking) m_pTray->StartBlink();
            break;
        }
        case CTrayRules::HostChange::Restore:
            UnhookTray();
            OnTrayOpen();
            break;
    }
}

bool CMainFrame::on_window_state_event(GdkEventWindowState* event) {
    if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
        m_bIconic = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    return Gtk::ApplicationWindow::on_window_state_event(event);
}

void CMainFrame::OnActivate(bool active) {
    if (active) {
        set_urgency_hint(false);  // the window manager never clears it itself
        m_doc.UpdateAllViews(nullptr, HINT_LAYOUT);
    }
    if (!m_bIconic) UnhookTray();
}

void CMainFrame::OnDestroy() { UnhookTray(); }

void CMainFrame::HookTray(CTrayRules::Kind kind) {
    ITrayShell* shell = nullptr;
    if (kind == CTrayRules::Kind::StatusNotifier) {
        if (!m_pNotifierShell) {
            m_pNotifierShell = std::make_unique<RStatusNotifierShell>(
                RMenuResource::Menu(RMenuResource::IDR_TRAYMENU).front());
            // A command chosen in the host's menu reaches the frame from the main loop.
            m_pNotifierShell->signal_command().connect(
                [this](int command) { PostCommand(command); });
        }
        shell = m_pNotifierShell.get();
    } else {
        if (!m_pXEmbedShell) m_pXEmbedShell = std::make_unique<RStatusIconShell>();
        shell = m_pXEmbedShell.get();
    }
    GdkPixbuf* icons[] = {m_hIconMain ? m_hIconMain->gobj() : nullptr,
                          m_hIconBlank ? m_hIconBlank->gobj() : nullptr};
    m_pTray = std::make_unique<RTrayIcon>(RStrings::Get(IDS_TRAY_TIP), icons[0], *shell);
    m_trayKind = kind;
    CTrayBinding<CMainFrame>::Hook(*m_pTray, this);
    m_pTray->SetIcons(icons, 2);
}

void CMainFrame::UnhookTray() {
    if (!m_pTray) return;
    CTrayBinding<CMainFrame>::Unhook(*m_pTray, this);
    m_pTray->Show(false);
    m_pTray.reset();
    m_trayKind = CTrayRules::Kind::None;
}

void CMainFrame::PostTrayOpen() {
    RMessageQueue::Post(*this, [this] { OnCommand(ID_TRAY_OPEN); });
}

void CMainFrame::PostTrayMenu() {
    RMessageQueue::Post(*this, [this] { OnTrayMenu(); });
}

void CMainFrame::UnmapToTray() {
    m_bIconic = true;  // the deactivation that comes with unmapping keeps the tray icon
    if (!m_bUnmapped) {
        m_pHeld = get_application();
        if (!m_pHeld) return;
        m_pHeld->hold();
        m_bUnmapped = true;
    }
    hide();
}

void CMainFrame::MapFromTray() {
    if (!m_bUnmapped) return;
    m_bUnmapped = false;
    m_bIconic = false;
    m_pHeld->add_window(*this);
    m_pHeld->release();
    m_pHeld.reset();
    show();
}

void CMainFrame::OnTrayOpen() {
    MapFromTray();
    set_skip_taskbar_hint(false);
    deiconify();
    present();
}

void CMainFrame::PostCommand(int command) {
    RMessageQueue::Post(*this, [this, command] { OnCommand(command); });
}

void CMainFrame::StartHidden() {
    // A StatusNotifier host is known only once the session bus has answered, a moment after the
    // start: until then (at most kHostAnswerMs) the window waits unseen, then goes to the tray
    // or, with no host to come back from, shows minimised.
    if (m_pTrayHosts->Available() == CTrayRules::Kind::None && !m_startHidden.connected()) {
        m_startHidden = Glib::signal_timeout().connect(
            [this] {
                StartHidden();
                return false;
            },
            kHostAnswerMs);
        return;
    }
    m_startHidden.disconnect();
    OnClose();
    if (m_bUnmapped) return;
    show();
}

void CMainFrame::BringToFront(const std::string& startupId) {
    OnTrayOpen();
    // Ends the start-up notification of the request, when it has one.
    if (!startupId.empty()) set_startup_id(startupId);
    // The request is the user's own, made now, also when it comes from a terminal or a key
    // binding without a start-up time: the window takes the focus.
    if (auto window = get_window())
        if (const guint32 now = X11ServerTime(window->gobj())) present(now);
}

void CMainFrame::OnTrayMenu() {
    RMenuResource::Callbacks callbacks;
    // The chosen item reaches the frame as its command, from the main loop.
    callbacks.command = [this](int command) { PostCommand(command); };
    m_pTrayMenu.reset(RMenuResource::BuildPopup(RMenuResource::IDR_TRAYMENU, callbacks));
    if (!m_pTrayMenu) return;
    // Its top left corner at the pointer. There is no triggering event (the click was posted),
    // so the menu is placed by the pointer position on the root window.
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkScreen* screen = nullptr;
    GdkRectangle at = {0, 0, 1, 1};
    gdk_device_get_position(pointer, &screen, &at.x, &at.y);
    m_pTrayMenu->attach_to_widget(*this);
    gtk_menu_popup_at_rect(m_pTrayMenu->gobj(), gdk_screen_get_root_window(screen), &at,
                           GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
}

void CMainFrame::ShowTip(const std::string& text, long nWidth, long nHeight) {
    if (is_active()) return;
    if (text.size() > CKSExternal::kMaxTipText) return;  // the bridge has said so to the page
    if (RLayerSurface::IsWayland() && !RLayerSurface::IsSupported()) {
        // No window of ours can stand in the screen's corner here (GNOME's compositor): the tip
        // becomes a desktop notification, and activating it brings the main window back.
        if (!m_pTipNotification) {
            m_pTipNotification = std::make_unique<RDesktopNotification>();
            m_pTipNotification->signal_activated().connect([this] { PostTrayOpen(); });
        }
        m_pTipNotification->Show(RStrings::Get(AFX_IDS_APP_TITLE),
                                 CTipRules::NotificationBody(text),
                                 static_cast<int>(CTipRules::kShowMs));
        m_tipShownAt = m_clock.GetTickCount();
        return;
    }
    if (!m_tipDlg.IsCreated()) return;
    const auto screen = get_screen();
    const int sw = screen->get_width(), sh = screen->get_height();
    // The work area of the monitor at the screen's lower right corner, where the tip goes.
    GdkRectangle area = {0, 0, sw, sh};
    GdkDisplay* display = gdk_display_get_default();
    if (GdkMonitor* monitor =
            display ? gdk_display_get_monitor_at_point(display, sw - 1, sh - 1) : nullptr)
        gdk_monitor_get_workarea(monitor, &area);
    const auto r =
        CTipRules::Place(sw, sh, {area.x, area.y, area.width, area.height}, nWidth, nHeight);
    m_tipDlg.ShowAt(r.x, r.y, r.width, r.height);
    static const std::string templ = RResources::LookupText("html/tip-template.html");
    m_tipDlg.WriteHtml(CTipRules::Compose(templ, text));
    m_tipShownAt = m_clock.GetTickCount();
}

void CMainFrame::OnTimer(int id) {
    if (id != CTipRules::kTimerId || !CTipRules::ShouldHide(m_clock.GetTickCount(), m_tipShownAt))
        return;
    m_tipShownAt = 0;
    m_tipDlg.hide();
    if (m_pTipNotification) m_pTipNotification->Close();
}

void CMainFrame::FlashNotify(bool flash) {
    if (m_bIconic && m_pTray) {
        if (flash)
            m_pTray->StartBlink();
        else
            m_pTray->StopBlink();
        return;
    }
    if (RLayerSurface::IsWayland()) {
        if (!flash && get_mapped() && !is_active()) RActivation::RequestAttention(*this);
        return;
    }
    set_urgency_hint(!flash);
}

void CMainFrame::OnCommand(int command) {
    switch (command) {
        case ID_APP_QUIT:
            OnAppQuit();
            break;
        case ID_VIEW_REFRESH:
            if (m_pView) m_pView->OnViewRefresh();
            break;
        case ID_SERVER_SETTINGS:
            OnServerSettings();
            break;
        case ID_SCREEN_CAPTURE:
            OnScreenCapture();
            break;
        case ID_CAPTURE_SETTINGS:
            OnCaptureSettings();
            break;
        case ID_TRAY_OPEN:
            OnTrayOpen();
            break;
        case ID_VIEW_STATUS_BAR:
            m_wndStatusBar.set_visible(!m_wndStatusBar.get_visible());
            break;
        default:
            if (m_appCommand) m_appCommand(command);
            break;
    }
}

void CMainFrame::OnServerSettings() {
    CServerDlg dlg(this);
    dlg.m_strServer = m_profile.GetProfileString(RProfileKeys::kSection, RProfileKeys::kServerAddr,
                                                 RProfileKeys::kDefaultServerHost);
    if (dlg.DoModal() != CServerDlg::IDOK) return;
    m_profile.WriteProfileString(RProfileKeys::kSection, RProfileKeys::kServerAddr,
                                 dlg.m_strServer);
    if (dlg.m_bReconnect) m_doc.UpdateAllViews(nullptr, HINT_HOME);
}

void CMainFrame::OnAppQuit() { m_doc.UpdateAllViews(nullptr, HINT_EXIT); }

void CMainFrame::ShowPrompt(RStringId prompt) {
    m_messagePane.remove_all_messages(m_promptContext);
    m_messagePane.push(prompt ? RStrings::Prompt(prompt) : std::string(), m_promptContext);
}

void CMainFrame::ShowIdle() { m_messagePane.remove_all_messages(m_promptContext); }

void CMainFrame::UpdateIndicators() {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
    const bool caps = keymap && gdk_keymap_get_caps_lock_state(keymap);
    const bool num = keymap && gdk_keymap_get_num_lock_state(keymap);
    const bool scrl = keymap && gdk_keymap_get_scroll_lock_state(keymap);
    m_capsPane.set_text(caps ? RStrings::Get(IDS_INDICATOR_CAPS) : "");
    m_numPane.set_text(num ? RStrings::Get(IDS_INDICATOR_NUM) : "");
    m_scrlPane.set_text(scrl ? RStrings::Get(IDS_INDICATOR_SCRL) : "");
}

#include <gdk/gdkx.h>

namespace {
guint32 X11ServerTime(GdkWindow* window) {
    return GDK_IS_X11_WINDOW(window) ? gdk_x11_get_server_time(window) : 0;
}
}  // namespace
