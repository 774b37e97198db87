#include "RScriptBridge.h"

#include <libsoup/soup.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CKSExternal.h"
#include "RBridgeOrigin.h"
#include "RBridgeRequest.h"
#include "RGLibPtr.h"
#include "RHtmlView.h"
#include "RResources.h"

namespace {

constexpr const char* kScheme = "ksclient-bridge";
constexpr const char* kWorld = "ksclient-bridge";

struct Attached {
    RHtmlView* view = nullptr;
    std::string secret;    // the current document's; "" before it asked
    bool asked = false;    // the current document's "may I" question has been answered
    std::string expected;  // the origin the view's documents may be served on
};

std::map<WebKitWebView*, Attached>& Views() {
    static std::map<WebKitWebView*, Attached> views;
    return views;
}

// The names of the events through which the two halves of the bridge meet, new for every run.
const std::string& Channel() {
    static const std::string channel = "ksclient-" + RBridgeOrigin::NewSecret();
    return channel;
}

void Replace(std::string* source, const std::string& mark, const std::string& text) {
    const size_t at = source->find(mark);
    if (at != std::string::npos) source->replace(at, mark.size(), text);
}

std::string Script(const char* name) {
    std::string source = RResources::LookupText(name);
    Replace(&source, "@CHANNEL@", Channel());
    return source;
}

// A JSON array of the texts; one that would need escaping (no origin or host does) is left out.
std::string JsonList(const std::set<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        if (item.find_first_of("\"\\<>\n\r") != std::string::npos) continue;
        if (out.size() > 1) out += ",";
        out += "\"" + item + "\"";
    }
    return out + "]";
}

// A script to run at document start in top-level documents, in the named script world, or
// among the page's own scripts for nullptr.
WebKitUserScript* NewScript(const std::string& source, const char* world) {
    const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
    const auto when = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
    return world ? webkit_user_script_new_for_world(source.c_str(), frames, when, world, nullptr,
                                                    nullptr)
                 : webkit_user_script_new(source.c_str(), frames, when, nullptr, nullptr);
}

// The script that asks the program, rebuilt with the origins the views expect: it asks only in
// a document on one of them (or on https at one of their http hosts).
void UpdateWorldScript() {
    std::set<std::string> origins, hosts;
    std::set<WebKitUserContentManager*> managers;
    for (const auto& entry : Views()) {
        managers.insert(webkit_web_view_get_user_content_manager(entry.first));
        const std::string& origin = entry.second.expected;
        if (origin.empty()) continue;
        origins.insert(origin);
        const std::string http = "http://";
        if (origin.compare(0, http.size(), http) == 0) {
            std::string host = origin.substr(http.size());
            host = host.substr(0, host[0] == '[' ? host.find(']') + 1 : host.find(':'));
            hosts.insert(host);
        }
    }
    std::string source = Script("js/bridge-world.js");
    Replace(&source, "@ORIGINS@", JsonList(origins));
    Replace(&source, "@HTTPS_HOSTS@", JsonList(hosts));
    for (WebKitUserContentManager* scripts : managers) {
        auto* previous =
            static_cast<WebKitUserScript*>(g_object_get_data(G_OBJECT(scripts), kWorld));
        if (previous) webkit_user_content_manager_remove_script(scripts, previous);
        WebKitUserScript* script = NewScript(source, kWorld);
        webkit_user_content_manager_add_script(scripts, script);
        g_object_set_data_full(G_OBJECT(scripts), kWorld, script,
                               reinterpret_cast<GDestroyNotify>(webkit_user_script_unref));
    }
}

void Finish(WebKitURISchemeRequest* request, const std::string& origin, const std::string& body) {
    GInputStream* stream = g_memory_input_stream_new_from_data(
        g_strdup(body.c_str()), static_cast<gssize>(body.size()), g_free);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!origin.empty())  // the caller may read the answer; without an origin nobody reads it
        soup_message_headers_append(headers, "Access-Control-Allow-Origin", origin.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// The request body, or false when there is none or it is longer than a request may be.
bool ReadBody(WebKitURISchemeRequest* request, std::string* body) {
    RGObjectPtr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
    if (!stream) return false;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        gsize read = 0;
        if (!g_input_stream_read_all(stream.get(), buffer.data(), buffer.size(), &read, nullptr,
                                     nullptr))
            return false;
        body->append(buffer.data(), read);
        if (body->size() > RBridgeRequest::kMaxBody) return false;
        if (read < buffer.size()) return true;
    }
}

std::string CallerOrigin(WebKitURISchemeRequest* request) {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    return origin && g_strcmp0(origin, "null") != 0 ? origin : "";
}

}  // namespace

void RScriptBridge::Install(WebKitWebContext* context) {
    static WebKitWebContext* installed = nullptr;
    if (!context || installed == context) return;
    installed = context;
    webkit_web_context_register_uri_scheme(context, kScheme, &RScriptBridge::OnRequest, nullptr,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    // Served by the program itself, so an https home page may call it (no mixed content).
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
}

void RScriptBridge::Attach(RHtmlView* view, WebKitWebView* browser) {
    Install(webkit_web_view_get_context(browser));
    Attached attached;
    attached.view = view;
    Views()[browser] = attached;
    // A document brought back from the page cache would keep a secret that is no longer its
    // own: every document is loaded afresh.
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(browser), FALSE);
    // Related views share one script manager: the page's half goes in once.
    WebKitUserContentManager* scripts = webkit_web_view_get_user_content_manager(browser);
    if (!g_object_get_data(G_OBJECT(scripts), "ksclient-page-half")) {
        g_object_set_data(G_OBJECT(scripts), "ksclient-page-half", GINT_TO_POINTER(1));
        WebKitUserScript* script = NewScript(Script("js/external.js"), nullptr);
        webkit_user_content_manager_add_script(scripts, script);
        webkit_user_script_unref(script);
    }
    UpdateWorldScript();
}

void RScriptBridge::ExpectOrigin(WebKitWebView* browser, const std::string& origin) {
    auto it = Views().find(browser);
    if (it == Views().end() || it->second.expected == origin) return;
    it->second.expected = origin;
    UpdateWorldScript();
}

void RScriptBridge::Detach(WebKitWebView* browser) { Views().erase(browser); }

void RScriptBridge::NewDocument(WebKitWebView* browser) {
    auto it = Views().find(browser);
    if (it == Views().end()) return;
    it->second.secret.clear();
    it->second.asked = false;
}

void RScriptBridge::OnRequest(WebKitURISchemeRequest* request, gpointer) {
    const std::string origin = CallerOrigin(request);
    WebKitWebView* browser = webkit_uri_scheme_request_get_web_view(request);
    auto it = browser ? Views().find(browser) : Views().end();
    Attached* attached = it == Views().end() ? nullptr : &it->second;
    if (origin.empty() || !attached || !attached->view->BridgeAllows(origin)) {
        Finish(request, origin, RBridgeReply::ToCall(RBridgeValue(), RBridgeError::Refused));
        return;
    }
    std::string body;
    const RBridgeRequest parsed = ReadBody(request, &body)
                                      ? RBridgeRequest::Parse(body.data(), body.size())
                                      : RBridgeRequest();
    switch (parsed.kind) {
        case RBridgeRequest::Malformed:
            Finish(request, origin, RBridgeReply::ToCall(RBridgeValue(), RBridgeError::Malformed));
            return;
        case RBridgeRequest::Hello:
            // Only the first question of a document is answered: the bridge script asks it
            // before any of the page's own scripts can run.
            if (attached->asked) {
                Finish(request, origin,
                       RBridgeReply::ToCall(RBridgeValue(), RBridgeError::Refused));
                return;
            }
            attached->asked = true;
            attached->secret = RBridgeOrigin::NewSecret();
            Finish(request, origin, RBridgeReply::ToHello(attached->secret));
            return;
        case RBridgeRequest::Call:
            break;
    }
    CKSExternal* external = attached->view->GetExternalObject();
    if (!external || !RBridgeOrigin::SecretMatches(parsed.secret, attached->secret)) {
        Finish(request, origin, RBridgeReply::ToCall(RBridgeValue(), RBridgeError::Refused));
        return;
    }
    RBridgeValue result;
    const RBridgeError error =
        external->Invoke(CKSExternal::GetIDOfName(parsed.method), parsed.args, &result);
    Finish(request, origin, RBridgeReply::ToCall(result, error));
}
