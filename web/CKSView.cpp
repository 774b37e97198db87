#include "CKSView.h"

#include <gtkmm/box.h>

#include "CKSDoc.h"
#include "RStrings.h"

CKSView::CKSView(IKSViewHost& host, RProfileStore& profile, CKSDoc& doc)
    : m_host(host), m_profile(profile), m_doc(doc) {
    m_doc.AddView(this);
}

CKSView::~CKSView() { m_doc.RemoveView(this); }

bool CKSView::Create() {
    m_pWidget = std::make_unique<Gtk::Box>();
    m_pWidget->show();
    return true;
}

Gtk::Widget& CKSView::GetWidget() { return *m_pWidget; }

void CKSView::OnInitialUpdate() { OnUpdate(nullptr, HINT_HOME); }

void CKSView::OnUpdate(CKSView*, long lHint) {
    if (lHint != HINT_EXIT) return;
    // Without a page yet, the exit address is "seen" at once.
    m_host.SetWindowText(RStrings::Get(AFX_IDS_APP_TITLE));
    m_host.SetQuitting(true);
    m_host.PostClose();
}

void CKSView::OnViewRefresh() {}
