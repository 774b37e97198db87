#include "RBridgeOrigin.h"

#include <glib.h>

#include "RWebAddress.h"

namespace RBridgeOrigin {

std::string Of(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return std::string();
    std::string origin;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    if (scheme && host && *host) {
        gchar* s = g_ascii_strdown(scheme, -1);
        gchar* h = g_ascii_strdown(host, -1);
        origin = std::string(s) + "://" + h;
        const int port = g_uri_get_port(uri);
        const int defaultPort = g_str_equal(s, "http") ? 80 : g_str_equal(s, "https") ? 443 : -1;
        if (port > 0 && port != defaultPort) origin += ":" + std::to_string(port);
        g_free(s);
        g_free(h);
    }
    g_uri_unref(uri);
    return origin;
}

std::string OfHome(const std::string& serverAddr) { return Of(RWebAddress::Home(serverAddr)); }

bool Allows(const std::string& documentOrigin, const std::string& homeOrigin,
            const std::string& requestOrigin) {
    return !homeOrigin.empty() && documentOrigin == homeOrigin && requestOrigin == documentOrigin;
}

bool TokenMatches(const std::string& token, const std::string& runToken) {
    return !runToken.empty() && token == runToken;
}

}  // namespace RBridgeOrigin
