/*
 * Wraps a WebKit web view in a GTK box and settles what the engine leaves to its host: where
 * navigations go, what is downloaded, what a failed load shows and what caption a page gets. The
 * engine's signals arrive in static handlers that find the view through their last argument. A
 * refused or failed load ends in ShowErrorPage, whose own commit OnCommitted must tell apart from
 * a real page. Create comes before any other use, and DestroyControl undoes it.
 */
#include "RHtmlView.h"

#include <glibmm/main.h>
#include <libsoup/soup.h>

#include "CKSExternal.h"
#include "RDownloadSaver.h"
#include "RResources.h"
#include "RScriptBridge.h"
#include "RWebAddress.h"
#include "RWebContext.h"
#include "RZoomSteps.h"

namespace {

// Null when there is no action or no request. The string belongs to the request, so DecisionUri
// copies it.
const char* RequestUri(WebKitNavigationAction* action) {
    WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
    return request ? webkit_uri_request_get_uri(request) : nullptr;
}

// The address a navigation or new-window decision is about; "" when it has none.
std::string DecisionUri(WebKitPolicyDecision* decision) {
    const char* uri = RequestUri(webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
    return uri ? uri : "";
}

// True when the response is to be saved rather than shown.
bool IsDownload(WebKitResponsePolicyDecision* decision) {
    // A type the engine cannot display is saved whatever the headers say.
    if (!webkit_response_policy_decision_is_mime_type_supported(decision)) return true;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    SoupMessageHeaders* headers =
        response ? webkit_uri_response_get_http_headers(response) : nullptr;
    char* disposition = nullptr;
    bool attachment = false;
    if (headers && soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        attachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

// The 5xx status of a top-level page's answer; 0 for any other answer.
unsigned ServerErrorStatus(WebKitResponsePolicyDecision* decision) {
    // Only the top-level page counts: a 503 for an image or a frame gives 0 and leaves the page
    // alone.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return 0;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
    return status >= 500 && status <= 599 ? status : 0;
}

// Starts the desktop's default program for uri without waiting, so a slow handler never stalls
// the window. A failed hand-over has nowhere to go: the page stays as it is.
void LaunchDefault(const char* uri) {
    GdkDisplay* display = gdk_display_get_default();
    GdkAppLaunchContext* launch = display ? gdk_display_get_app_launch_context(display) : nullptr;
    g_app_info_launch_default_for_uri_async(uri, launch ? G_APP_LAUNCH_CONTEXT(launch) : nullptr,
                                            nullptr, nullptr, nullptr);
    // The display handed out a new reference to the launch context, which is released here.
    if (launch) g_object_unref(launch);
}

}  // namespace

RHtmlView::RHtmlView() = default;

RHtmlView::~RHtmlView() { DestroyControl(); }

// Starts by destroying the previous control, so it can be called again. On failure everything
// acquired so far is released. A related view makes the engine create the new browser from that
// view instead of from m_pContext.
bool RHtmlView::Create(const char* lpszWindowName, const RHtmlView* related) {
    DestroyControl();
    m_pWindow = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    m_pWindow->set_name("RHtmlView");
    m_pWindow->set_hexpand(true);
    m_pWindow->set_vexpand(true);

    m_pContext = RWebContext::Get() ? RWebContext::Get() : webkit_web_context_get_default();
    // Matches the unref in DestroyControl; neither source of the context hands over a reference to
    // keep.
    g_object_ref(m_pContext);
    m_pSite = m_occManager.CreateSite();
    GtkWidget* browser = related && related->m_pBrowserApp
                             ? webkit_web_view_new_with_related_view(related->m_pBrowserApp)
                             : webkit_web_view_new_with_context(m_pContext);
    if (!browser) {
        DestroyControl();
        return false;
    }
    // A new widget has a floating reference. Sinking it gives this object a reference of its own,
    // so the browser survives its removal from the box until DestroyControl lets go.
    m_pBrowserApp = WEBKIT_WEB_VIEW(g_object_ref_sink(browser));
    if (lpszWindowName) gtk_widget_set_name(browser, lpszWindowName);

    g_signal_connect(browser, "notify::title", G_CALLBACK(OnNotifyTitle), this);
    g_signal_connect(browser, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(browser, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(browser, "create", G_CALLBACK(OnCreateWebView), this);
    g_signal_connect(browser, "context-menu", G_CALLBACK(OnContextMenu), this);
    g_signal_connect(browser, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(browser, "load-failed-with-tls-errors", G_CALLBACK(OnLoadFailedWithTlsErrors),
                     this);
    // Connected to the context, not the browser, so downloads of other views in the same context
    // arrive too; OnDownloadStarted filters them.
    g_signal_connect(m_pContext, "download-started", G_CALLBACK(OnDownloadStarted), this);

    gtk_box_pack_start(GTK_BOX(m_pWindow->gobj()), browser, TRUE, TRUE, 0);
    gtk_widget_show(browser);
    m_pWindow->show();
    return true;
}

// The timer stops first because its callback uses this object. Signals are disconnected before the
// references they depend on are dropped, so no handler is called during the teardown. The pointers
// are set to null as they are released, so a second call does not release them twice.
void RHtmlView::DestroyControl() {
    m_retryTimer.disconnect();
    if (m_pContext) {
        g_signal_handlers_disconnect_by_data(m_pContext, this);
        g_object_unref(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pBrowserApp) {
        RScriptBridge::Detach(m_pBrowserApp);
        // Must precede gtk_widget_destroy, which could otherwise emit signals into a
        // half-dismantled view.
        g_signal_handlers_disconnect_by_data(m_pBrowserApp, this);
        if (m_pWindow)
            gtk_container_remove(GTK_CONTAINER(m_pWindow->gobj()), GTK_WIDGET(m_pBrowserApp));
        gtk_widget_destroy(GTK_WIDGET(m_pBrowserApp));
        g_object_unref(m_pBrowserApp);
        m_pBrowserApp = nullptr;
    }
    m_pExternal.reset();
    m_occManager.ReleaseSite(m_pSite.get());
    m_pSite.reset();
    m_pWindow.reset();
}

// Valid only after a successful Create and until DestroyControl; m_pWindow is null otherwise.
Gtk::Widget& RHtmlView::GetWidget() { return *m_pWindow; }

// Without a site the flags are dropped, not remembered for a later one.
void RHtmlView::SetHostFlags(uint32_t dwFlags) {
    if (m_occManager.m_pSite) m_occManager.m_pSite->m_dwHostFlags = dwFlags;
}

void RHtmlView::Navigate2(const std::string& url) {
    if (!m_pBrowserApp) return;
    if (RWebAddress::IsExit(url)) {
        // The program's own way out: it never reaches the engine, and the page stays.
        OnTitleChange(RWebAddress::kExitAddress);
        return;
    }
    webkit_web_view_load_uri(m_pBrowserApp, url.c_str());
}

void RHtmlView::LoadHtml(const std::string& html, const char* baseUri) {
    if (!m_pBrowserApp) return;
    // Remembered before the load begins, so that OnDecidePolicy can recognise this navigation as
    // the view's own even when the scheme is one it would turn away. Without a base the document's
    // address is about:blank, and nothing is noted.
    if (baseUri) m_writes.push_back(baseUri);
    webkit_web_view_load_html(m_pBrowserApp, html.c_str(), baseUri);
}

// Removes one entry per match. Two writes with the same base leave two entries, and each lets one
// navigation through.
bool RHtmlView::TakeWrite(const std::string& uri) {
    for (auto it = m_writes.begin(); it != m_writes.end(); ++it) {
        if (*it != uri) continue;
        m_writes.erase(it);
        return true;
    }
    return false;
}

void RHtmlView::Refresh() {
    if (!m_pBrowserApp) return;
    // Reloading would only fetch the blank address behind the error page, so the failed address is
    // loaded again. It is empty for a Scheme failure, where trying again is pointless, and then
    // nothing happens.
    if (m_bErrorPage) {
        if (!m_strFailedUri.empty()) RetryNow();
        return;
    }
    webkit_web_view_reload(m_pBrowserApp);
}

// Replaces the page by an explanation and, if the failure allows it, arms a single timer for the
// next attempt. An older timer is dropped first, so two never run side by side.
void RHtmlView::ShowErrorPage(const std::string& address, const RErrorPage::Failure& failure) {
    if (!m_pBrowserApp) return;
    m_retryTimer.disconnect();
    // In milliseconds: 5000 shows as 5 seconds on the page and sets the timer to 5000. Next is
    // called only for a failure worth retrying, so others do not use up a pause.
    const unsigned pause = failure.retry ? m_retry.Next() : 0;
    m_strFailedUri = failure.kind == RErrorPage::Kind::Scheme ? std::string() : address;
    static const std::string templ = RResources::LookupText("html/error-page.html");
    // Counted before the load, because OnCommitted recognises the error page by this number and
    // the blank address.
    ++m_nErrorPagesPending;
    LoadHtml(RErrorPage::Compose(templ, address, failure, pause / 1000), nullptr);
    if (pause > 0 && !m_strFailedUri.empty())
        m_retryTimer = Glib::signal_timeout().connect(
            [this] {
                // Does nothing once another document has taken over. While the error page is shown
                // or still on its way, the failed address is loaded again; returning false makes
                // the timer fire once.
                if (m_bErrorPage || m_nErrorPagesPending > 0) RetryNow();
                return false;
            },
            pause);
}

void RHtmlView::RetryNow() {
    m_retryTimer.disconnect();
    Navigate2(m_strFailedUri);
}

void RHtmlView::EnableZoom(int percent, std::function<void(int percent)> changed) {
    if (!m_pBrowserApp) return;
    // The callback is cleared while the starting level is applied, so the caller is told only of
    // later changes and not of the value it has just passed in.
    m_zoomChanged = nullptr;
    SetZoom(RZoomSteps::Clamp(percent));
    m_zoomChanged = std::move(changed);
    // Each call connects the handlers again, so call this once for each created browser; otherwise
    // one key press would count twice.
    g_signal_connect(m_pBrowserApp, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(m_pBrowserApp, "scroll-event", G_CALLBACK(OnScroll), this);
}

void RHtmlView::SetZoom(int percent) {
    // An unchanged level is not reported, so pressing a key at the end of the range does not call
    // the callback when the step yields the same percentage.
    if (!m_pBrowserApp || percent == m_nZoomPercent) return;
    m_nZoomPercent = percent;
    webkit_web_view_set_zoom_level(m_pBrowserApp, percent / 100.0);
    if (m_zoomChanged) m_zoomChanged(percent);
}

gboolean RHtmlView::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    // Shift is ignored because "+" needs it on many keyboards. The default mask also leaves out
    // Caps Lock and Num Lock, while Ctrl with Alt does not match.
    const GdkModifierType mods = static_cast<GdkModifierType>(
        event->state & gtk_accelerator_get_default_mod_mask() & ~GDK_SHIFT_MASK);
    if (mods != GDK_CONTROL_MASK) return FALSE;
    auto* view = static_cast<RHtmlView*>(self);
    switch (event->keyval) {
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add:
            view->SetZoom(RZoomSteps::In(view->m_nZoomPercent));
            return TRUE;
        case GDK_KEY_minus:
        case GDK_KEY_underscore:
        case GDK_KEY_KP_Subtract:
            view->SetZoom(RZoomSteps::Out(view->m_nZoomPercent));
            return TRUE;
        case GDK_KEY_0:
        case GDK_KEY_KP_0:
        // The keypad's 0 sends this key when Num Lock is off.
        case GDK_KEY_KP_Insert:
            view->SetZoom(RZoomSteps::kNormal);
            return TRUE;
        default:
            return FALSE;
    }
}

gboolean RHtmlView::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    // Shift is not masked out here as it is for keys: Ctrl with Shift and the wheel is left to the
    // page.
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
    auto* view = static_cast<RHtmlView*>(self);
    int steps = 0;  // > 0: in
    if (event->direction == GDK_SCROLL_UP) steps = 1;
    if (event->direction == GDK_SCROLL_DOWN) steps = -1;
    if (event->direction == GDK_SCROLL_SMOOTH) {
        // Downward movement is positive, so it is subtracted to make upward mean in. Three events
        // of -0.4 add up to 0.4, 0.8 and 1.2; the third gives one step in, and the remaining 0.2
        // is dropped. A single large movement also gives only one step.
        view->m_zoomScroll -= event->delta_y;
        if (view->m_zoomScroll >= 1 || view->m_zoomScroll <= -1) {
            steps = view->m_zoomScroll > 0 ? 1 : -1;
            view->m_zoomScroll = 0;
        }
    }
    if (steps > 0) view->SetZoom(RZoomSteps::In(view->m_nZoomPercent));
    if (steps < 0) view->SetZoom(RZoomSteps::Out(view->m_nZoomPercent));
    return TRUE;  // the page never scrolls while Ctrl is held
}

void RHtmlView::Relayout() {
    if (!m_pBrowserApp) return;
    gtk_widget_queue_resize(GTK_WIDGET(m_pBrowserApp));
    gtk_widget_queue_draw(GTK_WIDGET(m_pBrowserApp));
}

std::string RHtmlView::GetLocationURL() const {
    const char* uri = m_pBrowserApp ? webkit_web_view_get_uri(m_pBrowserApp) : nullptr;
    return uri ? uri : "";
}

// Does nothing here. It receives the page's title, the address of a document that finished without
// one, or RWebAddress::kExitAddress when the program is to be left.
void RHtmlView::OnTitleChange(const std::string&) {}

void RHtmlView::EnableBridge() {
    if (m_pBrowserApp) RScriptBridge::Attach(this, m_pBrowserApp);
}

bool RHtmlView::BridgeAllows(const std::string&) const { return false; }

// With this answer OnDecidePolicy drops every navigation to the exit address; Navigate2 does not
// ask and still honours it.
bool RHtmlView::ExitAllowed() const { return false; }

void RHtmlView::ExpectBridgeOrigin(const std::string& origin) {
    if (m_pBrowserApp) RScriptBridge::ExpectOrigin(m_pBrowserApp, origin);
}

// Null is a valid answer: the download dialogs then open without a parent.
Gtk::Window* RHtmlView::GetDialogParent() { return nullptr; }

// Runs for each committed document, error pages included. The bridge is told first, then the old
// external object is let go before the site supplies another, and OnDocumentCommitted comes last
// so that it finds both renewed.
void RHtmlView::OnNewDocument() {
    if (!m_pSite) return;
    RScriptBridge::NewDocument(m_pBrowserApp);
    m_pExternal.reset();
    m_pSite->GetExternal(&m_pExternal);
    OnDocumentCommitted();
}

void RHtmlView::OpenExternally(const char* uri) {
    if (uri && RWebAddress::MayOpenExternally(uri)) LaunchDefault(uri);
}

void RHtmlView::HandToDesktop(const std::string& uri) {
    if (!RWebAddress::MayHandToDesktop(uri)) return;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(RWebAddress::Scheme(uri).c_str());
    // Only the existence of a handler matters, so its reference is dropped at once and the launch
    // looks it up again.
    if (!handler) return;  // nothing on this desktop takes it: the link does nothing
    g_object_unref(handler);
    LaunchDefault(uri.c_str());
}

// An empty title is passed on only after loading has finished, for instance when a script clears
// it; before that the caption stays as it is.
void RHtmlView::OnNotifyTitle(WebKitWebView* web, GParamSpec*, gpointer self) {
    const char* title = webkit_web_view_get_title(web);
    auto* view = static_cast<RHtmlView*>(self);
    if (title && *title) {
        view->m_bTitled = true;
    } else if (!view->m_bLoaded) {
        // A new document has no title until it names one; the caption keeps the last until it
        // does, or until it finishes loading untitled and carries its address.
        return;
    }
    view->OnTitleChange(title ? title : "");
}

void RHtmlView::OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer self) {
    auto* view = static_cast<RHtmlView*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        // Cleared so that a 5xx status of an earlier load is not blamed for the failure of this
        // one.
        view->m_nServerStatus = 0;
        const char* uri = webkit_web_view_get_uri(web);
        // Kept because a blocked port commits about:blank, and by then the engine no longer
        // reports the address that was asked for.
        view->m_strLoadStart = uri ? uri : "";
        view->m_bRedirected = false;
    } else if (event == WEBKIT_LOAD_REDIRECTED) {
        view->m_bRedirected = true;
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        view->m_bTitled = false;
        view->m_bLoaded = false;
        // Goes before OnNewDocument, so m_bErrorPage already describes the new document when the
        // bridge and OnDocumentCommitted run.
        view->OnCommitted();
        view->OnNewDocument();
    } else if (event == WEBKIT_LOAD_FINISHED) {
        view->m_bLoaded = true;
        if (view->m_bTitled) return;
        // The engine leaves an untitled document (its own error page among them) without a
        // title; such a document carries its address as title.
        const char* title = webkit_web_view_get_title(web);
        const char* uri = webkit_web_view_get_uri(web);
        if ((!title || !*title) && uri && *uri) {
            view->m_bTitled = true;
            view->OnTitleChange(uri);
        }
    }
}

// Tells three commits apart: the view's own error page, a blank document in place of a blocked
// port, and a real page. Only the last one ends the retrying and starts the pauses over. For an
// error page the timer and the sequence of pauses must survive, or each attempt would wait as
// briefly as the first.
void RHtmlView::OnCommitted() {
    const std::string uri = GetLocationURL();
    if (m_nErrorPagesPending > 0 && uri == "about:blank") {
        --m_nErrorPagesPending;
        m_bErrorPage = true;
        return;
    }
    RErrorPage::Failure failure;
    if (RErrorPage::FromBlankCommit(m_strLoadStart, uri, &failure)) {
        ShowErrorPage(m_strLoadStart, failure);
        return;
    }
    // Another document: the page loaded, or the user went elsewhere.
    m_bErrorPage = false;
    // Error pages still on their way are forgotten; a count left over would make a later
    // about:blank pass for one of them.
    m_nErrorPagesPending = 0;
    m_retryTimer.disconnect();
    m_retry.Reset();
}

gboolean RHtmlView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self) {
    auto* view = static_cast<RHtmlView*>(self);
    if (uri && RWebAddress::IsExit(uri)) {
        // The top-level document leaving through the exit address, which OnDecidePolicy let
        // through: the engine has no page there.
        view->OnTitleChange(RWebAddress::kExitAddress);
        return TRUE;
    }
    RErrorPage::Failure failure;
    // TRUE even when there is nothing to show: it keeps the engine from putting up its own error
    // page, so the current page stays after a cancelled load or a download.
    if (!RErrorPage::FromLoadError(error, view->m_nServerStatus, &failure)) return TRUE;
    view->ShowErrorPage(uri ? uri : "", failure);
    return TRUE;
}

// Unlike OnLoadFailed this handler has the certificate flags, so the page can name the exact
// problem. The failure has retry off, so no timer is set.
gboolean RHtmlView::OnLoadFailedWithTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                              GTlsCertificateFlags errors, gpointer self) {
    // The certificate is never accepted: the page is not shown and the error page names why.
    static_cast<RHtmlView*>(self)->ShowErrorPage(uri ? uri : "",
                                                 RErrorPage::FromCertificate(errors));
    return TRUE;
}

// TRUE means the decision has been answered here, and each such path first calls ignore or
// download. FALSE leaves the answer to the engine, which then goes ahead by its defaults.
gboolean RHtmlView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
    auto* view = static_cast<RHtmlView*>(self);
    switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
            const std::string uri = DecisionUri(decision);
            // Tested before the scheme rules below, and unlike other foreign addresses it needs no
            // user gesture.
            if (RWebAddress::IsMailAddress(uri)) {
                webkit_policy_decision_ignore(decision);
                view->OpenExternally(uri.c_str());
                return TRUE;
            }
            if (RWebAddress::IsExit(uri)) {
                // The engine does not say which frame navigates. A view whose top-level
                // document may leave lets the navigation start: only the top-level document's
                // fails as a load of the view (OnLoadFailed), a frame's ends in an empty frame.
                // Everywhere else it is dropped.
                if (view->ExitAllowed()) return FALSE;
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            // The engine's own schemes pass, and so does a document this view wrote itself under
            // another address. TakeWrite comes last because it uses up its entry, which should
            // happen only when the entry is what decides.
            if (uri.empty() || RWebAddress::IsEngineScheme(RWebAddress::Scheme(uri)) ||
                view->TakeWrite(uri))
                return FALSE;
            // An address the engine cannot show never replaces the page: a link the user
            // followed goes to the desktop's handler for its scheme, if there is one.
            webkit_policy_decision_ignore(decision);
            if (webkit_navigation_action_is_user_gesture(
                    webkit_navigation_policy_decision_get_navigation_action(
                        WEBKIT_NAVIGATION_POLICY_DECISION(decision))))
                view->HandToDesktop(uri);
            return TRUE;
        }
        // No second window is opened: the address goes to the desktop's program if OpenExternally
        // accepts it, and the current page stays.
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
            const std::string uri = DecisionUri(decision);
            webkit_policy_decision_ignore(decision);
            view->OpenExternally(uri.c_str());
            return TRUE;
        }
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
            auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            const unsigned status = ServerErrorStatus(response);
            // Asked before the download test, so a 503 sent as an attachment is shown as an error
            // and not saved as a file.
            if (status != 0) {
                // The error page takes the place of the server's own error answer.
                view->m_nServerStatus = status;
                // Ignoring the answer makes the engine report an interrupted load. OnLoadFailed
                // then passes the status stored above to FromLoadError, which turns it into a
                // ServerError; without it the interruption would count as intended and show
                // nothing.
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            if (!IsDownload(response)) return FALSE;
            // The engine announces the download through the context, where OnDownloadStarted picks
            // it up.
            webkit_policy_decision_download(decision);
            return TRUE;
        }
    }
    return FALSE;
}

// Null tells the engine that no new view was made; the address is offered to the desktop instead.
GtkWidget* RHtmlView::OnCreateWebView(WebKitWebView*, WebKitNavigationAction* action,
                                      gpointer self) {
    static_cast<RHtmlView*>(self)->OpenExternally(RequestUri(action));
    return nullptr;
}

gboolean RHtmlView::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer self) {
    auto* view = static_cast<RHtmlView*>(self);
    // kOk from the site means "no menu at all"; kFalse lets the engine show its own.
    return view->m_pSite && view->m_pSite->ShowContextMenu(0) == RHostResult::kOk;
}

void RHtmlView::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
    auto* view = static_cast<RHtmlView*>(self);
    // Each view on a shared context hears of every download there. Without this test, several
    // views would each start a saver and ask for the same file.
    if (webkit_download_get_web_view(download) != view->m_pBrowserApp) return;
    RDownloadSaver::Start(download, view->GetDialogParent());
}
