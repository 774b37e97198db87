// The main view: the messenger's page in the main window.
//
// Contract with the frame (the implementation behind it grows with the browser host):
// constructed with the host and the profile, Create() makes its widget, which the frame packs
// into its client area; OnInitialUpdate() runs once after the frame is shown; OnUpdate()
// receives the document's hints; OnViewRefresh() is the View > Refresh command.
#pragma once

#include <gtkmm/widget.h>

#include <memory>

#include "IKSViewHost.h"

class RProfileStore;
class CKSDoc;

class CKSView {
public:
    CKSView(IKSViewHost& host, RProfileStore& profile, CKSDoc& doc);
    virtual ~CKSView();
    CKSView(const CKSView&) = delete;
    CKSView& operator=(const CKSView&) = delete;

    // Creates the view's widget; false when it cannot be made.
    bool Create();
    // The widget the frame packs into its client area; valid after Create() succeeded.
    Gtk::Widget& GetWidget();

    void OnInitialUpdate();
    void OnUpdate(CKSView* pSender, long lHint);
    void OnViewRefresh();

private:
    IKSViewHost& m_host;
    RProfileStore& m_profile;
    CKSDoc& m_doc;
    std::unique_ptr<Gtk::Widget> m_pWidget;
};
