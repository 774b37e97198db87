// The WebKit side of window.external: the bridge's two scripts injected into the browser views'
// top-level documents, and the "ksclient-bridge:" requests through which they call the program.
//
// The page's half (res/js/external.js) runs among the page's scripts and holds nothing secret;
// the other half (res/js/bridge-world.js) runs in a script world of its own and alone talks to
// the program. A request is served only when
// - the engine reports the caller's origin (a request without one, or with an opaque or "null"
//   origin, is refused everywhere),
// - its view is one of the program's views with the bridge, and the view accepts that origin for
//   its current document (RHtmlView::BridgeAllows), and
// - for a call, it carries the secret that the program gave that document. The first "may I"
//   question after a document is committed gets a new random secret; every later one in the
//   same document (a frame's, say) is refused, so a frame never learns the secret.
// Requests are POSTs whose body RBridgeRequest parses; the reply is JSON: {"result": value},
// {} or {"error": text} for a call, {"secret": text} for a document that may use the bridge.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

class RHtmlView;

class RScriptBridge {
public:
    // Registers the scheme on context once; later calls do nothing.
    static void Install(WebKitWebContext* context);
    // Injects the bridge scripts into view's top-level documents and routes their calls to view.
    static void Attach(RHtmlView* view, WebKitWebView* browser);
    static void Detach(WebKitWebView* browser);
    // The origin browser's documents may be served on ("": none). The bridge script asks the
    // program only in a document on an origin some view expects (or on https at the host of an
    // expected http origin), so a document anywhere else makes no request of the bridge and
    // finds nothing of it in its timing entries. Takes effect from the next document on.
    static void ExpectOrigin(WebKitWebView* browser, const std::string& origin);
    // A new document is current in browser: the secret of the one before is void.
    static void NewDocument(WebKitWebView* browser);

private:
    static void OnRequest(WebKitURISchemeRequest* request, gpointer);
};
