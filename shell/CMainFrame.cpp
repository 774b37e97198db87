#include "CMainFrame.h"


#include "CKSDoc.h"
#include "CKSView.h"
#include "RCommandIds.h"
#include "RMenuResource.h"
#include "RMessageQueue.h"
#include "RResources.h"
#include "RStrings.h"

namespace {

void SetupIndicator(Gtk::Frame& frame, Gtk::Label& pane, RStringId text) {
    // A sunken pane wide enough for its text, which shows only while the lock key is on.
    pane.set_width_chars(static_cast<int>(g_utf8_strlen(RStrings::Get(text).c_str(), -1)) * 2 + 1);
    pane.set_margin_start(4);
    pane.set_margin_end(4);
    frame.set_shadow_type(Gtk::SHADOW_IN);
    frame.add(pane);
    frame.set_margin_start(2);
}

std::vector<Glib::RefPtr<Gdk::Pixbuf>> MainIcons() {
    std::vector<Glib::RefPtr<Gdk::Pixbuf>> icons;
    for (int size : {16, 24, 32, 48, 64, 128}) {
        GError* error = nullptr;
        GdkPixbuf* pixbuf = gdk_pixbuf_new_from_resource(
            RResources::Path("icons/main-" + std::to_string(size) + ".png").c_str(), &error);
        if (pixbuf) icons.push_back(Glib::wrap(pixbuf));
        if (error) g_error_free(error);
    }
    return icons;
}

}  // namespace

CMainFrame::CMainFrame(RProfileStore& profile, CKSDoc& doc) : m_profile(profile), m_doc(doc) {
    m_mark.Bind(this);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::PreCreateWindow() {
    set_default_size(1024, 720);
    set_decorated(true);
    set_resizable(true);
    maximize();
    return true;
}

bool CMainFrame::OnCreate() {
    RResources::Ensure();
    set_icon_list(MainIcons());

    RMenuResource::Callbacks callbacks;
    callbacks.command = [this](int command) { OnCommand(command); };
    callbacks.select = [this](RStringId prompt) { ShowPrompt(prompt); };
    callbacks.deselect = [this] { ShowIdle(); };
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
        g_signal_connect_object(keymap, "state-changed", G_CALLBACK(+[](GdkKeymap*, gpointer window) {
            if (auto* frame = dynamic_cast<CMainFrame*>(Glib::wrap(GTK_WINDOW(window))))
                frame->UpdateIndicators();
        }), gobj(), GConnectFlags(0));
    }
    UpdateIndicators();

    m_pView = std::make_unique<CKSView>(*this, m_profile, m_doc);
    if (!m_pView->Create()) return false;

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
        hide();  // the application ends when its main window is gone
        return;
    }
    // Until the notification-area icon exists, an ordinary close only minimises the window,
    // so that it stays reachable from the task bar.
    iconify();
}

void CMainFrame::OnCommand(int command) {
    switch (command) {
        case ID_APP_QUIT:
            OnAppQuit();
            break;
        case ID_VIEW_REFRESH:
            if (m_pView) m_pView->OnViewRefresh();
            break;
        case ID_VIEW_STATUS_BAR:
            m_wndStatusBar.set_visible(!m_wndStatusBar.get_visible());
            break;
        default:
            if (m_appCommand) m_appCommand(command);
            break;
    }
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
