// The WebKit side of window.external: the bridge script injected into the browser views and the
// "ksclient-bridge:" requests through which it calls the program.
//
// A call is served only when it carries this run's random token, its view is one of the
// program's views that has the bridge, and the view accepts the caller's origin for its current
// document (RHtmlView::BridgeAllows). The reply is JSON: {"result": value} or {"error": text}.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

class RHtmlView;

class RScriptBridge {
public:
    // Registers the scheme on context once; later calls do nothing.
    static void Install(WebKitWebContext* context);
    // Injects the bridge script into view's top-level documents and routes its calls to view.
    static void Attach(RHtmlView* view, WebKitWebView* browser);
    static void Detach(WebKitWebView* browser);

    // This run's token (random, 128 bits, hex).
    static const std::string& Token();

private:
    static void OnRequest(WebKitURISchemeRequest* request, gpointer);
};
