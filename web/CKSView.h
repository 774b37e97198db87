// The main view: the messenger's page in the main window.
//
// Contract with the frame: constructed with the host, the profile and the document, Create()
// makes its widget, which the frame packs into its client area (it fills it, without border,
// and follows its size); OnInitialUpdate() runs once after the frame is shown; OnUpdate()
// receives the document's hints; OnViewRefresh() is the View > Refresh command.
//
// Every page title becomes the host's window text. The exit address as the title of the
// top-level document on the home origin (the origin the bridge serves), or as the target of a
// navigation of that document, starts the quit, and so does HINT_EXIT: the caption becomes the
// application title, the host's quit flag is set and a close request is posted; from then on
// the view takes no further part. Anywhere else the exit address as a title is an ordinary
// caption and a navigation to it is dropped.
#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "IKSViewHost.h"
#include "RBridgeOrigin.h"
#include "RHtmlView.h"

class RProfileStore;
class CKSDoc;

class CKSView : public RHtmlView {
public:
    CKSView(IKSViewHost& host, RProfileStore& profile, CKSDoc& doc);
    ~CKSView() override;

    // Creates the view's widget and its browser control, zoomed as "zoom_percent" says; every
    // change of the zoom is written back there. False when they cannot be made.
    bool Create();
    // The widget the frame packs into its client area; valid after Create() succeeded.
    using RHtmlView::GetWidget;

    // Starts loading the home address, then sets the site's host flags to DOCHOSTUIFLAG_THEME,
    // so the home page's document already sees them.
    void OnInitialUpdate();
    // HINT_HOME: load the home address for server_addr as stored now (the default host when
    // absent; see RWebAddress::Home), or show the error page saying why it is not loaded;
    // HINT_LAYOUT: lay the page out again and repaint it; HINT_EXIT: navigate to the exit
    // address; any other value: nothing. pSender is not used.
    void OnUpdate(CKSView* pSender, long lHint);
    // Reloads the current page, whichever it is.
    void OnViewRefresh();

    // The bridge serves the top-level document whose origin is the home address's origin as
    // stored when that document loaded (or an https origin on the home host that the home
    // address was redirected to, see RBridgeOrigin::ForDocument), and only calls from that
    // origin.
    bool BridgeAllows(const std::string& requestOrigin) const override;
    // The document the bridge serves may leave through the exit address; after HINT_EXIT any
    // document may.
    bool ExitAllowed() const override;

protected:
    void OnDocumentCommitted() override;
    void OnTitleChange(const std::string& text) override;
    Gtk::Window* GetDialogParent() override;

private:
    // "server_addr" as stored now (the default host when absent).
    std::string StoredServerAddr() const;

    IKSViewHost& m_host;
    RProfileStore& m_profile;
    CKSDoc& m_doc;
    bool m_bExitSeen = false;     // the quit has started; later titles no longer reach the caption
    bool m_bQuitCommand = false;  // HINT_EXIT has come
    std::string m_strBridgeOrigin;     // the origin the bridge serves for the current document
    RBridgeOrigin::Upgrade m_upgrade;  // the https origin the home address was redirected to
};
