#include "CKSView.h"

#include "CKSDoc.h"
#include "RBridgeOrigin.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "RStrings.h"
#include "RWebAddress.h"

CKSView::CKSView(IKSViewHost& host, RProfileStore& profile, CKSDoc& doc)
    : m_host(host), m_profile(profile), m_doc(doc) {
    m_doc.AddView(this);
}

CKSView::~CKSView() { m_doc.RemoveView(this); }

bool CKSView::Create() {
    if (!RHtmlView::Create(nullptr)) return false;
    const int zoom = m_profile.GetProfileInt(RProfileKeys::kSection, RProfileKeys::kZoomPercent,
                                             RProfileKeys::kDefaultZoomPercent);
    EnableZoom(zoom, [this](int percent) {
        m_profile.WriteProfileInt(RProfileKeys::kSection, RProfileKeys::kZoomPercent, percent);
    });
    return true;
}

void CKSView::OnInitialUpdate() {
    OnUpdate(nullptr, HINT_HOME);
    SetHostFlags(DOCHOSTUIFLAG_THEME);
}

void CKSView::OnUpdate(CKSView*, long lHint) {
    switch (lHint) {
        case HINT_HOME: {
            const std::string server = StoredServerAddr();
            const std::string home = RWebAddress::Home(server);
            ExpectBridgeOrigin(RBridgeOrigin::Of(home));
            if (!home.empty()) {
                Navigate2(home);
                break;
            }
            // Nothing but an http or https address is loaded from the profile.
            RErrorPage::Failure failure;
            failure.kind = RErrorPage::Kind::Scheme;
            failure.detail = RWebAddress::RefusedScheme(server);
            failure.retry = false;
            ShowErrorPage(server, failure);
            break;
        }
        case HINT_LAYOUT:
            Relayout();
            break;
        case HINT_EXIT:
            m_bQuitCommand = true;
            Navigate2(RWebAddress::kExitAddress);
            break;
        default:
            break;
    }
}

void CKSView::OnViewRefresh() { Refresh(); }

void CKSView::OnTitleChange(const std::string& text) {
    if (m_bExitSeen) return;  // quitting: the caption stays the application title
    if (!RWebAddress::IsExit(text) || !ExitAllowed()) {
        m_host.SetWindowText(text);
        return;
    }
    m_bExitSeen = true;
    m_host.SetWindowText(RStrings::Get(AFX_IDS_APP_TITLE));
    m_host.SetQuitting(true);
    m_host.PostClose();
}

Gtk::Window* CKSView::GetDialogParent() { return m_host.GetMainWindow(); }

void CKSView::OnDocumentCommitted() {
    const std::string home = RWebAddress::Home(StoredServerAddr());
    m_strBridgeOrigin = RBridgeOrigin::ForDocument(home, GetLocationURL(), GetLoadStartURL(),
                                                   WasRedirected(), &m_upgrade);
    ExpectBridgeOrigin(RBridgeOrigin::Of(home));  // for the documents after this one
}

bool CKSView::BridgeAllows(const std::string& requestOrigin) const {
    return RBridgeOrigin::Of(GetLocationURL()) == m_strBridgeOrigin &&
           RBridgeOrigin::Allows(m_strBridgeOrigin, requestOrigin);
}

bool CKSView::ExitAllowed() const { return m_bQuitCommand || !m_strBridgeOrigin.empty(); }

std::string CKSView::StoredServerAddr() const {
    return m_profile.GetProfileString(RProfileKeys::kSection, RProfileKeys::kServerAddr,
                                      RProfileKeys::kDefaultServerHost);
}
