#include "RScriptBridge.h"

#include <json-glib/json-glib.h>
#include <libsoup/soup.h>

#include <map>
#include <vector>

#include "CKSExternal.h"
#include "RBridgeOrigin.h"
#include "RHtmlView.h"
#include "RResources.h"

namespace {

constexpr const char* kScheme = "ksclient-bridge";

std::map<WebKitWebView*, RHtmlView*>& Views() {
    static std::map<WebKitWebView*, RHtmlView*> views;
    return views;
}

RBridgeValue FromJson(JsonNode* node) {
    if (!node) return RBridgeValue();
    switch (json_node_get_node_type(node)) {
        case JSON_NODE_NULL:
            return RBridgeValue::OfKind(RBridgeValue::Null);
        case JSON_NODE_OBJECT:
        case JSON_NODE_ARRAY:
            return RBridgeValue::OfKind(RBridgeValue::Object);
        case JSON_NODE_VALUE:
            break;
    }
    const GType type = json_node_get_value_type(node);
    if (type == G_TYPE_BOOLEAN) return RBridgeValue::OfBool(json_node_get_boolean(node));
    if (type == G_TYPE_STRING) return RBridgeValue::OfString(json_node_get_string(node));
    return RBridgeValue::OfNumber(json_node_get_double(node));
}

std::string Reply(const RBridgeValue* result, RBridgeError error) {
    JsonBuilder* b = json_builder_new();
    json_builder_begin_object(b);
    if (error != RBridgeError::None) {
        json_builder_set_member_name(b, "error");
        json_builder_add_string_value(b, RBridgeConvert::Describe(error));
    } else if (result && result->kind == RBridgeValue::Bool) {
        json_builder_set_member_name(b, "result");
        json_builder_add_boolean_value(b, result->b);
    }  // a method without a result leaves it out: the page sees undefined
    json_builder_end_object(b);
    JsonNode* root = json_builder_get_root(b);
    gchar* text = json_to_string(root, FALSE);
    std::string out = text;
    g_free(text);
    json_node_unref(root);
    g_object_unref(b);
    return out;
}

void Finish(WebKitURISchemeRequest* request, const std::string& origin, const std::string& body) {
    GInputStream* stream = g_memory_input_stream_new_from_data(
        g_strdup(body.c_str()), static_cast<gssize>(body.size()), g_free);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
    webkit_uri_scheme_response_set_content_type(response, "application/json");
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                                origin.empty() ? "null" : origin.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

std::string QueryValue(GHashTable* query, const char* name) {
    const char* v = query ? static_cast<const char*>(g_hash_table_lookup(query, name)) : nullptr;
    return v ? v : "";
}

}  // namespace

const std::string& RScriptBridge::Token() {
    static const std::string token = [] {
        std::string t;
        for (int i = 0; i < 4; ++i) {
            char part[9];
            g_snprintf(part, sizeof part, "%08x", g_random_int());
            t += part;
        }
        return t;
    }();
    return token;
}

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
    Views()[browser] = view;
    // Related views share one script manager: the script goes in once.
    WebKitUserContentManager* scripts = webkit_web_view_get_user_content_manager(browser);
    if (g_object_get_data(G_OBJECT(scripts), "ksclient-bridge")) return;
    g_object_set_data(G_OBJECT(scripts), "ksclient-bridge", GINT_TO_POINTER(1));
    std::string source = RResources::LookupText("js/external.js");
    const size_t at = source.find("@TOKEN@");
    if (at != std::string::npos) source.replace(at, 7, Token());
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(scripts, script);
    webkit_user_script_unref(script);
}

void RScriptBridge::Detach(WebKitWebView* browser) { Views().erase(browser); }

void RScriptBridge::OnRequest(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* browser = webkit_uri_scheme_request_get_web_view(request);
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* originHeader = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
    const std::string origin =
        originHeader && g_strcmp0(originHeader, "null") != 0 ? originHeader : "";

    GUri* uri =
        g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED_QUERY, nullptr);
    GHashTable* query =
        uri && g_uri_get_query(uri)
            ? g_uri_parse_params(g_uri_get_query(uri), -1, "&", G_URI_PARAMS_NONE, nullptr)
            : nullptr;
    const std::string token = QueryValue(query, "t");
    const std::string payload = QueryValue(query, "p");
    if (query) g_hash_table_unref(query);
    if (uri) g_uri_unref(uri);

    auto it = browser ? Views().find(browser) : Views().end();
    RHtmlView* view = it == Views().end() ? nullptr : it->second;
    if (!view || !RBridgeOrigin::TokenMatches(token, Token()) || !view->BridgeAllows(origin)) {
        Finish(request, origin, Reply(nullptr, RBridgeError::Refused));
        return;
    }

    std::string method;
    std::vector<RBridgeValue> args;
    JsonParser* parser = json_parser_new();
    if (json_parser_load_from_data(parser, payload.c_str(), -1, nullptr)) {
        JsonNode* root = json_parser_get_root(parser);
        if (root && JSON_NODE_HOLDS_OBJECT(root)) {
            JsonObject* o = json_node_get_object(root);
            if (json_object_has_member(o, "m"))
                method = json_object_get_string_member_with_default(o, "m", "");
            JsonArray* a =
                json_object_has_member(o, "a") ? json_object_get_array_member(o, "a") : nullptr;
            for (guint i = 0; a && i < json_array_get_length(a); ++i)
                args.push_back(FromJson(json_array_get_element(a, i)));
        }
    }
    g_object_unref(parser);

    if (method.empty()) {  // the script's first question: may this document use the bridge?
        const RBridgeValue yes = RBridgeValue::OfBool(true);
        Finish(request, origin, Reply(&yes, RBridgeError::None));
        return;
    }
    CKSExternal* external = view->GetExternalObject();
    RBridgeValue result;
    RBridgeError error = RBridgeError::Refused;
    if (external) error = external->Invoke(CKSExternal::GetIDOfName(method), args, &result);
    Finish(request, origin, Reply(&result, error));
}
