// The program's reusable browser view: a view window holding one browser control (a
// WebKitWebView on the process's web context) with a control site of the program's own, which
// answers the engine's host-UI questions (ROleControlSite). The main view and the tip view
// derive from it.
//
// Behaviour every browser view shares:
// - the view window's name is "RHtmlView", whatever name the caller passes;
// - the engine's own context menu shows unless the site's flags have
//   DOCHOSTUIFLAG_DISABLE_HELP_MENU;
// - every title the page sets reaches OnTitleChange; a document that has had no title by the
//   time it has loaded (the engine's own error page is one) carries its address as title;
// - every new document asks the site for a new window.external object, which lives as long as
//   that document is current;
// - the view's own navigation to the exit address (Navigate2) never reaches the engine: it is
//   reported to OnTitleChange as the title, as if the engine had loaded an untitled document
//   there, and the page stays; a page's navigation there is reported the same way only when it
//   is the top-level document's and the view allows it (ExitAllowed), and is dropped otherwise;
// - a navigation to an address whose scheme the engine does not show (RWebAddress::
//   IsEngineScheme) never replaces the page: a link the user followed is handed to the
//   desktop's handler for that scheme when there is one, and anything else is dropped;
// - a link or script asking for a new window opens its address in the user's default browser
//   (http, https and mailto only; anything else is dropped) and the view stays where it was;
//   a mail address is handed to the mail program the same way from any link, never loaded;
// - a response the engine cannot show, or one sent as an attachment, is downloaded through
//   RDownloadSaver (save dialog, failure message);
// - a top-level page that cannot be loaded (refused, unknown name, time-out, a 5xx answer, a
//   certificate the engine does not trust) is replaced by the program's error page
//   (RErrorPage), a document of its own at about:blank titled with the application title,
//   which gets no bridge; unless the failure was the certificate, the view loads the address
//   again by itself after the pauses of RRetrySchedule, while the error page stays on screen,
//   until it loads.
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/window.h>
#include <sigc++/connection.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RErrorPage.h"
#include "ROccManager.h"
#include "RRetrySchedule.h"

class RHtmlView {
public:
    RHtmlView();
    virtual ~RHtmlView();
    RHtmlView(const RHtmlView&) = delete;
    RHtmlView& operator=(const RHtmlView&) = delete;

    // Creates the view window and the browser control inside it, with its site. False when
    // the control cannot be made; nothing is left behind then. lpszWindowName (may be nullptr)
    // names the browser control; the view window is always named "RHtmlView".
    // With a related view, the new browser control shares that view's web process, settings and
    // scripts (a tip needs no process of its own).
    bool Create(const char* lpszWindowName, const RHtmlView* related = nullptr);

    // The view window (valid after Create succeeded); it grows to fill what it is packed in,
    // and the browser control fills it, without border.
    Gtk::Widget& GetWidget();
    // The browser control; nullptr before Create.
    WebKitWebView* GetBrowser() const { return m_pBrowserApp; }

    // Stores dwFlags as the host flags of this view's site (DOCHOSTUIFLAG_DISABLE_HELP_MENU keeps
    // the engine's context menu away). Requires Create to have succeeded.
    void SetHostFlags(uint32_t dwFlags);
    // Starts loading url and returns at once.
    void Navigate2(const std::string& url);
    // Replaces the current document with html, as a document at baseUri (for its relative
    // addresses and its origin); returns at once.
    void LoadHtml(const std::string& html, const char* baseUri);
    // Reloads the current document; on the error page, tries the failed address again now.
    void Refresh();
    // Shows the error page for address in place of the current document. With failure.retry,
    // loads address again after the next pause of the view's schedule.
    void ShowErrorPage(const std::string& address, const RErrorPage::Failure& failure);
    // True while the current document is the error page.
    bool IsShowingErrorPage() const { return m_bErrorPage; }
    // Lets the user zoom the page: Ctrl+plus and Ctrl+minus (also on the keypad) and Ctrl with
    // the wheel step through RZoomSteps, Ctrl+0 goes back to 100 %. Starts at percent (brought
    // into the steps' range); changed gets each new value.
    void EnableZoom(int percent, std::function<void(int percent)> changed);
    // The zoom in percent (100 until EnableZoom).
    int GetZoomPercent() const { return m_nZoomPercent; }
    // Lays the browser control out again and repaints it.
    void Relayout();
    // The address of the current document; "" when there is none.
    std::string GetLocationURL() const;

    // The factory of window.external objects for the documents of this view; set before Create.
    void SetExternalFactory(ROleControlSite::ExternalFactory factory) {
        m_occManager.SetExternalFactory(std::move(factory));
    }
    // Injects the bridge script (RScriptBridge) into this view's top-level documents; after Create.
    void EnableBridge();
    // Whether a bridge call from requestOrigin ("" for an opaque origin) may be served for the
    // current document. No document may, unless a view says otherwise.
    virtual bool BridgeAllows(const std::string& requestOrigin) const;
    // window.external of the current document; nullptr when the site made none. Valid until
    // the next document commits.
    CKSExternal* GetExternalObject() const { return m_pExternal.get(); }
    // Whether the current top-level document may end the program through the exit address.
    // No document may, unless a view says otherwise.
    virtual bool ExitAllowed() const;

protected:
    // A new document has been committed (before any of its script runs).
    virtual void OnDocumentCommitted() {}
    // The origin this view's documents may get the bridge on ("": none); see
    // RScriptBridge::ExpectOrigin. Takes effect from the next document on.
    void ExpectBridgeOrigin(const std::string& origin);
    // Where the load of the current (or loading) top-level document started, and whether it was
    // redirected on its way.
    const std::string& GetLoadStartURL() const { return m_strLoadStart; }
    bool WasRedirected() const { return m_bRedirected; }
    // The page title changed to text (see above for untitled documents and the exit address).
    virtual void OnTitleChange(const std::string& text);
    // The parent window for the save dialog and message boxes this view opens; may be nullptr.
    virtual Gtk::Window* GetDialogParent();

    ROccManager m_occManager;

private:
    static void OnNotifyTitle(WebKitWebView* web, GParamSpec*, gpointer self);
    static void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer self);
    static gboolean OnDecidePolicy(WebKitWebView* web, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static GtkWidget* OnCreateWebView(WebKitWebView* web, WebKitNavigationAction* action,
                                      gpointer self);
    static gboolean OnContextMenu(WebKitWebView* web, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer self);
    static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
    static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean OnLoadFailed(WebKitWebView* web, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self);
    static gboolean OnLoadFailedWithTlsErrors(WebKitWebView* web, gchar* uri, GTlsCertificate*,
                                              GTlsCertificateFlags errors, gpointer self);

    void OnNewDocument();
    // True once for every LoadHtml at uri: the view's own written document may go there,
    // whatever its scheme.
    bool TakeWrite(const std::string& uri);
    // Hands uri to the user's default browser when RWebAddress::MayOpenExternally allows it.
    void OpenExternally(const char* uri);
    // Hands uri to the desktop's handler for its scheme when there is one and
    // RWebAddress::MayHandToDesktop allows it; drops it otherwise.
    void HandToDesktop(const std::string& uri);
    void DestroyControl();
    void OnCommitted();
    void SetZoom(int percent);
    void RetryNow();

    std::unique_ptr<Gtk::Box> m_pWindow;
    WebKitWebView* m_pBrowserApp = nullptr;    // one reference held
    WebKitWebContext* m_pContext = nullptr;    // one reference held
    std::unique_ptr<ROleControlSite> m_pSite;  // the control's site, dies with the control
    std::unique_ptr<CKSExternal> m_pExternal;  // window.external of the current document
    bool m_bTitled = false;             // the current document has reported a title of its own
    bool m_bLoaded = false;             // the current document has finished loading
    std::vector<std::string> m_writes;  // addresses of written documents not yet loading
    std::string m_strLoadStart;         // where the latest top-level load started
    bool m_bRedirected = false;         // that load has been redirected
    // The error page: whether it is the current document, how many of its loads have not
    // committed yet, the address it stands for, and the next attempt to load that again.
    bool m_bErrorPage = false;
    int m_nErrorPagesPending = 0;
    std::string m_strFailedUri;
    RRetrySchedule m_retry;
    sigc::connection m_retryTimer;
    int m_nZoomPercent = 100;
    double m_zoomScroll = 0;  // smooth wheel movement not yet turned into a zoom step
    std::function<void(int)> m_zoomChanged;
    unsigned m_nServerStatus = 0;  // the 5xx answer the view turned away for the page loading
};
